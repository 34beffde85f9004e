// The SDK's folders as the plug-in would compute them in the host's process,
// and what its SDK data folder depends on: the plug-in's first use of that
// folder writes and deletes a probe file in the per-user (for LocalSystem,
// the machine-wide) candidate and takes ProgramData's folder when that fails.
#pragma once

#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK::Doctor {

// Which outcome of the write probe a data folder stands for.
enum class WriteProbeCase {
    Ran,       // the doctor ran the plug-in's own probe (--write-probe)
    Either,    // both outcomes give the same folder: the probe does not matter
    Succeeds,  // the folder if the plug-in's probe succeeds
    Fails,     // the folder if it fails
};

struct DataFolderChoice {
    WriteProbeCase probe = WriteProbeCase::Either;
    std::wstring folder;
};

struct SdkFolders {
    bool usesMachineDataFolder = false;  // UsesMachineDataFolder(): the process runs as LocalSystem
    bool privileged = false;             // LocalSystem or elevated: machine-wide files are checked (data_file_trust.h)
    std::wstring roamingAppData;         // GetFolder(RoamingAppData): the reload request goes below it
    std::wstring candidate;              // the base's Quellon\ZULSDK, which the probe tests
    std::wstring writeProbeFolder;       // where the probe file goes (WriteProbeFolder)
    bool probeRan = false;               // --write-probe: the plug-in's CanWrite ran
    bool probeSucceeded = false;         // its answer, when it ran
    bool writeAccessHint = false;        // without the probe: HasWriteAccess(candidate), which writes nothing
    // One folder when the probe ran or does not matter, else the folder for
    // each outcome: the succeeding one first.
    std::vector<DataFolderChoice> dataFolders;
    std::wstring sdkBinFolder;           // SdkBinFolder(nullptr)
    std::wstring beaconBinFolder;        // BeaconBinFolder(nullptr)
};

// The folders for this process's account, chosen by the plug-in's own
// ChooseSdkDataFolder over PluginSdkDataFolderInputs. With runWriteProbe the
// plug-in's write probe runs as it would in the host (one "canWrite" file
// written and deleted); otherwise nothing is created or written, and each
// outcome of the probe that gives another folder is listed.
[[nodiscard]] SdkFolders DiagnoseSdkFolders(bool runWriteProbe);

}  // namespace Quellon::ZULDesktopSDK::Doctor
