#include "base/windows_first.h"

#include "libraries/candidate_set.h"

#include "libraries/file_version.h"
#include "storage/path_helpers.h"
#include "storage/path_queries.h"
#include "storage/path_relations.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace Quellon::ZULDesktopSDK {

bool CandidateOrder::operator()(const Candidate& a, const Candidate& b) const {
    return std::tie(a.version, a.priority, a.path) < std::tie(b.version, b.priority, b.path);
}

bool CandidateSearchInputs::operator==(const CandidateSearchInputs& other) const {
    return std::tie(libraryFile, productLibraryPath, productFolderKey, explicitFolder, sdkBinFolder, thisModuleFolder,
                    hostFolder) == std::tie(other.libraryFile, other.productLibraryPath, other.productFolderKey,
                                            other.explicitFolder, other.sdkBinFolder, other.thisModuleFolder,
                                            other.hostFolder);
}

bool AddCandidate(CandidateSet& set, const std::wstring& folder, CandidateSource source) {
    CandidateProbe& probe = set.probes.emplace_back();
    probe.folder = folder;
    probe.source = source;
    if (folder.empty()) {
        probe.outcome = ProbeOutcome::EmptyFolder;
        return false;
    }
    if (!IsFullPath(folder)) {
        probe.outcome = ProbeOutcome::NotFullPath;
        return false;
    }
    std::wstring path = folder;
    if (set.relative) {
        path = PathJoin(path, set.productLibraryPath);
    }
    path = PathJoin(path, set.fileName);
    probe.pathsTried.push_back(path);
    bool underProductLibraryPath = set.relative && !set.productLibraryPath.empty();
    if (!PathExists(path)) {
        if (!underProductLibraryPath) {
            // The second place to look is the same file.
            probe.outcome = ProbeOutcome::NoFile;
            return false;
        }
        path = PathJoin(folder, set.fileName);
        underProductLibraryPath = false;
        probe.pathsTried.push_back(path);
        if (!PathExists(path)) {
            probe.outcome = ProbeOutcome::NoFile;
            return false;
        }
    }
    const bool known = std::any_of(set.entries.begin(), set.entries.end(),
                                   [&](const Candidate& entry) { return IsSamePath(entry.path, path); });
    if (known) {
        probe.outcome = ProbeOutcome::SameFileAsEarlier;
        return false;
    }
    Candidate candidate;
    candidate.version = FileVersion(path);
    candidate.path = std::move(path);
    candidate.priority = PriorityOf(source);
    candidate.source = source;
    candidate.underProductLibraryPath = underProductLibraryPath;
    set.entries.insert(std::move(candidate));
    probe.outcome = ProbeOutcome::Added;
    return true;
}

CandidateSet BuildCandidateSet(const CandidateSearchInputs& inputs) {
    CandidateSet set;
    set.relative = IsRelativePath(inputs.productLibraryPath);
    set.productLibraryPath = inputs.productLibraryPath;
    set.fileName = FirstComponent(inputs.libraryFile);
    set.fallbackFolder = inputs.thisModuleFolder;
    // Each call records its outcome in set.probes; whether it added is read from there.
    if (!inputs.productLibraryPath.empty()) {
        if (!set.relative) {
            static_cast<void>(AddCandidate(set, inputs.productLibraryPath, CandidateSource::ProductLibraryPath));
        } else if (!inputs.productFolderKey.empty()) {
            static_cast<void>(AddCandidate(set, PathJoin(inputs.productFolderKey, inputs.productLibraryPath),
                                           CandidateSource::ProductLibraryPath));
        }
    }
    if (!inputs.explicitFolder.empty()) {
        static_cast<void>(AddCandidate(set, inputs.explicitFolder, CandidateSource::ExplicitFolder));
    }
    static_cast<void>(AddCandidate(set, inputs.sdkBinFolder, CandidateSource::SdkBinFolder));
    static_cast<void>(AddCandidate(set, inputs.thisModuleFolder, CandidateSource::ThisModuleFolder));
    static_cast<void>(AddCandidate(set, inputs.hostFolder, CandidateSource::HostFolder));
    return set;
}

const Candidate* Winner(const CandidateSet& set) { return set.entries.empty() ? nullptr : &*set.entries.rbegin(); }

std::wstring PickBestFolder(const CandidateSet& set) {
    const Candidate* winner = Winner(set);
    return winner != nullptr ? ParentFolder(winner->path) : set.fallbackFolder;
}

LibrarySearch RunSearch(CandidateSearchInputs inputs) {
    LibrarySearch search;
    search.candidates = BuildCandidateSet(inputs);
    search.chosenFolder = PickBestFolder(search.candidates);
    search.chosenFile = PathJoin(search.chosenFolder, FirstComponent(inputs.libraryFile));
    search.inputs = std::move(inputs);
    return search;
}

CandidateLoss WhyCandidateLoses(const Candidate& loser, const Candidate& winner) {
    if (!CandidateOrder()(loser, winner)) {
        return CandidateLoss::NotLosing;
    }
    if (loser.version != winner.version) {
        return CandidateLoss::LowerVersion;
    }
    if (loser.priority != winner.priority) {
        return CandidateLoss::LowerPriority;
    }
    return CandidateLoss::LowerPathText;
}

}  // namespace Quellon::ZULDesktopSDK
