#include "library_verdicts.h"

#include "diagnosis_texts.h"
#include "json/text_conversion.h"
#include "shown_path.h"
#include "storage/path_relations.h"

namespace Quellon::ZULDesktopSDK::Doctor {

namespace {

std::string P(const std::wstring& path) { return WideToUtf8(AsThePluginNamesIt(path)); }

// Where to put a copy when none is there: the folders the search looks in,
// the most preferred first.
std::string WhereToPut(const LibraryDiagnosis& library, const DataFolderOutcome& outcome, const Diagnosis& diagnosis) {
    const bool beacon = TraitsOf(library.library).beaconFolders;
    std::string where;
    // A relative path is looked for below several folders: only a full one names one place.
    if (IsFullPath(outcome.slp.match.productLibraryPath)) {
        where += "the product library path " + WideToUtf8(outcome.slp.match.productLibraryPath) +
                 " that slp.json names for the host, ";
    }
    if (!library.sdkBinFolder.empty()) {
        where += std::string(beacon ? "the beacon bin folder " : "the SDK bin folder ") + P(library.sdkBinFolder) +
                 " (where the SDK's installer puts it), ";
    }
    where += diagnosis.subject.pluginFolder.empty() ? std::string("or beside the host")
                                                    : "or beside the plug-in in " + P(diagnosis.subject.pluginFolder);
    return where;
}

// What an outcome gives the library: "loads <file>", or that none would and what to do.
std::string OutcomeText(const LibraryDiagnosis& library, const DataFolderOutcome& outcome, const Diagnosis& diagnosis) {
    const std::string file = WideToUtf8(library.libraryFile);
    switch (library.verdict) {
        case LibraryVerdict::Found:
            return "loads " + P(AnsweringFile(library));
        case LibraryVerdict::Unusable:
            for (const WalkStepDiagnosis& step : library.walk) {
                if (!step.tried || !step.exists) {
                    continue;
                }
                if (step.outcome == StepOutcome::NotLoaded) {
                    return "none would load: " + P(step.step.file) + " is no 64-bit image the loader takes; put the 64-bit " +
                           file + " in its place";
                }
                return "none would answer commands: " + P(step.step.file) + " has no " +
                       library.names.processMessage + "; put a whole " + file + " of the SDK in its place";
            }
            break;
        case LibraryVerdict::NotFound:
            break;
    }
    return "none would load: no copy where the plug-in looks; put " + file + " in " +
           WhereToPut(library, outcome, diagnosis);
}

}  // namespace

std::vector<LibraryVerdictLine> LibraryVerdicts(const Diagnosis& diagnosis) {
    std::vector<LibraryVerdictLine> lines;
    if (diagnosis.outcomes.empty()) {
        return lines;
    }
    const std::size_t libraryCount = diagnosis.outcomes.front().libraries.size();
    for (std::size_t i = 0; i < libraryCount; ++i) {
        LibraryVerdictLine line;
        const LibraryDiagnosis& first = diagnosis.outcomes.front().libraries[i];
        line.library = first.library;
        line.libraryFile = WideToUtf8(first.libraryFile);
        line.foundInEveryOutcome = true;
        bool sameCopy = true;
        std::vector<std::string> texts;
        for (const DataFolderOutcome& outcome : diagnosis.outcomes) {
            const LibraryDiagnosis& library = outcome.libraries[i];
            line.foundInEveryOutcome = line.foundInEveryOutcome && IsFound(library);
            sameCopy = sameCopy && IsFound(library) && AnsweringFile(library) == AnsweringFile(first);
            texts.push_back(OutcomeText(library, outcome, diagnosis));
        }
        bool sameText = true;
        for (const std::string& text : texts) {
            sameText = sameText && text == texts.front();
        }
        if (sameCopy) {
            line.loads = AsThePluginNamesIt(AnsweringFile(first));
        }
        if (sameText) {
            line.text = texts.front();
        } else {
            for (std::size_t k = 0; k < texts.size(); ++k) {
                line.text += std::string(k == 0 ? "" : "; ") +
                             WriteProbeCaseDescription(diagnosis.outcomes[k].dataFolder.probe) + ": " + texts[k];
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
