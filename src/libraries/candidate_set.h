// The copies of one library file that the search may load, and which wins:
// the newest file version, then the highest folder priority, then the path
// text. Built afresh by every search; a tool that explains the choice builds
// the same set from the same inputs.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK {

// Why a folder is searched, with its priority.
enum class CandidateSource : std::int32_t {
    ProductLibraryPath = 100,  // the product library path from "slp.json"
    SdkBinFolder = 51,         // the sender's SDK bin folder
    ExplicitFolder = 50,       // a folder the caller named
    ThisModuleFolder = 1,      // the folder of the module that holds this code
    HostFolder = 0,            // the host executable's folder
};

[[nodiscard]] constexpr std::int32_t PriorityOf(CandidateSource source) { return static_cast<std::int32_t>(source); }

// One copy of the file.
struct Candidate {
    std::wstring path;         // the file itself
    std::uint64_t version = 0; // FileVersion; 0 without a version resource
    std::int32_t priority = 0;
    CandidateSource source = CandidateSource::HostFolder;
    bool underProductLibraryPath = false;  // found in folder\<relative product library path>, not in folder
};

// The order of the set: version, then priority, then path (ordinal); the greatest wins.
struct CandidateOrder {
    [[nodiscard]] bool operator()(const Candidate& a, const Candidate& b) const;
};

// What one AddCandidate call did.
enum class ProbeOutcome {
    Added,
    EmptyFolder,
    NoFile,
    SameFileAsEarlier,
    NotFullPath,  // the folder depends on the current folder or drive (IsFullPath): refused without a look
};

struct CandidateProbe {
    std::wstring folder;
    CandidateSource source = CandidateSource::HostFolder;
    std::vector<std::wstring> pathsTried;  // in the order they were tested
    ProbeOutcome outcome = ProbeOutcome::NoFile;
};

struct CandidateSet {
    std::set<Candidate, CandidateOrder> entries;  // one per distinct file (IsSamePath)
    bool relative = true;             // the product library path is relative (an empty one counts as relative)
    std::wstring productLibraryPath;  // joined onto every folder first while relative
    std::wstring fileName;            // FirstComponent of the library file
    std::wstring fallbackFolder;      // the answer when no copy is found: this module's folder
    std::vector<CandidateProbe> probes;  // every folder looked at, in order
};

// Everything the search depends on, so that it can be run for any module and
// host. LibraryMessageSender::CandidateInputs is the one place that fills it.
struct CandidateSearchInputs {
    std::wstring libraryFile;         // as given to the sender, e.g. ZulSDKCore.dll
    std::wstring productLibraryPath;  // from the location cache; may be empty
    std::wstring productFolderKey;    // the key of the slp entry it came from; may be empty
    std::wstring explicitFolder;      // may be empty
    std::wstring sdkBinFolder;        // may be empty
    std::wstring thisModuleFolder;    // the search site's module folder
    std::wstring hostFolder;          // the search site's host folder

    [[nodiscard]] bool operator==(const CandidateSearchInputs& other) const;
    [[nodiscard]] bool operator!=(const CandidateSearchInputs& other) const { return !(*this == other); }
};

// Looks for the file in folder (first below the relative product library
// path, then in folder itself) and adds the first copy found unless the set
// already holds that file. True when an entry was added. A folder that is not
// a full path is refused before anything is looked at: what the look found
// there would not be what the loader loads. Every call is recorded in
// set.probes.
[[nodiscard]] bool AddCandidate(CandidateSet& set, const std::wstring& folder, CandidateSource source);

// The search's first step: the product library path (against its key when
// relative; an empty path adds nothing), the explicit folder, the SDK bin
// folder, this module's folder and the host's folder, in that order.
[[nodiscard]] CandidateSet BuildCandidateSet(const CandidateSearchInputs& inputs);

// The greatest entry; null for an empty set. Points into set.
[[nodiscard]] const Candidate* Winner(const CandidateSet& set);

// The search's second step: the folder of the winner's file (a deeper folder
// when it was found below a relative product library path), or the fallback
// folder when the set is empty.
[[nodiscard]] std::wstring PickBestFolder(const CandidateSet& set);

// One whole search: what it was given, what it found and what it chose.
struct LibrarySearch {
    CandidateSearchInputs inputs;
    CandidateSet candidates;    // BuildCandidateSet(inputs)
    std::wstring chosenFolder;  // PickBestFolder(candidates)
    std::wstring chosenFile;    // chosenFolder joined with FirstComponent(inputs.libraryFile)
};

// Both steps over inputs: the set, the pick, and the pick's file.
[[nodiscard]] LibrarySearch RunSearch(CandidateSearchInputs inputs);

enum class CandidateLoss { LowerVersion, LowerPriority, LowerPathText, NotLosing };

// Which rule of the order puts loser below winner; NotLosing when it does not.
[[nodiscard]] CandidateLoss WhyCandidateLoses(const Candidate& loser, const Candidate& winner);

}  // namespace Quellon::ZULDesktopSDK
