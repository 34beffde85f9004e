#include "doctor_json.h"

#include "diagnosis_texts.h"
#include "json/text_conversion.h"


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

// Appends item to the list member key (created with the first item).
void Append(JsonValue& object, const char* key, JsonValue item) { Element(Member(object, key), -1) = std::move(item); }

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
    Set(json, "sdkDataFolder", folders.sdkDataFolder);
    Set(json, "usesMachineDataFolder", folders.usesMachineDataFolder);
    Set(json, "firstChoice", folders.firstChoice);
    Set(json, "writeProbeFolder", folders.writeProbeFolder);
    Set(json, "writeAccess", folders.writeAccess);
    Set(json, "writeTest", "asked without writing");
    Set(json, "sdkBinFolder", folders.sdkBinFolder);
    Set(json, "beaconBinFolder", folders.beaconBinFolder);
    return json;
}

JsonValue Slp(const SlpDiagnosis& slp) {
    JsonValue json;
    Set(json, "file", slp.reading.file);
    Set(json, "exists", slp.reading.exists);
    Set(json, "parses", slp.reading.parsed);
    Set(json, "hasProductLibraryPath", slp.reading.hasProductLibraryPath);
    Set(json, "productFolder", slp.productFolder);
    Set(json, "match", MatchWord(slp.match.kind));
    Set(json, "productFolderKey", slp.match.productFolderKey);
    Set(json, "zul", slp.match.productLibraryText);
    Set(json, "productLibraryPath", slp.match.productLibraryPath);
    return json;
}

JsonValue CandidateJson(const Candidate& candidate, const Candidate& winner) {
    JsonValue json;
    Set(json, "path", candidate.path);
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
    Set(json, "folder", probe.folder);
    Set(json, "source", SourceWord(probe.source));
    Set(json, "outcome", ProbeWord(probe.outcome));
    Member(json, "tried") = JsonValue();
    for (const std::wstring& path : probe.pathsTried) {
        Append(json, "tried", JsonValue::FromText(WideToUtf8(path).c_str()));
    }
    return json;
}

JsonValue BinCopyJson(const LibraryDiagnosis& library) {
    const BinCopyDecision& decision = library.binCopy;
    JsonValue json;
    Set(json, "binCopy", decision.binCopy);
    Set(json, "chosenCopy", decision.chosenCopy);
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

JsonValue MirrorJson(const MirrorDiagnosis& mirror) {
    const SdkConfigurationMirrorPlan& plan = mirror.plan;
    JsonValue json;
    Set(json, "shipped", plan.source);
    Set(json, "shippedExists", plan.sourceExists);
    Set(json, "mirror", plan.target);
    Set(json, "mirrorExists", plan.targetExists);
    Set(json, "equal", plan.equal);
    Set(json, "action", MirrorActionWord(plan.action));
    Set(json, "reloadRequest", plan.reloadRequest);
    Member(json, "candidates") = JsonValue();
    if (const Candidate* winner = Winner(mirror.candidates)) {
        for (auto it = mirror.candidates.entries.rbegin(); it != mirror.candidates.entries.rend(); ++it) {
            Append(json, "candidates", CandidateJson(*it, *winner));
        }
    }
    return json;
}

JsonValue LibraryJson(const LibraryDiagnosis& library) {
    JsonValue json;
    Set(json, "library", library.inputs.libraryFile);
    Set(json, "found", IsFound(library));
    Member(json, "loads") = JsonValue();
    Member(json, "loadOrder") = JsonValue();
    for (const std::wstring& file : library.loadOrder) {
        Append(json, "loadOrder", JsonValue::FromText(WideToUtf8(file).c_str()));
    }
    if (IsFound(library)) {
        Set(json, "loads", library.loadOrder.front());
    }
    Set(json, "sdkBinFolder", library.sdkBinFolder);
    Set(json, "sdkDataFolder", library.sdkDataFolder);
    Set(json, "productLibraryPath", library.inputs.productLibraryPath);
    Set(json, "relative", library.candidates.relative);
    Set(json, "chosenFolder", library.chosenFolder);
    Set(json, "chosenFolderExists", library.chosenFolderExists);
    Member(json, "candidates") = JsonValue();
    if (const Candidate* winner = Winner(library.candidates)) {
        for (auto it = library.candidates.entries.rbegin(); it != library.candidates.entries.rend(); ++it) {
            Append(json, "candidates", CandidateJson(*it, *winner));
        }
    }
    for (const CandidateProbe& probe : library.candidates.probes) {
        Append(json, "probes", ProbeJson(probe));
    }
    Member(json, "binCopy") = BinCopyJson(library);
    return json;
}

}  // namespace

JsonValue DiagnosisJson(const Diagnosis& diagnosis) {
    JsonValue json;
    Member(json, "subject") = Subject(diagnosis.subject);
    Member(json, "folders") = Folders(diagnosis.folders);
    Member(json, "slp") = Slp(diagnosis.slp);
    Member(json, "libraries") = JsonValue();
    for (const LibraryDiagnosis& library : diagnosis.libraries) {
        JsonValue item = LibraryJson(library);
        if (library.kind == SdkLibraryKind::Core) {
            Member(item, "environmentFile") = MirrorJson(diagnosis.mirror);
        }
        Append(json, "libraries", std::move(item));
    }
    SetNumber(json, "exitStatus", ExitStatusOf(diagnosis));
    return json;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
