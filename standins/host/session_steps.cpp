#include "base/windows_first.h"

#include "step_handlers.h"

#include "answer_code.h"

#include "mor/framework_standin.h"

#include <rapidjson/document.h>

namespace MOR::Host {

namespace {

void KeepText(void* context, const char* text) {
    Text& kept = *static_cast<Text*>(context);
    kept.null = text == nullptr;
    kept.bytes = text != nullptr ? text : "";
}

constexpr char kNoSessionId[] = "the session manager returned no session id";
constexpr size_t kShownAnswer = 200;

// The answer as the message shows it: in backquotes, cut when long, on one
// line; ill-formed UTF-8 as the journal's well-formed form of it.
std::string ShownAnswer(const SdkArrival& arrival) {
    const auto member = arrival.record.FindMember("answer");
    if (member == arrival.record.MemberEnd() || !member->value.IsString()) return "a null pointer";
    const std::string text(member->value.GetString(), member->value.GetStringLength());
    std::string shown = text.size() <= kShownAnswer ? text : text.substr(0, kShownAnswer) + "...";
    for (char& c : shown) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    return "`" + shown + "`" + (arrival.record.HasMember("answerHex") ? " (not well-formed UTF-8)" : "");
}

// Whether the answer holds a "session_id" that is a non-empty string.
bool HoldsSessionId(const Text& answer) {
    if (answer.null) return false;
    rapidjson::Document parsed;
    parsed.Parse(answer.bytes.c_str(), answer.bytes.size());
    if (parsed.HasParseError() || !parsed.IsObject()) return false;
    const auto id = parsed.FindMember("session_id");
    return id != parsed.MemberEnd() && id->value.IsString() && id->value.GetStringLength() != 0;
}

// How to ask the doctor which SDK library the plug-in would load.
constexpr char kDoctorHint[] =
    "; ask zul-doctor which ZulSDKCore.dll the plug-in would load, and why: ./run doctor for the demo's installation, "
    "or zul-doctor.exe <plug-in dll> <host exe>";

// Why StartSession gave no id, from what reached the SDK libraries during the step.
std::string NoSessionIdReason(Step& step) {
    if (!step.detail) return "";
    step.host.CollectSdkArrivals(step);
    const SdkArrival* initialize = nullptr;
    const SdkArrival* loaded = nullptr;
    bool released = false;
    for (const SdkArrival& arrival : step.arrivals) {
        const std::string call = arrival.Call();
        if (call == "ProcessMessage" && arrival.CarriedText("command").bytes == "Initialize") initialize = &arrival;
        if (call == "attach") loaded = &arrival;
        if (call == "detach" && loaded != nullptr) released = true;
    }
    if (initialize != nullptr) {
        const std::string library = initialize->Library();
        if (!initialize->record.HasMember("answer")) return ": " + library + " received \"Initialize\"";
        const Text answer = initialize->CarriedText("answer");
        const int code = ReturnCodeOfAnswer(answer);
        std::string reason = ": " + library + " answered \"Initialize\" with " + ShownAnswer(*initialize) +
                             ", which the plug-in reads as return code " + std::to_string(code);
        if (code == 0 && !HoldsSessionId(answer)) reason += ", without a \"session_id\" text";
        return reason;
    }
    if (loaded != nullptr) {
        return ": no SDK library answered \"Initialize\": " + loaded->Library() + " was loaded" +
               (released ? " and released again before any command reached it" : " but received no command");
    }
    return std::string(": no SDK library answered \"Initialize\", none was called during the step") + kDoctorHint;
}

}  // namespace

void RunStartSession(Step& step) {
    std::string keep;
    if (!step.OptionalName("keep", keep)) return;
    Text id;
    if (!MorStandInStartSession(&KeepText, &id)) {
        step.Fail("no session manager is registered with the connector");
        return;
    }
    step.Result("sessionId", TextToJson(id.CStr(), step.allocator));
    if (id.null || id.bytes.empty()) {
        step.Fail(kNoSessionId + NoSessionIdReason(step));
        return;
    }
    if (!keep.empty()) {
        step.scope.sessions[keep] = id;
    }
}

void RunEndSession(Step& step) {
    Text id;
    if (step.Member("session") != nullptr) {
        std::string name;
        if (!step.NameArg("session", name)) return;
        const auto it = step.scope.sessions.find(name);
        if (it == step.scope.sessions.end()) {
            step.Fail("no session id is kept under \"" + name + "\"");
            return;
        }
        id = it->second;
    } else if (!step.TextArg("id", id, nullptr)) {
        return;
    }
    if (!MorStandInEndSession(id.CStr())) {
        step.Fail("no session manager is registered with the connector");
    }
}

}  // namespace MOR::Host
