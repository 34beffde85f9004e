#include "doctor_report.h"

#include "diagnosis_texts.h"
#include "json/text_conversion.h"

#include <iterator>

namespace Quellon::ZULDesktopSDK::Doctor {

namespace {

std::string U(const std::wstring& text) { return WideToUtf8(text); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Label and text in two columns; continuation lines are indented to the text.
class Lines {
public:
    void Heading(const std::string& text) { out_ += text + "\n"; }
    void Item(const char* label, const std::string& text) {
        std::string line = "  ";
        line += label;
        line.resize(kTextColumn, ' ');
        out_ += line + text + "\n";
    }
    void More(const std::string& text) { out_ += std::string(kTextColumn, ' ') + text + "\n"; }
    void Blank() { out_ += "\n"; }
    std::string Text() && { return std::move(out_); }

private:
    static constexpr std::size_t kTextColumn = 21;
    std::string out_;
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
    lines.Item("SDK data folder", U(folders.sdkDataFolder));
    lines.More(folders.usesMachineDataFolder ? "machine-wide: this account is LocalSystem"
                                             : "per user: this account is not LocalSystem");
    lines.More("write test of " + U(folders.firstChoice) + ": " + (folders.writeAccess ? "writable" : "not writable") +
               (folders.writeAccess ? "" : ", so ProgramData's folder"));
    lines.More("asked without writing: the plug-in writes and deletes a probe file in");
    lines.More(U(folders.writeProbeFolder) + ", which a full disk, a quota or a filter can refuse");
    lines.Item("SDK bin folder", U(folders.sdkBinFolder));
    lines.Item("beacon bin folder", U(folders.beaconBinFolder));
}

void Slp(Lines& lines, const SlpDiagnosis& slp) {
    lines.Blank();
    lines.Heading("slp.json");
    const SlpReading& reading = slp.reading;
    lines.Item("looked for", reading.file.empty() ? std::string("nowhere: no SDK data folder") : U(reading.file));
    std::string state = reading.exists ? "exists" : "does not exist";
    if (reading.exists) {
        state += reading.parsed ? ", parses" : ", does not parse";
        state += reading.hasProductLibraryPath ? ", has \"ProductLibraryPath\"" : ", has no \"ProductLibraryPath\"";
    }
    lines.More(state);
    lines.Item("product folder", U(slp.productFolder) + " (the host's folder)");
    if (slp.match.kind == SlpMatchKind::None) {
        lines.Item("entry", "none matches: no product library path");
        return;
    }
    lines.Item("entry", std::string(MatchWord(slp.match.kind)) + " " + Quoted(U(slp.match.productFolderKey)) +
                            ", \"ZUL\": " + Quoted(slp.match.productLibraryText));
    lines.Item("product library path",
               slp.match.productLibraryPath.empty() ? std::string("empty: adds no folder")
                                                    : U(slp.match.productLibraryPath));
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
    const bool beacon = library.kind == SdkLibraryKind::Beacon;
    const CandidateSet& set = library.candidates;
    const Candidate* winner = Winner(set);
    if (winner == nullptr) {
        lines.Item("no copy", "anywhere; the search answers the plug-in's folder " + U(library.chosenFolder));
    } else {
        lines.Item("winner", U(winner->path));
        lines.More(CandidateFacts(*winner, beacon));
        if (set.entries.size() == 1) {
            lines.More("the only copy");
        } else {
            const Candidate& next = *std::next(set.entries.rbegin());
            lines.More(std::string("decided by the file version, then the priority, then the path: wins on ") +
                       LossWord(WhyCandidateLoses(next, *winner)));
        }
        for (auto it = std::next(set.entries.rbegin()); it != set.entries.rend(); ++it) {
            lines.Item("lost", U(it->path));
            lines.More(CandidateFacts(*it, beacon) + ": " + LossDescription(WhyCandidateLoses(*it, *winner)));
        }
    }
    for (const CandidateProbe& probe : set.probes) {
        if (probe.outcome == ProbeOutcome::Added) {
            continue;
        }
        std::string where = std::string(SourceDescription(probe.source, beacon));
        if (!probe.folder.empty()) {
            where += " " + U(probe.folder);
        }
        lines.Item("not a candidate", where + ": " + ProbeDescription(probe.outcome));
        for (const std::wstring& path : probe.pathsTried) {
            lines.More("looked for " + U(path));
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
        lines.Item("bin copy", "none: no " + U(decision.binCopy));
        return;
    }
    if (library.binCopyIsChosen) {
        lines.Item("bin copy", "the chosen copy itself: no signature check");
        return;
    }
    lines.Item("bin copy", U(decision.binCopy));
    const std::string chosen =
        library.chosenCopyExists ? VersionText(decision.chosenVersion) + " of " + U(decision.chosenCopy)
                                 : "no copy in " + U(library.chosenFolder);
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

void Mirror(Lines& lines, const MirrorDiagnosis& mirror) {
    const SdkConfigurationMirrorPlan& plan = mirror.plan;
    const Candidate* shipped = Winner(mirror.candidates);
    if (shipped != nullptr) {
        lines.Item("environment file", U(plan.source) + " (" + SourceDescription(shipped->source, false) + ")");
    } else {
        lines.Item("environment file", "none shipped: no " + U(plan.source));
    }
    for (auto it = mirror.candidates.entries.rbegin(); it != mirror.candidates.entries.rend(); ++it) {
        if (&*it != shipped) {
            lines.More("not mirrored: " + U(it->path) + ", " + SourceDescription(it->source, false) + ": " +
                       LossDescription(WhyCandidateLoses(*it, *shipped)));
        }
    }
    std::string state = "mirror " + U(plan.target) + ": ";
    if (!plan.targetExists) {
        state += "does not exist";
    } else if (plan.sourceExists) {
        state += plan.equal ? "equal to the shipped file" : "differs from the shipped file";
    } else {
        state += "exists";
    }
    lines.More(state);
    lines.More(std::string("next start: ") + MirrorActionDescription(plan.action));
    if (plan.action != MirrorAction::Nothing) {
        lines.More("reload request " + U(plan.reloadRequest));
    }
    lines.More("(searched when the core sender is created, before any library search: no product library path)");
}

void Library(Lines& lines, const LibraryDiagnosis& library, const MirrorDiagnosis& mirror) {
    lines.Blank();
    std::string heading = U(library.inputs.libraryFile) + ": ";
    heading += IsFound(library) ? "found, loads " + U(library.loadOrder.front()) : std::string("not found");
    lines.Heading(heading);
    if (library.loadOrder.size() > 1) {
        lines.Item("then", U(library.loadOrder[1]) + " if the first gives no message function");
    }
    if (library.kind == SdkLibraryKind::Beacon) {
        lines.Item("note", "the beacon's sender has no data folder: it uses the \"slp.json\" entry that an");
        lines.More("earlier core or UI search read, and none when it searches first");
    }
    Candidates(lines, library);
    BinCopy(lines, library);
    if (library.kind == SdkLibraryKind::Core) {
        Mirror(lines, mirror);
    }
}

}  // namespace

std::string TextReport(const Diagnosis& diagnosis) {
    Lines lines;
    Subject(lines, diagnosis.subject);
    Folders(lines, diagnosis.folders);
    Slp(lines, diagnosis.slp);
    for (const LibraryDiagnosis& library : diagnosis.libraries) {
        Library(lines, library, diagnosis.mirror);
    }
    return std::move(lines).Text();
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
