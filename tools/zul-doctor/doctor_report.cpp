#include "doctor_report.h"

#include "diagnosis_texts.h"
#include "json/text_conversion.h"
#include "library_verdicts.h"
#include "plugin_texts.h"
#include "shown_path.h"
#include "storage/path_helpers.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

namespace Quellon::ZULDesktopSDK::Doctor {

namespace {

std::string U(const std::wstring& text) { return WideToUtf8(text); }

// A path as the plug-in would name it.
std::string P(const std::wstring& path) { return WideToUtf8(AsThePluginNamesIt(path)); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Label and text in two columns; continuation lines are indented to the text.
// The text column follows from the longest label of the whole report, so that
// no label runs into its text.
class Lines {
public:
    void Heading(const std::string& text) { rows_.push_back(Row{Kind::Heading, {}, text}); }
    void Item(const char* label, const std::string& text) {
        rows_.push_back(Row{Kind::Item, label, text});
        labelWidth_ = std::max(labelWidth_, rows_.back().label.size());
    }
    void More(const std::string& text) { rows_.push_back(Row{Kind::More, {}, text}); }
    void Blank() { rows_.push_back(Row{Kind::Heading, {}, {}}); }

    std::string Text() && {
        const std::size_t column = kIndent.size() + labelWidth_ + kGap;
        std::string out;
        for (const Row& row : rows_) {
            if (row.kind == Kind::Heading) {
                out += row.text;
            } else {
                std::string line = row.kind == Kind::Item ? std::string(kIndent) + row.label : std::string();
                line.resize(column, ' ');
                out += line + row.text;
            }
            out += "\n";
        }
        return out;
    }

private:
    enum class Kind { Heading, Item, More };
    struct Row {
        Kind kind;
        std::string label;
        std::string text;
    };
    static constexpr std::string_view kIndent = "  ";
    static constexpr std::size_t kGap = 2;
    // The narrowest layout, which every report had before labels grew longer.
    std::size_t labelWidth_ = 17;
    std::vector<Row> rows_;
};

void Subject(Lines& lines, const DoctorSubject& subject) {
    lines.Heading("zul-doctor: which SDK copies the plug-in would load, and why");
    lines.Item("plug-in", U(subject.pluginFile));
    lines.Item("host", U(subject.hostFile));
    if (subject.pluginFolder.empty() || subject.hostFolder.empty()) {
        lines.More("a path longer than the plug-in reads its module paths: it would see no folder there");
    }
}

void Folders(Lines& lines, const SdkFolders& folders) {
    lines.Blank();
    lines.Heading("Folders");
    const std::string account = folders.usesMachineDataFolder ? "machine-wide: this account is LocalSystem"
                                                              : "per user: this account is not LocalSystem";
    if (folders.dataFolders.size() == 1) {
        lines.Item("SDK data folder", P(folders.dataFolders.front().folder));
        lines.More(account);
    } else {
        lines.Item("SDK data folder", "depends on the plug-in's write probe of " + P(folders.candidate));
        lines.More(account);
        for (const DataFolderChoice& choice : folders.dataFolders) {
            lines.More(std::string(WriteProbeCaseDescription(choice.probe)) + ": " + P(choice.folder));
        }
    }
    lines.More(folders.privileged
                   ? "privileged (LocalSystem or elevated): a machine-wide file is used only when no other account may "
                     "write or replace it"
                   : "not privileged: machine-wide files are used unless the machine-wide data folder is a link");
    if (folders.probeRan) {
        lines.More("write probe (as the plug-in runs it, one probe file written and deleted in");
        lines.More(P(folders.writeProbeFolder) + "): " + (folders.probeSucceeded ? "succeeded" : "failed"));
    } else {
        lines.More("the probe writes and deletes a file in " + P(folders.writeProbeFolder) +
                   ", which a full disk, a quota,");
        lines.More(std::string("a filter or a read-only folder can refuse; a check that writes nothing says ") +
                   (folders.writeAccessHint ? "writable" : "not writable"));
        lines.More("(--write-probe runs the plug-in's own probe)");
    }
    lines.Item("SDK bin folder", P(folders.sdkBinFolder));
    lines.Item("beacon bin folder", P(folders.beaconBinFolder));
}

void Slp(Lines& lines, const SlpDiagnosis& slp) {
    lines.Blank();
    lines.Heading("slp.json");
    const SlpReading& reading = slp.reading;
    lines.Item("looked for", reading.file.empty() ? std::string("nowhere: no SDK data folder") : P(reading.file));
    std::string state = reading.exists ? "exists" : "does not exist";
    if (reading.exists && !reading.use.usable) {
        state += ", not read";
    } else if (reading.exists && reading.tooLarge) {
        state += ", larger than " + std::to_string(kMaxSlpFileBytes) +
                 " bytes: not read, and taken as a file that does not parse";
    } else if (reading.exists) {
        state += reading.parsed ? ", parses" : ", does not parse";
        state += reading.hasProductLibraryPath ? ", has \"ProductLibraryPath\"" : ", has no \"ProductLibraryPath\"";
    }
    lines.More(state);
    if (reading.use.machineWide) {
        lines.Item("machine-wide", DataFileUseText(reading.use, P(reading.use.refusedPath)));
    }
    lines.Item("product folder", U(slp.productFolder) + " (the host's folder)");
    for (const std::wstring& key : slp.match.keysNotFull) {
        lines.Item("ignored entry", Quoted(U(key)) + ": not a full path, never matched");
    }
    if (slp.match.kind == SlpMatchKind::None) {
        lines.Item("entry", "none matches: no product library path");
        return;
    }
    lines.Item("entry", std::string(MatchWord(slp.match.kind)) + " " + Quoted(U(slp.match.productFolderKey)) +
                            ", \"ZUL\": " + Quoted(slp.match.productLibraryText));
    lines.Item("product library path",
               slp.match.productLibraryPath.empty() ? std::string("empty: adds no folder")
                                                    : U(slp.match.productLibraryPath));
    if (!slp.match.refusedNetworkPath.empty()) {
        lines.More("refused " + U(slp.match.refusedNetworkPath) +
                   ": a network or device path from a machine-wide file, which this privileged process never looks at");
    }
}

std::string CandidateFacts(const Candidate& candidate, bool beacon) {
    std::string facts = VersionText(candidate.version) + ", priority " + std::to_string(candidate.priority) + ", " +
                        SourceDescription(candidate.source, beacon);
    if (candidate.underProductLibraryPath) {
        facts += ", below the relative product library path";
    }
    return facts;
}

void Candidates(Lines& lines, const LibraryDiagnosis& library) {
    const bool beacon = TraitsOf(library.library).beaconFolders;
    const CandidateSet& set = library.search.candidates;
    const Candidate* winner = Winner(set);
    if (winner == nullptr) {
        lines.Item("no copy", "anywhere; the search answers the plug-in's folder " + P(library.search.chosenFolder));
    } else {
        lines.Item("winner", P(winner->path));
        lines.More(CandidateFacts(*winner, beacon));
        if (set.entries.size() == 1) {
            lines.More("the only copy");
        } else {
            const Candidate& next = *std::next(set.entries.rbegin());
            lines.More(std::string("decided by the file version, then the priority, then the path: wins on ") +
                       LossWord(WhyCandidateLoses(next, *winner)));
        }
        for (auto it = std::next(set.entries.rbegin()); it != set.entries.rend(); ++it) {
            lines.Item("lost", P(it->path));
            lines.More(CandidateFacts(*it, beacon) + ": " + LossDescription(WhyCandidateLoses(*it, *winner)));
        }
    }
    for (const CandidateProbe& probe : set.probes) {
        if (probe.outcome == ProbeOutcome::Added) {
            continue;
        }
        std::string where = std::string(SourceDescription(probe.source, beacon));
        if (!probe.folder.empty()) {
            // A folder that is no full path is shown as written: made full, it would name another.
            where += " " + (probe.outcome == ProbeOutcome::NotFullPath ? U(probe.folder) : P(probe.folder));
        }
        lines.Item("not a candidate", where + ": " + ProbeDescription(probe.outcome));
        for (const std::wstring& path : probe.pathsTried) {
            lines.More("looked for " + P(path));
        }
    }
}

void BinCopy(Lines& lines, const LibraryDiagnosis& library) {
    const BinCopyDecision& decision = library.binCopy;
    if (!library.chosenFolderExists) {
        lines.Item("bin copy", "not considered: the chosen folder does not exist");
        return;
    }
    if (library.sdkBinFolder.empty()) {
        lines.Item("bin copy", "none: no bin folder");
        return;
    }
    if (!library.binCopyExists) {
        lines.Item("bin copy", "none: no " + P(decision.binCopy));
        return;
    }
    if (library.binCopyIsChosen) {
        lines.Item("bin copy", "the chosen copy itself: no signature check");
        return;
    }
    lines.Item("bin copy", P(decision.binCopy));
    const std::string chosen =
        library.chosenCopyExists ? VersionText(decision.chosenVersion) + " of " + P(decision.chosenCopy)
                                 : "no copy in " + P(library.search.chosenFolder);
    lines.More(VersionText(decision.binVersion) + (decision.binIsNewer ? " is newer than " : " is not newer than ") +
               chosen);
    if (!decision.signatureChecked) {
        lines.More("not tried first; its signature is not checked");
        return;
    }
    lines.More("signature: " + std::string(VerdictDescription(decision.signatureResult)) + " (" +
               std::to_string(decision.signatureResult) + ")");
    const std::vector<SignatureRecord>& signatures = library.signature.signatures;
    for (std::size_t i = 0; i < signatures.size(); ++i) {
        const SignatureRecord& signature = signatures[i];
        std::string line = signature.index == 0 ? "primary" : "secondary " + std::to_string(signature.index);
        line += " signer " + (signature.signerName.empty() ? std::string("unknown") : Quoted(U(signature.signerName)));
        line += signature.accepted ? ", accepted" : ", not accepted";
        lines.More(line);
        if (i < library.trustResultTexts.size()) {
            lines.More("  " + WithoutTrailingBreak(library.trustResultTexts[i]));
        }
    }
    lines.More(decision.tryBinCopyFirst ? "tried first" : "not tried first");
}

// The exports a copy has of the five the sender looks up.
std::string EntryPointsText(const ExportedEntryPoints& exports, const EntryPointNames& names) {
    std::string has;
    std::string lacks;
    const std::pair<bool, const std::string*> all[] = {
        {exports.initializeEx, &names.initializeEx}, {exports.initialize, &names.initialize},
        {exports.processMessage, &names.processMessage}, {exports.freeMessage, &names.freeMessage},
        {exports.finalize, &names.finalize}};
    for (const auto& [present, name] : all) {
        std::string& list = present ? has : lacks;
        list += (list.empty() ? "" : ", ") + *name;
    }
    return "exports " + (has.empty() ? std::string("none of them") : has) + (lacks.empty() ? "" : "; lacks " + lacks);
}

void Walk(Lines& lines, const LibraryDiagnosis& library) {
    for (std::size_t i = 0; i < library.walk.size(); ++i) {
        const WalkStepDiagnosis& step = library.walk[i];
        const char* label = i == 0 ? "load walk" : "";
        const std::string file = std::to_string(i + 1) + ". " + P(step.step.file);
        if (!step.tried) {
            lines.Item(label, file + ": not tried, an earlier copy answers");
            continue;
        }
        lines.Item(label, file + ": " + StepOutcomeDescription(step.outcome));
        if (step.exists && step.image.valid) {
            lines.More(EntryPointsText(step.exports, library.names));
        } else if (step.exists) {
            lines.More("not read as an image: " + step.image.problem);
        }
    }
}

void Mirror(Lines& lines, const MirrorDiagnosis& mirror) {
    const SdkConfigurationMirrorPlan& plan = mirror.plan;
    const Candidate* shipped = Winner(mirror.search.candidates);
    if (shipped != nullptr) {
        lines.Item("environment file", P(plan.source) + " (" + SourceDescription(shipped->source, false) + ")");
    } else {
        lines.Item("environment file", "none shipped: no " + P(plan.source));
    }
    for (auto it = mirror.search.candidates.entries.rbegin(); it != mirror.search.candidates.entries.rend(); ++it) {
        if (&*it != shipped) {
            lines.More("not mirrored: " + P(it->path) + ", " + SourceDescription(it->source, false) + ": " +
                       LossDescription(WhyCandidateLoses(*it, *shipped)));
        }
    }
    std::string state = "mirror " + P(plan.target) + ": ";
    if (!plan.targetExists) {
        state += "does not exist";
    } else if (plan.sourceExists) {
        state += plan.equal ? "equal to the shipped file" : "differs from the shipped file";
    } else {
        state += "exists";
    }
    lines.More(state);
    if (plan.folderUse.machineWide) {
        lines.More("data folder " + DataFileUseText(plan.folderUse, P(plan.folderUse.refusedPath)));
    }
    if (plan.mirrorUse.machineWide) {
        lines.More("mirror " + DataFileUseText(plan.mirrorUse, P(plan.mirrorUse.refusedPath)));
    }
    if (plan.reloadOwed) {
        lines.More("pending mark " + P(plan.pendingMark) + ": an earlier start changed the mirror and did not finish");
    }
    const bool makesFolder = plan.folderUse.toMake && plan.action != MirrorAction::Nothing;
    lines.More(std::string("next start: ") + (makesFolder ? "make the data folder, then " : "") +
               MirrorActionDescription(plan.action));
    if (plan.action != MirrorAction::Nothing) {
        lines.More("reload request " + P(plan.reloadRequest));
    }
    lines.More("(searched when the core sender is created, before any library search: no product library path)");
}

std::string Heading(const LibraryDiagnosis& library) {
    std::string heading = U(library.libraryFile) + ": ";
    switch (library.verdict) {
        case LibraryVerdict::Found:
            return heading + "found, loads " + P(AnsweringFile(library));
        case LibraryVerdict::Unusable:
            return heading + "unusable: no copy of its load walk answers commands, so every command returns 1";
        case LibraryVerdict::NotFound:
            break;
    }
    return heading + "not found";
}

void Library(Lines& lines, const LibraryDiagnosis& library, const MirrorDiagnosis& mirror) {
    lines.Blank();
    lines.Heading(Heading(library));
    if (TraitsOf(library.library).beaconFolders) {
        lines.Item("note", "the beacon's sender has no data folder: it uses the \"slp.json\" entry that an");
        lines.More("earlier core or UI search read, and none when it searches first");
    }
    Candidates(lines, library);
    BinCopy(lines, library);
    Walk(lines, library);
    if (TraitsOf(library.library).runsConfigurationStartUp) {
        Mirror(lines, mirror);
    }
}

void Outcome(Lines& lines, const DataFolderOutcome& outcome, bool several) {
    if (several) {
        lines.Blank();
        lines.Heading("== " + std::string(WriteProbeCaseDescription(outcome.dataFolder.probe)) + ": SDK data folder " +
                      P(outcome.dataFolder.folder));
    }
    Slp(lines, outcome.slp);
    for (const LibraryDiagnosis& library : outcome.libraries) {
        Library(lines, library, outcome.mirror);
    }
}

// What the file given as the plug-in is, and where each DLL it imports is found.
void Plugin(Lines& lines, const PluginDiagnosis& plugin) {
    lines.Blank();
    lines.Heading("Plug-in");
    lines.Item("file", PluginFileDescription(plugin.file));
    if (!IsThePlugin(plugin)) {
        return;
    }
    if (!plugin.file.imports.valid) {
        lines.Item("imports", "its import table cannot be read: " + plugin.file.imports.problem);
        return;
    }
    // The system's own DLLs in one line, so that the others stand out.
    std::string system;
    std::wstring systemFolder;
    const char* label = "imports";
    for (const ImportLookup& lookup : plugin.imports) {
        if (lookup.found && lookup.place == SearchPlace::SystemFolder) {
            system += (system.empty() ? "" : ", ") + lookup.library;
            systemFolder = ParentFolder(lookup.file);
            continue;
        }
        lines.Item(label, ImportLookupText(lookup));
        label = "";
    }
    if (!system.empty()) {
        lines.Item(label, system + ": " + SearchPlaceDescription(SearchPlace::SystemFolder) + " " + U(systemFolder));
    } else if (plugin.imports.empty()) {
        lines.Item(label, "none");
    }
    lines.More("(looked for as the loader does when the host loads the plug-in by its full path: in the host's");
    lines.More("folder, the system folders, the host's current folder, which only the host knows, and on PATH)");
}

// One line for the plug-in and one for each library: what a reader does first.
void Verdicts(Lines& lines, const Diagnosis& diagnosis) {
    lines.Blank();
    lines.Heading("Verdict");
    lines.Item("plug-in", PluginVerdictText(diagnosis.plugin));
    for (const LibraryVerdictLine& verdict : LibraryVerdicts(diagnosis)) {
        lines.Item(verdict.libraryFile.c_str(), verdict.text);
    }
}

}  // namespace

std::string TextReport(const Diagnosis& diagnosis) {
    Lines lines;
    Subject(lines, diagnosis.subject);
    Plugin(lines, diagnosis.plugin);
    if (IsThePlugin(diagnosis.plugin)) {
        Folders(lines, diagnosis.folders);
    }
    for (const DataFolderOutcome& outcome : diagnosis.outcomes) {
        Outcome(lines, outcome, diagnosis.outcomes.size() > 1);
    }
    Verdicts(lines, diagnosis);
    return std::move(lines).Text();
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
