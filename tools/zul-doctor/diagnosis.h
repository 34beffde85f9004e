// Everything zul-doctor reports about one plug-in in one host, and the exit
// status that sums it up.
#pragma once

#include "doctor_subject.h"
#include "library_diagnosis.h"
#include "mirror_diagnosis.h"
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
    SdkFolders folders;
    std::vector<DataFolderOutcome> outcomes;  // one per entry of folders.dataFolders
};

// Exit statuses of zul-doctor: 0 when every library would answer commands;
// otherwise the sum of the bits of the libraries that would not (in any
// outcome of the write probe); kUsageError alone when the command line or its
// files are wrong and nothing was diagnosed.
inline constexpr int kCoreNotFound = 1;
inline constexpr int kUiNotFound = 2;
inline constexpr int kBeaconNotFound = 4;
inline constexpr int kUsageError = 8;

// The bit of the exit status that says library would not answer commands.
[[nodiscard]] int NotFoundBit(SdkLibrary library);

// The sum of the bits of the libraries that are not found in every outcome.
[[nodiscard]] int ExitStatusOf(const Diagnosis& diagnosis);

// The outcome of one data folder for the subject: a location cache of its
// own, the start-up's search first, then the senders the registry would make
// (MakeLibrarySender with folders and dataFolder), in the order core, UI,
// beacon. Loads, creates and writes nothing.
[[nodiscard]] DataFolderOutcome DiagnoseOutcome(const DoctorSubject& subject, const SdkFolders& folders,
                                                const DataFolderChoice& dataFolder);

// The whole diagnosis for the subject in this process's account. Loads
// nothing; creates and writes nothing unless runWriteProbe, which runs the
// plug-in's own write probe (one probe file written and deleted).
[[nodiscard]] Diagnosis Diagnose(const DoctorSubject& subject, bool runWriteProbe);

}  // namespace Quellon::ZULDesktopSDK::Doctor
