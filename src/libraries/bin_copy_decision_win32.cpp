#include "base/windows_first.h"

#include "libraries/bin_copy_decision.h"

#include "libraries/file_version.h"
#include "libraries/internal/library_modules.h"
#include "libraries/library_trust.h"
#include "storage/path_helpers.h"

#include <utility>

namespace Quellon::ZULDesktopSDK {

BinCopyDecision DecideBinCopy(const std::wstring& sdkBinFolder, const std::wstring& folder,
                              const std::wstring& libraryFile, UniqueFile* held) {
    BinCopyDecision decision;
    if (sdkBinFolder.empty()) {
        return decision;
    }
    const std::wstring fileName = FirstComponent(libraryFile);
    decision.binCopy = PathJoin(sdkBinFolder, fileName);
    decision.chosenCopy = PathJoin(folder, fileName);
    // Checked by path and loaded by path, the file could be replaced between
    // the two: held from here on, its version, signature and load are of one file.
    UniqueFile binFile = HoldModuleFile(decision.binCopy);
    decision.binVersion = FileVersion(decision.binCopy);
    // The chosen folder is often the bin folder itself: one file, one version,
    // and under Wine a version read costs about 2 ms.
    decision.chosenVersion =
        decision.chosenCopy == decision.binCopy ? decision.binVersion : FileVersion(decision.chosenCopy);
    decision.binIsNewer = decision.binVersion > decision.chosenVersion;
    if (decision.binIsNewer) {
        decision.signatureChecked = true;
        decision.signatureResult =
            binFile ? VerifyLibrarySignature(decision.binCopy, binFile.get()) : kSignatureNotVerified;
        decision.tryBinCopyFirst = decision.signatureResult == kSignatureTrusted;
        if (decision.tryBinCopyFirst && held != nullptr) {
            *held = std::move(binFile);
        }
    }
    return decision;
}

std::vector<std::wstring> LoadWalk(const BinCopyDecision& decision, const std::wstring& folder) {
    std::vector<std::wstring> walk;
    if (decision.tryBinCopyFirst) {
        walk.push_back(ParentFolder(decision.binCopy));
    }
    walk.push_back(folder);
    return walk;
}

std::vector<LoadStep> LoadSteps(const BinCopyDecision& decision, const std::wstring& folder,
                                const std::wstring& libraryFile) {
    std::vector<LoadStep> steps;
    for (std::wstring& walked : LoadWalk(decision, folder)) {
        std::wstring file = PathJoin(walked, libraryFile);
        steps.push_back(LoadStep{std::move(walked), std::move(file)});
    }
    return steps;
}

}  // namespace Quellon::ZULDesktopSDK
