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

struct Diagnosis {
    DoctorSubject subject;
    SdkFolders folders;
    SlpDiagnosis slp;                         // of the SDK data folder
    std::vector<LibraryDiagnosis> libraries;  // core, UI, beacon
    MirrorDiagnosis mirror;                   // the core sender's configuration start-up
};

// Exit statuses of zul-doctor: 0 when every library would be found; otherwise
// the sum of the bits of the libraries that would not; kUsageError alone when
// the command line or its files are wrong and nothing was diagnosed.
inline constexpr int kCoreNotFound = 1;
inline constexpr int kUiNotFound = 2;
inline constexpr int kBeaconNotFound = 4;
inline constexpr int kUsageError = 8;

// The not-found bit of a library.
[[nodiscard]] int NotFoundBit(SdkLibraryKind kind);

// The sum of the not-found bits of the libraries that would not be found.
[[nodiscard]] int ExitStatusOf(const Diagnosis& diagnosis);

// The whole diagnosis for the subject in this process's account. Loads,
// creates and writes nothing.
[[nodiscard]] Diagnosis Diagnose(const DoctorSubject& subject);

}  // namespace Quellon::ZULDesktopSDK::Doctor
