// The SDK's folders as the plug-in would compute them in the host's process.
#pragma once

#include <string>

namespace Quellon::ZULDesktopSDK::Doctor {

// The plug-in's first SdkDataFolder call writes and deletes a probe file to
// test the per-user (or, for LocalSystem, machine-wide) candidate; zul-doctor
// asks the same question without writing (HasWriteAccess), so a full disk, a
// quota or a filter that refuses new files can make the plug-in fall back to
// ProgramData where this answer says the candidate is writable.
struct SdkFolders {
    bool usesMachineDataFolder = false;  // UsesMachineDataFolder(): the process runs as LocalSystem
    std::wstring roamingAppData;         // GetFolder(RoamingAppData): the reload request goes below it
    std::wstring firstChoice;            // the base's Quellon\ZULSDK, before the write test
    std::wstring writeProbeFolder;       // where the plug-in's probe file would go (WriteProbeFolder)
    bool writeAccess = false;            // HasWriteAccess(firstChoice)
    std::wstring sdkDataFolder;          // ChooseSdkDataFolder with that answer
    std::wstring sdkBinFolder;           // SdkBinFolder(nullptr)
    std::wstring beaconBinFolder;        // BeaconBinFolder(nullptr)
};

// The folders for this process's account. Creates and writes nothing.
[[nodiscard]] SdkFolders DiagnoseSdkFolders();

}  // namespace Quellon::ZULDesktopSDK::Doctor
