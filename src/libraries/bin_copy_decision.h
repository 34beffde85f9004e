// Whether the copy of a library in the SDK bin folder is tried before the copy
// in the folder the search chose: only when it is newer and its signature
// names the expected signer. Loads nothing, so a tool can ask it too.
#pragma once

#include "base/unique_handle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK {

struct BinCopyDecision {
    std::wstring binCopy;            // sdkBinFolder\<file>; empty without an SDK bin folder
    std::wstring chosenCopy;         // folder\<file>
    std::uint64_t binVersion = 0;    // FileVersion; 0 for a missing file
    std::uint64_t chosenVersion = 0;
    bool binIsNewer = false;         // unsigned comparison of the two versions
    bool signatureChecked = false;   // the signature is checked only for a newer bin copy
    std::uint32_t signatureResult = 0;  // VerifyLibrarySignature(binCopy) when checked
    bool tryBinCopyFirst = false;    // newer, and the signature check returned exactly 1
};

// The decision for libraryFile (its first component names the file) between
// the sender's sdkBinFolder and the chosen folder. Reads versions and the
// signature only; free of shared state. The bin copy is held open
// (HoldModuleFile) before its version is read, and its signature is checked
// through that handle; a copy that cannot be held is not trusted. When the
// decision is to try the copy first and held is given, held takes the
// handle, so that the copy cannot change until the caller has loaded it.
[[nodiscard]] BinCopyDecision DecideBinCopy(const std::wstring& sdkBinFolder, const std::wstring& folder,
                                            const std::wstring& libraryFile, UniqueFile* held = nullptr);

// The folders LoadFromFolder tries in turn for the chosen folder: the bin
// copy's folder first when decision.tryBinCopyFirst, then folder itself.
[[nodiscard]] std::vector<std::wstring> LoadWalk(const BinCopyDecision& decision, const std::wstring& folder);

// One copy of the load walk: a folder of LoadWalk and the library file in it.
struct LoadStep {
    std::wstring folder;
    std::wstring file;  // folder joined with the library file as the sender was given it
};

// LoadWalk's folders, each with its file.
[[nodiscard]] std::vector<LoadStep> LoadSteps(const BinCopyDecision& decision, const std::wstring& folder,
                                              const std::wstring& libraryFile);

// What trying one step of the walk gave.
enum class StepOutcome {
    NoFile,             // nothing at the step's file
    NotLoaded,          // the loader refused it
    NoMessageFunction,  // loaded, but without "ProcessMessage": released again
    Answers,            // its message function was resolved (its initialisation may still refuse, with 12)
};

// The walk's rule: the steps in order, each tried until one answers; the
// copies before it are passed over. Returns the index of the step that
// answered, or -1. attempt(const LoadStep&) -> StepOutcome tries one step:
// the sender loads the copy, a tool that explains the walk reads its exports.
template <typename Attempt>
int WalkLoadSteps(const std::vector<LoadStep>& steps, Attempt&& attempt) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (attempt(steps[i]) == StepOutcome::Answers) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace Quellon::ZULDesktopSDK
