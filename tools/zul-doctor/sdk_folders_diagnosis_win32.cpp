#include "base/windows_first.h"

#include "sdk_folders_diagnosis.h"

#include "storage/account_tests.h"
#include "storage/data_folders.h"
#include "storage/write_access.h"

namespace Quellon::ZULDesktopSDK::Doctor {

SdkFolders DiagnoseSdkFolders() {
    SdkFolders folders;
    folders.usesMachineDataFolder = UsesMachineDataFolder();
    // The plug-in's own choice, with the write test swapped for one that writes nothing.
    folders.roamingAppData = GetFolder(FolderKind::RoamingAppData, false);
    folders.sdkDataFolder = ChooseSdkDataFolder(SdkDataFolderInputs{
        folders.roamingAppData, GetFolder(FolderKind::ProgramData, false),
        folders.usesMachineDataFolder, [&folders](const std::wstring& candidate) {
            folders.firstChoice = candidate;
            folders.writeProbeFolder = WriteProbeFolder(candidate);
            folders.writeAccess = HasWriteAccess(candidate);
            return folders.writeAccess;
        }});
    folders.sdkBinFolder = SdkBinFolder(nullptr);
    folders.beaconBinFolder = BeaconBinFolder(nullptr);
    return folders;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
