#include "doctor_json.h"

#include "diagnosis_texts.h"
#include "json/text_conversion.h"
#include "library_verdicts.h"
#include "plugin_texts.h"
#include "shown_path.h"

namespace Quellon::ZULDesktopSDK::Doctor {

namespace {

void Set(JsonValue& object, const char* key, const std::string& text) {
    Member(object, key) = JsonValue::FromText(text.c_str());
}
void Set(JsonValue& object, const char* key, const char* text) { Member(object, key) = JsonValue::FromText(text); }
void Set(JsonValue& object, const char* key, const std::wstring& text) { Set(object, key, WideToUtf8(text)); }
void Set(JsonValue& object, const char* key, bool flag) { Member(object, key) = JsonValue::FromBool(flag); }
void SetNumber(JsonValue& object, const char* key, long long number) {
    Member(object, key) = JsonValue::FromNumber(number);
}
void SetPath(JsonValue& object, const char* key, const std::wstring& path) { Set(object, key, AsThePluginNamesIt(path)); }

// Appends item to the list member key (created with the first item).
void Append(JsonValue& object, const char* key, JsonValue item) { Element(Member(object, key), -1) = std::move(item); }
void AppendPath(JsonValue& object, const char* key, const std::wstring& path) {
    Append(object, key, JsonValue::FromText(WideToUtf8(AsThePluginNamesIt(path)).c_str()));
}

// Null for a file that is not machine-wide.
JsonValue UseJson(const DataFileUse& use) {
    JsonValue json;
    if (!use.machineWide) {
        return json;
    }
    Set(json, "checked", use.checked);
    Set(json, "usable", use.usable);
    Set(json, "toMake", use.toMake);
    if (use.usable) {
        Member(json, "refusedPath") = JsonValue();
        Member(json, "reason") = JsonValue();
    } else {
        SetPath(json, "refusedPath", use.refusedPath);
        Set(json, "reason", use.reason);
    }
    return json;
}

JsonValue Subject(const DoctorSubject& subject) {
    JsonValue json;
    Set(json, "plugin", subject.pluginFile);
    Set(json, "host", subject.hostFile);
    Set(json, "pluginFolder", subject.pluginFolder);
    Set(json, "hostFolder", subject.hostFolder);
    return json;
}

JsonValue Folders(const SdkFolders& folders) {
    JsonValue json;
    Set(json, "usesMachineDataFolder", folders.usesMachineDataFolder);
    Set(json, "privileged", folders.privileged);
    SetPath(json, "writeProbeCandidate", folders.candidate);
    SetPath(json, "writeProbeFolder", folders.writeProbeFolder);
    Set(json, "writeProbeRan", folders.probeRan);
    if (folders.probeRan) {
        Set(json, "writeProbeSucceeded", folders.probeSucceeded);
        Member(json, "writeAccessWithoutWriting") = JsonValue();
    } else {
        Member(json, "writeProbeSucceeded") = JsonValue();
        Set(json, "writeAccessWithoutWriting", folders.writeAccessHint);
    }
    Member(json, "sdkDataFolders") = JsonValue();
    for (const DataFolderChoice& choice : folders.dataFolders) {
        JsonValue item;
        Set(item, "writeProbe", WriteProbeCaseWord(choice.probe));
        SetPath(item, "folder", choice.folder);
        Append(json, "sdkDataFolders", std::move(item));
    }
    SetPath(json, "sdkBinFolder", folders.sdkBinFolder);
    SetPath(json, "beaconBinFolder", folders.beaconBinFolder);
    return json;
}

JsonValue Slp(const SlpDiagnosis& slp) {
    JsonValue json;
    SetPath(json, "file", slp.reading.file);
    Set(json, "exists", slp.reading.exists);
    Set(json, "parses", slp.reading.parsed);
    Set(json, "tooLarge", slp.reading.tooLarge);
    Member(json, "machineWide") = UseJson(slp.reading.use);
    Set(json, "hasProductLibraryPath", slp.reading.hasProductLibraryPath);
    Set(json, "productFolder", slp.productFolder);
    Set(json, "match", MatchWord(slp.match.kind));
    Set(json, "productFolderKey", slp.match.productFolderKey);
    Set(json, "zul", slp.match.productLibraryText);
    Set(json, "productLibraryPath", slp.match.productLibraryPath);
    Member(json, "refusedNetworkPath") = JsonValue();
    if (!slp.match.refusedNetworkPath.empty()) {
        Set(json, "refusedNetworkPath", slp.match.refusedNetworkPath);
    }
    Member(json, "keysNotFull") = JsonValue();
    for (const std::wstring& key : slp.match.keysNotFull) {
        Append(json, "keysNotFull", JsonValue::FromText(WideToUtf8(key).c_str()));
    }
    return json;
}

JsonValue CandidateJson(const Candidate& candidate, const Candidate& winner) {
    JsonValue json;
    SetPath(json, "path", candidate.path);
    Set(json, "version", VersionText(candidate.version));
    SetNumber(json, "priority", candidate.priority);
    Set(json, "source", SourceWord(candidate.source));
    Set(json, "belowProductLibraryPath", candidate.underProductLibraryPath);
    const CandidateLoss loss = WhyCandidateLoses(candidate, winner);
    Set(json, "winner", &candidate == &winner);
    if (loss != CandidateLoss::NotLosing) {
        Set(json, "losesOn", LossWord(loss));
    } else {
        Member(json, "losesOn") = JsonValue();
    }
    return json;
}

JsonValue ProbeJson(const CandidateProbe& probe) {
    JsonValue json;
    if (probe.outcome == ProbeOutcome::NotFullPath) {
        Set(json, "folder", probe.folder);  // as written: made full, it would name another
    } else {
        SetPath(json, "folder", probe.folder);
    }
    Set(json, "source", SourceWord(probe.source));
    Set(json, "outcome", ProbeWord(probe.outcome));
    Member(json, "tried") = JsonValue();
    for (const std::wstring& path : probe.pathsTried) {
        AppendPath(json, "tried", path);
    }
    return json;
}

JsonValue BinCopyJson(const LibraryDiagnosis& library) {
    const BinCopyDecision& decision = library.binCopy;
    JsonValue json;
    SetPath(json, "binCopy", decision.binCopy);
    SetPath(json, "chosenCopy", decision.chosenCopy);
    Set(json, "binVersion", VersionText(decision.binVersion));
    Set(json, "chosenVersion", VersionText(decision.chosenVersion));
    Set(json, "binCopyExists", library.binCopyExists);
    Set(json, "chosenCopyExists", library.chosenCopyExists);
    Set(json, "binCopyIsChosen", library.binCopyIsChosen);
    Set(json, "binIsNewer", decision.binIsNewer);
    Set(json, "signatureChecked", decision.signatureChecked);
    Set(json, "tryBinCopyFirst", decision.tryBinCopyFirst);
    Member(json, "verdict") = JsonValue();
    Member(json, "signatures") = JsonValue();
    if (!decision.signatureChecked) {
        return json;
    }
    JsonValue& verdict = Member(json, "verdict");
    SetNumber(verdict, "result", decision.signatureResult);
    Set(verdict, "meaning", VerdictDescription(decision.signatureResult));
    const std::vector<SignatureRecord>& signatures = library.signature.signatures;
    for (std::size_t i = 0; i < signatures.size(); ++i) {
        JsonValue signature;
        SetNumber(signature, "index", signatures[i].index);
        SetNumber(signature, "trustResult", static_cast<std::uint32_t>(signatures[i].trustResult));
        Set(signature, "errorText",
            i < library.trustResultTexts.size() ? WithoutTrailingBreak(library.trustResultTexts[i]) : std::string());
        Set(signature, "signer", signatures[i].signerName);
        Set(signature, "accepted", signatures[i].accepted);
        Append(json, "signatures", std::move(signature));
    }
    return json;
}

JsonValue EntryPointsJson(const ExportedEntryPoints& exports, const EntryPointNames& names) {
    JsonValue json;
    Set(json, names.initialize.c_str(), exports.initialize);
    Set(json, names.initializeEx.c_str(), exports.initializeEx);
    Set(json, names.finalize.c_str(), exports.finalize);
    Set(json, names.processMessage.c_str(), exports.processMessage);
    Set(json, names.freeMessage.c_str(), exports.freeMessage);
    return json;
}

JsonValue WalkStepJson(const WalkStepDiagnosis& step, const EntryPointNames& names) {
    JsonValue json;
    SetPath(json, "file", step.step.file);
    Set(json, "tried", step.tried);
    Set(json, "exists", step.exists);
    if (step.tried) {
        Set(json, "outcome", StepOutcomeWord(step.outcome));
    } else {
        Member(json, "outcome") = JsonValue();
    }
    Member(json, "entryPoints") = JsonValue();
    Member(json, "imageProblem") = JsonValue();
    if (step.tried && step.exists) {
        if (step.image.valid) {
            Member(json, "entryPoints") = EntryPointsJson(step.exports, names);
        } else {
            Set(json, "imageProblem", step.image.problem);
        }
    }
    return json;
}

JsonValue MirrorJson(const MirrorDiagnosis& mirror) {
    const SdkConfigurationMirrorPlan& plan = mirror.plan;
    JsonValue json;
    SetPath(json, "shipped", plan.source);
    Set(json, "shippedExists", plan.sourceExists);
    SetPath(json, "mirror", plan.target);
    Set(json, "mirrorExists", plan.targetExists);
    Set(json, "equal", plan.equal);
    Set(json, "reloadOwed", plan.reloadOwed);
    Set(json, "action", MirrorActionWord(plan.action));
    SetPath(json, "reloadRequest", plan.reloadRequest);
    Member(json, "dataFolderMachineWide") = UseJson(plan.folderUse);
    Member(json, "mirrorMachineWide") = UseJson(plan.mirrorUse);
    Member(json, "candidates") = JsonValue();
    if (const Candidate* winner = Winner(mirror.search.candidates)) {
        for (auto it = mirror.search.candidates.entries.rbegin(); it != mirror.search.candidates.entries.rend(); ++it) {
            Append(json, "candidates", CandidateJson(*it, *winner));
        }
    }
    return json;
}

JsonValue LibraryJson(const LibraryDiagnosis& library) {
    JsonValue json;
    Set(json, "library", library.libraryFile);
    Set(json, "verdict", VerdictWord(library.verdict));
    Set(json, "found", IsFound(library));
    Member(json, "loads") = JsonValue();
    if (IsFound(library)) {
        SetPath(json, "loads", AnsweringFile(library));
    }
    Member(json, "loadOrder") = JsonValue();
    Member(json, "walk") = JsonValue();
    for (const WalkStepDiagnosis& step : library.walk) {
        if (step.exists) {
            AppendPath(json, "loadOrder", step.step.file);
        }
        Append(json, "walk", WalkStepJson(step, library.names));
    }
    SetPath(json, "sdkBinFolder", library.sdkBinFolder);
    SetPath(json, "sdkDataFolder", library.sdkDataFolder);
    Set(json, "productLibraryPath", library.search.inputs.productLibraryPath);
    Set(json, "relative", library.search.candidates.relative);
    SetPath(json, "chosenFolder", library.search.chosenFolder);
    Set(json, "chosenFolderExists", library.chosenFolderExists);
    Member(json, "candidates") = JsonValue();
    if (const Candidate* winner = Winner(library.search.candidates)) {
        for (auto it = library.search.candidates.entries.rbegin(); it != library.search.candidates.entries.rend();
             ++it) {
            Append(json, "candidates", CandidateJson(*it, *winner));
        }
    }
    for (const CandidateProbe& probe : library.search.candidates.probes) {
        Append(json, "probes", ProbeJson(probe));
    }
    Member(json, "binCopy") = BinCopyJson(library);
    return json;
}

JsonValue OutcomeJson(const DataFolderOutcome& outcome) {
    JsonValue json;
    Set(json, "writeProbe", WriteProbeCaseWord(outcome.dataFolder.probe));
    SetPath(json, "sdkDataFolder", outcome.dataFolder.folder);
    Member(json, "slp") = Slp(outcome.slp);
    Member(json, "libraries") = JsonValue();
    int status = 0;
    for (const LibraryDiagnosis& library : outcome.libraries) {
        JsonValue item = LibraryJson(library);
        if (TraitsOf(library.library).runsConfigurationStartUp) {
            Member(item, "environmentFile") = MirrorJson(outcome.mirror);
        }
        if (!IsFound(library)) {
            status |= NotFoundBit(library.library);
        }
        Append(json, "libraries", std::move(item));
    }
    SetNumber(json, "exitStatus", status);
    return json;
}

// A text member, or null for "".
void SetOrNull(JsonValue& object, const char* key, const std::string& text) {
    if (text.empty()) {
        Member(object, key) = JsonValue();
    } else {
        Set(object, key, text);
    }
}

JsonValue ImportJson(const ImportLookup& lookup) {
    JsonValue json;
    Set(json, "library", lookup.library);
    Set(json, "found", lookup.found);
    SetOrNull(json, "where", lookup.found ? SearchPlaceWord(lookup.place) : "");
    SetOrNull(json, "file", WideToUtf8(lookup.file));
    SetOrNull(json, "besidePlugin", WideToUtf8(lookup.besidePlugin));
    return json;
}

JsonValue PluginCheckJson(const DoctorSubject& subject, const PluginDiagnosis& plugin) {
    const PluginFileCheck& file = plugin.file;
    JsonValue json;
    Set(json, "file", subject.pluginFile);
    Set(json, "kind", PluginFileKindWord(file.kind));
    Set(json, "isPlugin", IsThePlugin(plugin));
    Set(json, "description", PluginFileDescription(file));
    SetOrNull(json, "problem", file.problem);
    SetOrNull(json, "content", file.kind == PluginFileKind::NotAnImage ? FileContentWord(file.content) : "");
    const bool image = file.kind == PluginFileKind::Program || file.kind == PluginFileKind::OtherMachine ||
                       file.kind == PluginFileKind::NotThePlugin || file.kind == PluginFileKind::Plugin;
    if (image) {
        SetNumber(json, "machine", file.machine);
    } else {
        Member(json, "machine") = JsonValue();
    }
    Set(json, "exportsConnect", file.connect);
    Set(json, "exportsDisconnect", file.disconnect);
    SetOrNull(json, "sdkLibrary", file.sdkLibrary);
    SetOrNull(json, "importProblem", IsThePlugin(plugin) && !file.imports.valid ? file.imports.problem : "");
    Member(json, "imports") = JsonValue();
    for (const ImportLookup& lookup : plugin.imports) {
        Append(json, "imports", ImportJson(lookup));
    }
    Member(json, "searchOrder") = JsonValue();
    for (const SearchFolder& folder : plugin.searchOrder) {
        JsonValue item;
        Set(item, "place", SearchPlaceWord(folder.place));
        Set(item, "folder", folder.folder);
        Append(json, "searchOrder", std::move(item));
    }
    Set(json, "loads", PluginLoads(plugin));
    Set(json, "verdict", PluginVerdictText(plugin));
    return json;
}

JsonValue VerdictJson(const LibraryVerdictLine& verdict) {
    JsonValue json;
    Set(json, "library", verdict.libraryFile);
    Set(json, "foundInEveryOutcome", verdict.foundInEveryOutcome);
    SetOrNull(json, "loads", WideToUtf8(verdict.loads));
    Set(json, "text", verdict.text);
    return json;
}

}  // namespace

JsonValue DiagnosisJson(const Diagnosis& diagnosis) {
    JsonValue json;
    Member(json, "subject") = Subject(diagnosis.subject);
    Member(json, "pluginCheck") = PluginCheckJson(diagnosis.subject, diagnosis.plugin);
    Member(json, "folders") = IsThePlugin(diagnosis.plugin) ? Folders(diagnosis.folders) : JsonValue();
    Member(json, "outcomes") = JsonValue();
    for (const DataFolderOutcome& outcome : diagnosis.outcomes) {
        Append(json, "outcomes", OutcomeJson(outcome));
    }
    Member(json, "verdicts") = JsonValue();
    for (const LibraryVerdictLine& verdict : LibraryVerdicts(diagnosis)) {
        Append(json, "verdicts", VerdictJson(verdict));
    }
    SetNumber(json, "exitStatus", ExitStatusOf(diagnosis));
    return json;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
