// Everything zul-doctor reports about one plug-in in one host, and the exit
// status that sums it up.
#pragma once

#include "doctor_subject.h"
#include "library_diagnosis.h"
#include "mirror_diagnosis.h"
#include "plugin_diagnosis.h"
#include "sdk_folders_diagnosis.h"
#include "slp_diagnosis.h"

#include <vector>

namespace Quellon::ZULDesktopSDK::Doctor {

// What the plug-in would do with one SDK data folder.
struct DataFolderOutcome {
    DataFolderChoice dataFolder;
    SlpDiagnosis slp;                         // of that folder, for the host's folder
    MirrorDiagnosis mirror;                   // the core sender's configuration start-up
    std::vector<LibraryDiagnosis> libraries;  // core, UI, beacon, searched in that order
};

struct Diagnosis {
    DoctorSubject subject;
    PluginDiagnosis plugin;
    SdkFolders folders;                       // for a plug-in only
    std::vector<DataFolderOutcome> outcomes;  // one per entry of folders.dataFolders; none when no plug-in
};

// Exit statuses of zul-doctor: 0 when the plug-in would load and every
// library would answer commands; otherwise the sum of the bits of the
// libraries that would not (in any outcome of the write probe) and of
// kPluginCannotLoad when the plug-in would not load. kUsageError alone when
// the command line or its files are wrong (no plug-in or host file there),
// kNotAPlugin alone when the plug-in's file is no plug-in: nothing else is
// diagnosed then.
inline constexpr int kCoreNotFound = 1;
inline constexpr int kUiNotFound = 2;
inline constexpr int kBeaconNotFound = 4;
inline constexpr int kUsageError = 8;
inline constexpr int kNotAPlugin = 16;
inline constexpr int kPluginCannotLoad = 32;

// The bit of the exit status that says library would not answer commands.
[[nodiscard]] int NotFoundBit(SdkLibrary library);

// The exit status of the diagnosis, as above.
[[nodiscard]] int ExitStatusOf(const Diagnosis& diagnosis);

// The outcome of one data folder for the subject: a location cache of its
// own, the start-up's search first, then the senders the registry would make
// (MakeLibrarySender with folders and dataFolder), in the order core, UI,
// beacon. Loads, creates and writes nothing.
[[nodiscard]] DataFolderOutcome DiagnoseOutcome(const DoctorSubject& subject, const SdkFolders& folders,
                                                const DataFolderChoice& dataFolder);

// The whole diagnosis for the subject in this process's account, with the
// plug-in's (DiagnosePlugin): for a plug-in, the folders and every outcome;
// for another file, nothing more. Loads nothing; creates and writes nothing
// unless runWriteProbe, which runs the plug-in's own write probe (one probe
// file written and deleted).
[[nodiscard]] Diagnosis Diagnose(const DoctorSubject& subject, PluginDiagnosis plugin, bool runWriteProbe);

}  // namespace Quellon::ZULDesktopSDK::Doctor
