#include "base/windows_first.h"

#include "library_diagnosis.h"

#include "libraries/error_text.h"
#include "storage/path_helpers.h"
#include "storage/path_queries.h"

namespace Quellon::ZULDesktopSDK::Doctor {

namespace {

// What the sender's attempt on an existing copy would give, as far as its
// file tells: the loader refuses an image of another machine, and a copy
// without the message function is passed over.
StepOutcome PredictedOutcome(const WalkStepDiagnosis& step) {
    if (!step.exists) {
        return StepOutcome::NoFile;
    }
    if (!step.image.valid || step.image.machine != kMachineAmd64) {
        return StepOutcome::NotLoaded;
    }
    return GivesMessageFunction(step.exports) ? StepOutcome::Answers : StepOutcome::NoMessageFunction;
}

}  // namespace

std::wstring AnsweringFile(const LibraryDiagnosis& library) {
    return library.answering >= 0 ? library.walk[static_cast<std::size_t>(library.answering)].step.file
                                  : std::wstring();
}

LibraryDiagnosis DiagnoseLibrary(SdkLibrary library, const LibraryMessageSender& sender, const SearchSite& site,
                                 ProductLibraryPathCache& cache) {
    LibraryDiagnosis diagnosis;
    diagnosis.library = library;
    diagnosis.libraryFile = sender.LibraryFile();
    diagnosis.sdkBinFolder = sender.SdkBinFolder();
    diagnosis.sdkDataFolder = sender.SdkDataFolder();
    diagnosis.names = sender.Names();
    diagnosis.search = sender.Search(nullptr, site, cache);
    const std::wstring& chosen = diagnosis.search.chosenFolder;
    diagnosis.chosenFolderExists = PathExists(chosen);
    if (!diagnosis.chosenFolderExists) {
        return diagnosis;
    }
    BinCopyDecision& decision = diagnosis.binCopy;
    decision = DecideBinCopy(diagnosis.sdkBinFolder, chosen, diagnosis.libraryFile);
    diagnosis.binCopyExists = !decision.binCopy.empty() && PathExists(decision.binCopy);
    diagnosis.chosenCopyExists = !decision.chosenCopy.empty() && PathExists(decision.chosenCopy);
    diagnosis.binCopyIsChosen = diagnosis.binCopyExists && IsSamePath(decision.binCopy, decision.chosenCopy);
    if (decision.signatureChecked) {
        diagnosis.signature = ReadLibrarySignatures(decision.binCopy);
        for (const SignatureRecord& signature : diagnosis.signature.signatures) {
            diagnosis.trustResultTexts.push_back(ErrorText(static_cast<std::uint32_t>(signature.trustResult)));
        }
    }
    const std::vector<LoadStep> steps = LoadSteps(decision, chosen, diagnosis.libraryFile);
    diagnosis.answering = WalkLoadSteps(steps, [&](const LoadStep& step) {
        WalkStepDiagnosis& walked = diagnosis.walk.emplace_back();
        walked.step = step;
        walked.exists = PathExists(step.file);  // as the sender tests it: a folder of that name is "there"
        if (walked.exists) {
            walked.image = ReadPeExportsOfFile(step.file);
            walked.exports = FindEntryPoints(walked.image.names, diagnosis.names);
        }
        walked.outcome = PredictedOutcome(walked);
        return walked.outcome;
    });
    for (std::size_t i = diagnosis.walk.size(); i < steps.size(); ++i) {
        WalkStepDiagnosis& untried = diagnosis.walk.emplace_back();
        untried.step = steps[i];
        untried.tried = false;
        untried.exists = PathExists(steps[i].file);
    }
    if (diagnosis.answering >= 0) {
        diagnosis.verdict = LibraryVerdict::Found;
    } else {
        bool anyCopy = false;
        for (const WalkStepDiagnosis& step : diagnosis.walk) {
            anyCopy = anyCopy || step.exists;
        }
        diagnosis.verdict = anyCopy ? LibraryVerdict::Unusable : LibraryVerdict::NotFound;
    }
    return diagnosis;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
