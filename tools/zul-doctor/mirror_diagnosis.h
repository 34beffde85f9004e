// What the plug-in's SDK configuration start-up would do on its next start:
// which shipped "zuldesktopsdk.env" it mirrors, and whether it copies it,
// deletes the mirror or does nothing.
#pragma once

#include "doctor_subject.h"
#include "libraries/candidate_set.h"
#include "sdk_folders_diagnosis.h"
#include "storage/sdk_configuration_mirror.h"

#include <string>

namespace Quellon::ZULDesktopSDK::Doctor {

// The start-up runs when the core sender is created, before that process's
// first library search, so its search for the shipped file knows no product
// library path: only the plug-in's folder and the host's folder count.
struct MirrorDiagnosis {
    CandidateSearchInputs inputs;       // the search of the start-up's temporary sender
    CandidateSet candidates;            // BuildCandidateSet(inputs)
    std::wstring shippedFile;           // the search's answer with the file name; may not exist
    SdkConfigurationMirrorPlan plan;    // PlanSdkConfigurationMirror(shippedFile, data folder, roaming folder)
};

// The start-up's search and plan for the subject. Reads only.
[[nodiscard]] MirrorDiagnosis DiagnoseMirror(const DoctorSubject& subject, const SdkFolders& folders);

}  // namespace Quellon::ZULDesktopSDK::Doctor
