#include "base/windows_first.h"

#include "sdk_folders_diagnosis.h"

#include "storage/data_file_trust.h"
#include "storage/data_folders.h"
#include "storage/path_helpers.h"
#include "storage/write_access.h"

#include <utility>

namespace Quellon::ZULDesktopSDK::Doctor {

SdkFolders DiagnoseSdkFolders(bool runWriteProbe) {
    SdkFolders folders;
    SdkDataFolderInputs inputs = PluginSdkDataFolderInputs();
    folders.usesMachineDataFolder = inputs.usesMachineFolder;
    folders.privileged = PluginDataFilePolicy().privileged;
    folders.roamingAppData = inputs.roamingAppData;
    folders.sdkBinFolder = SdkBinFolder(nullptr);
    folders.beaconBinFolder = BeaconBinFolder(nullptr);
    if (runWriteProbe) {
        const auto probe = std::move(inputs.canWrite);
        inputs.canWrite = [&folders, &probe](const std::wstring& candidate) {
            folders.candidate = candidate;
            folders.writeProbeFolder = WriteProbeFolder(candidate);
            folders.probeRan = true;
            folders.probeSucceeded = probe(candidate);
            return folders.probeSucceeded;
        };
        folders.dataFolders.push_back(DataFolderChoice{WriteProbeCase::Ran, ChooseSdkDataFolder(inputs)});
        return folders;
    }
    // The plug-in's choice with each answer of its probe in its place.
    const auto answering = [&folders](bool answer) {
        return [&folders, answer](const std::wstring& candidate) {
            folders.candidate = candidate;
            return answer;
        };
    };
    inputs.canWrite = answering(true);
    const std::wstring ifWritable = ChooseSdkDataFolder(inputs);
    inputs.canWrite = answering(false);
    const std::wstring ifNot = ChooseSdkDataFolder(inputs);
    folders.writeProbeFolder = WriteProbeFolder(folders.candidate);
    folders.writeAccessHint = HasWriteAccess(folders.candidate);
    if (IsSamePath(ifWritable, ifNot)) {
        folders.dataFolders.push_back(DataFolderChoice{WriteProbeCase::Either, ifWritable});
    } else {
        folders.dataFolders.push_back(DataFolderChoice{WriteProbeCase::Succeeds, ifWritable});
        folders.dataFolders.push_back(DataFolderChoice{WriteProbeCase::Fails, ifNot});
    }
    return folders;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
