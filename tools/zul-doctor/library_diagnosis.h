// Which copy of one SDK library the plug-in's sender would load, and why:
// the candidate set, the pick and the bin-copy decision, made by the
// functions the sender itself runs, with the inputs it would have.
#pragma once

#include "doctor_subject.h"
#include "libraries/bin_copy_decision.h"
#include "libraries/candidate_set.h"
#include "libraries/library_trust.h"
#include "sdk_folders_diagnosis.h"
#include "slp_diagnosis.h"

#include <array>
#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK::Doctor {

enum class SdkLibraryKind { Core, Ui, Beacon };
inline constexpr std::array<SdkLibraryKind, 3> kSdkLibraryKinds{SdkLibraryKind::Core, SdkLibraryKind::Ui,
                                                                SdkLibraryKind::Beacon};

// ZulSDKCore.dll, ZulSDKUI.dll or BeaconCore.dll. Static storage.
[[nodiscard]] const wchar_t* LibraryFileOf(SdkLibraryKind kind);

struct LibraryDiagnosis {
    SdkLibraryKind kind = SdkLibraryKind::Core;
    // The folders the registry gives this library's sender: the SDK bin and
    // data folders, or for the beacon the beacon bin folder and no data
    // folder, so that the beacon searches with the product library path that
    // an earlier core or UI search has read.
    std::wstring sdkBinFolder;
    std::wstring sdkDataFolder;
    CandidateSearchInputs inputs;
    CandidateSet candidates;          // BuildCandidateSet(inputs)
    std::wstring chosenFolder;        // PickBestFolder(candidates)
    bool chosenFolderExists = false;  // LoadFromFolder tries nothing in a folder that is not there
    BinCopyDecision binCopy;          // DecideBinCopy(sdkBinFolder, chosenFolder, library file)
    bool binCopyExists = false;       // the two files of the decision; a missing one has version 0
    bool chosenCopyExists = false;
    bool binCopyIsChosen = false;     // the search chose the bin folder's copy itself
    SignatureReading signature;       // ReadLibrarySignatures(binCopy.binCopy) when the decision checked it
    std::vector<std::string> trustResultTexts;  // ErrorText of each signature's trust result, in order
    // The files LoadFromFolder would load, in order, of those that exist: the
    // trusted newer bin copy, then the chosen folder's copy. The first that
    // gives a message function is used.
    std::vector<std::wstring> loadOrder;
};

// True when the sender would find a copy to load.
[[nodiscard]] inline bool IsFound(const LibraryDiagnosis& library) { return !library.loadOrder.empty(); }

// The diagnosis of one library for the subject, with the SDK's folders and
// the product library path of slp (read as the core's search reads it).
// Reads versions and signatures; loads, creates and writes nothing.
[[nodiscard]] LibraryDiagnosis DiagnoseLibrary(SdkLibraryKind kind, const DoctorSubject& subject,
                                               const SdkFolders& folders, const SlpDiagnosis& slp);

}  // namespace Quellon::ZULDesktopSDK::Doctor
