#include "base/windows_first.h"

#include "step_recording.h"

#include "answer_code.h"

#include "mor/framework_standin.h"

#include <string>

namespace MOR::Host {

namespace {

using rapidjson::Value;

Value CallToJson(const MorStandInConnectorCall& call, ObjectNames& names, Allocator& allocator) {
    Value out(rapidjson::kObjectType);
    out.AddMember("call", Value(rapidjson::StringRef(MorStandInConnectorCallName(call.kind))), allocator);
    switch (call.kind) {
        case MorStandInInitialize:
            out.AddMember("flag", call.flag, allocator);
            out.AddMember("first", TextToJson(call.first, allocator), allocator);
            out.AddMember("second", TextToJson(call.second, allocator), allocator);
            out.AddMember("factory", StringToJson(names.NameOf(call.factory, kFactoryKind), allocator), allocator);
            out.AddMember("sessionManager", StringToJson(names.NameOf(call.sessionManager, kSessionManagerKind), allocator),
                          allocator);
            out.AddMember("status", call.status, allocator);
            break;
        case MorStandInIsInProcess:
            out.AddMember("result", call.status != 0, allocator);
            break;
        case MorStandInHostZULSessionId:
        case MorStandInHostProductId:
        case MorStandInZULSessionIdForMOR:
            out.AddMember("result", TextToJson(call.text, allocator), allocator);
            break;
        case MorStandInUnInitialize:
            break;
    }
    return out;
}

void CopyMember(const SdkArrival& arrival, const char* name, Value& out, Allocator& allocator) {
    const auto it = arrival.record.FindMember(name);
    if (it != arrival.record.MemberEnd()) {
        out.AddMember(Value(name, allocator), Value(it->value, allocator), allocator);
    }
}

void AddText(const SdkArrival& arrival, const char* name, Value& out, Allocator& allocator) {
    const Text text = arrival.CarriedText(name);
    out.AddMember(Value(name, allocator), TextToJson(text.CStr(), allocator), allocator);
}

void Increment(Value& counts, const std::string& name, Allocator& allocator) {
    const auto it = counts.FindMember(name.c_str());
    if (it == counts.MemberEnd()) {
        counts.AddMember(StringToJson(name, allocator), Value(1), allocator);
    } else {
        it->value.SetInt(it->value.GetInt() + 1);
    }
}

}  // namespace

Value ConnectorCallsSince(std::size_t from, ObjectNames& names, Allocator& allocator) {
    Value calls(rapidjson::kArrayType);
    MorStandInConnectorCall call{};
    for (std::size_t i = from; MorStandInGetConnectorCall(i, &call); ++i) {
        calls.PushBack(CallToJson(call, names, allocator), allocator);
    }
    return calls;
}

Value SdkArrivalToJson(const SdkArrival& arrival, Allocator& allocator) {
    Value out(rapidjson::kObjectType);
    out.AddMember("library", StringToJson(arrival.Library(), allocator), allocator);
    const std::string call = arrival.Call();
    out.AddMember("call", StringToJson(call, allocator), allocator);
    if (call == "attach") {
        CopyMember(arrival, "path", out, allocator);
    } else if (call == "InitializeEx") {
        AddText(arrival, "argument", out, allocator);
    } else if (call == "ProcessMessage") {
        AddText(arrival, "command", out, allocator);
        AddText(arrival, "request", out, allocator);
        // Journals of stand-ins that do not record the answer have none to show.
        if (arrival.record.HasMember("answer")) {
            const Text answer = arrival.CarriedText("answer");
            out.AddMember("answer", TextToJson(answer.CStr(), allocator), allocator);
            out.AddMember("returnCode", ReturnCodeOfAnswer(answer), allocator);
        }
    } else if (call == "FreeMessage") {
        CopyMember(arrival, "pointerNull", out, allocator);
        CopyMember(arrival, "known", out, allocator);
    } else if (call == "detach") {
        CopyMember(arrival, "processExit", out, allocator);
    } else if (call == "scriptError") {
        CopyMember(arrival, "message", out, allocator);
        CopyMember(arrival, "offset", out, allocator);
    }
    if (const auto late = arrival.record.FindMember("afterDetach");
        late != arrival.record.MemberEnd() && late->value.IsBool() && late->value.GetBool()) {
        out.AddMember("afterDetach", true, allocator);
    }
    return out;
}

void CountSdkArrivals(const std::vector<SdkArrival>& arrivals, Value& calls, Value& commands, Allocator& allocator) {
    for (const SdkArrival& arrival : arrivals) {
        const std::string call = arrival.Call();
        Increment(calls, arrival.Library() + "." + call, allocator);
        if (call == "ProcessMessage") {
            const Text command = arrival.CarriedText("command");
            Increment(commands, command.null ? std::string("(null)") : command.bytes, allocator);
        }
    }
}

}  // namespace MOR::Host
