#include "base/windows_first.h"

#include "expectations.h"

#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace MOR::Host {

namespace {

using rapidjson::Value;

std::string Shorten(const std::string& text) {
    constexpr size_t kShown = 160;
    return text.size() <= kShown ? text : text.substr(0, kShown) + "...";
}

// Where two texts part, by line: "line 3 is `a`, expected `b`".
std::string FirstDifference(const std::string& wanted, const std::string& got) {
    size_t line = 1;
    size_t start = 0;
    for (;;) {
        const size_t wantedEnd = std::min(wanted.find('\n', start), wanted.size());
        const size_t gotEnd = std::min(got.find('\n', start), got.size());
        const std::string wantedLine = start <= wanted.size() ? wanted.substr(start, wantedEnd - start) : "";
        const std::string gotLine = start <= got.size() ? got.substr(start, gotEnd - start) : "";
        if (wantedLine != gotLine || wantedEnd != gotEnd) {
            return "line " + std::to_string(line) + " is `" + Shorten(gotLine) + "`, expected `" +
                   Shorten(wantedLine) + "`";
        }
        if (wantedEnd >= wanted.size() || gotEnd >= got.size()) {
            return wanted.size() < got.size() ? "the request goes on after line " + std::to_string(line)
                                              : "the request ends after line " + std::to_string(line);
        }
        start = wantedEnd + 1;
        ++line;
    }
}

// A request text as expected: a text, or lines joined with "\n".
[[nodiscard]] bool ExpectedRequest(const Value& wanted, Text& out, std::string& problem) {
    if (!wanted.IsArray()) return ParseText(wanted, out, problem);
    out = Text();
    for (rapidjson::SizeType i = 0; i < wanted.Size(); ++i) {
        if (!wanted[i].IsString()) {
            problem = "the lines of a request are strings";
            return false;
        }
        if (i != 0) out.bytes.push_back('\n');
        out.bytes.append(wanted[i].GetString(), wanted[i].GetStringLength());
    }
    return true;
}

// The request of a ProcessMessage arrival as a complete JSON object of
// well-formed UTF-8, or false with the reason.
[[nodiscard]] bool ParsedRequest(const SdkArrival& arrival, rapidjson::Document& out, std::string& problem) {
    bool wellFormed = true;
    const Text request = arrival.CarriedText("request", &wellFormed);
    if (request.null) {
        problem = "the request was a null pointer";
        return false;
    }
    if (!wellFormed) {
        problem = "the request is not well-formed UTF-8";
        return false;
    }
    out.Parse<rapidjson::kParseValidateEncodingFlag>(request.bytes.c_str(), request.bytes.size());
    if (out.HasParseError() || !out.IsObject()) {
        problem = "the request is not one complete JSON object: " + Shorten(request.bytes);
        return false;
    }
    return true;
}

[[nodiscard]] bool CheckMembers(const Value& wanted, const rapidjson::Document& request, std::string& problem) {
    if (const auto members = wanted.FindMember("members"); members != wanted.MemberEnd()) {
        if (!members->value.IsObject()) {
            problem = "\"members\" must be an object";
            return false;
        }
        for (const auto& member : members->value.GetObject()) {
            const auto got = request.FindMember(member.name);
            if (got == request.MemberEnd()) {
                problem = "the request has no member \"" + std::string(member.name.GetString()) + "\"";
                return false;
            }
            if (got->value != member.value) {
                problem = "the request's \"" + std::string(member.name.GetString()) + "\" differs";
                return false;
            }
        }
    }
    if (const auto absent = wanted.FindMember("absent"); absent != wanted.MemberEnd()) {
        if (!absent->value.IsArray()) {
            problem = "\"absent\" must be an array of names";
            return false;
        }
        for (const Value& name : absent->value.GetArray()) {
            if (!name.IsString()) {
                problem = "\"absent\" must be an array of names";
                return false;
            }
            if (request.HasMember(name)) {
                problem = "the request has the member \"" + std::string(name.GetString()) + "\"";
                return false;
            }
        }
    }
    return true;
}

[[nodiscard]] bool SameText(const Value& wanted, const Text& got, const char* what, std::string& problem) {
    Text text;
    if (!ParseText(wanted, text, problem)) return false;
    if (text.null != got.null || text.bytes != got.bytes) {
        problem = std::string("the ") + what + " differs: " + (got.null ? "null" : Shorten(got.bytes));
        return false;
    }
    return true;
}

// One expected ProcessMessage call against one arrival.
[[nodiscard]] bool CheckMessage(const Value& wanted, const SdkArrival& arrival, std::string& problem) {
    if (!wanted.IsObject()) {
        problem = "each expected message is an object";
        return false;
    }
    if (const auto library = wanted.FindMember("library"); library != wanted.MemberEnd()) {
        if (!library->value.IsString() || arrival.Library() != library->value.GetString()) {
            problem = "it reached " + arrival.Library();
            return false;
        }
    }
    if (const auto command = wanted.FindMember("command"); command != wanted.MemberEnd()) {
        if (!SameText(command->value, arrival.CarriedText("command"), "command", problem)) return false;
    }
    if (const auto request = wanted.FindMember("request"); request != wanted.MemberEnd()) {
        Text text;
        if (!ExpectedRequest(request->value, text, problem)) return false;
        const Text got = arrival.CarriedText("request");
        if (text.null != got.null || text.bytes != got.bytes) {
            problem = got.null || text.null ? std::string("the request text differs: one of them is null")
                                            : "the request text differs: " + FirstDifference(text.bytes, got.bytes);
            return false;
        }
    }
    if (wanted.HasMember("members") || wanted.HasMember("absent")) {
        rapidjson::Document parsed;
        if (!ParsedRequest(arrival, parsed, problem) || !CheckMembers(wanted, parsed, problem)) return false;
    }
    return true;
}

std::vector<const SdkArrival*> Messages(const std::vector<SdkArrival>& arrivals) {
    std::vector<const SdkArrival*> messages;
    for (const SdkArrival& arrival : arrivals) {
        if (arrival.Call() == "ProcessMessage") messages.push_back(&arrival);
    }
    return messages;
}

void CheckSdkCalls(Step& step, const Value& wanted, const std::vector<SdkArrival>& arrivals) {
    bool same = wanted.IsArray() && wanted.Size() == arrivals.size();
    for (rapidjson::SizeType i = 0; same && i < wanted.Size(); ++i) {
        same = wanted[i].IsString() && arrivals[i].Library() + "." + arrivals[i].Call() == wanted[i].GetString();
    }
    if (!same) step.Fail("the calls that reached the SDK libraries differ from \"expect.sdkCalls\"");
}

void CheckSdkMessages(Step& step, const Value& wanted, const std::vector<SdkArrival>& arrivals) {
    const std::vector<const SdkArrival*> messages = Messages(arrivals);
    if (!wanted.IsArray()) {
        step.Fail("\"expect.sdk\" must be an array of messages");
        return;
    }
    if (wanted.Size() != messages.size()) {
        step.Fail("the SDK received " + std::to_string(messages.size()) + " messages, \"expect.sdk\" lists " +
                  std::to_string(wanted.Size()));
        return;
    }
    for (rapidjson::SizeType i = 0; i < wanted.Size(); ++i) {
        std::string problem;
        if (!CheckMessage(wanted[i], *messages[i], problem)) {
            step.Fail("SDK message " + std::to_string(i + 1) + ": " + problem);
            return;
        }
    }
}

void CheckSdkEach(Step& step, const Value& wanted, const std::vector<SdkArrival>& arrivals) {
    if (!wanted.IsObject()) {
        step.Fail("\"expect.sdkEach\" must be an object");
        return;
    }
    const auto command = wanted.FindMember("command");
    const auto count = wanted.FindMember("count");
    const auto threadMember = wanted.FindMember("threadMember");
    const auto perThread = wanted.FindMember("perThread");
    std::string problem;
    std::unique_ptr<rapidjson::Pointer> pointer;
    if (threadMember != wanted.MemberEnd()) {
        if (!threadMember->value.IsString() ||
            !(pointer = std::make_unique<rapidjson::Pointer>(threadMember->value.GetString()))->IsValid()) {
            step.Fail("\"threadMember\" must be a JSON pointer");
            return;
        }
    }
    std::vector<std::pair<rapidjson::Pointer, rapidjson::Pointer>> equal;
    if (const auto pairs = wanted.FindMember("equalMembers"); pairs != wanted.MemberEnd()) {
        bool valid = pairs->value.IsArray();
        for (rapidjson::SizeType i = 0; valid && i < pairs->value.Size(); ++i) {
            const Value& pair = pairs->value[i];
            valid = pair.IsArray() && pair.Size() == 2 && pair[0].IsString() && pair[1].IsString();
            if (valid) {
                equal.emplace_back(rapidjson::Pointer(pair[0].GetString()), rapidjson::Pointer(pair[1].GetString()));
                valid = equal.back().first.IsValid() && equal.back().second.IsValid();
            }
        }
        if (!valid) {
            step.Fail("\"equalMembers\" must be an array of pairs of JSON pointers");
            return;
        }
    }
    std::vector<rapidjson::Pointer> distinct;
    if (const auto names = wanted.FindMember("distinct"); names != wanted.MemberEnd()) {
        bool valid = names->value.IsArray();
        for (rapidjson::SizeType i = 0; valid && i < names->value.Size(); ++i) {
            valid = names->value[i].IsString() && distinct.emplace_back(names->value[i].GetString()).IsValid();
        }
        if (!valid) {
            step.Fail("\"distinct\" must be an array of JSON pointers");
            return;
        }
    }
    std::set<std::string> seen;       // the distinct members' values of every message, as JSON text
    std::map<int, long long> sentBy;  // worker index -> messages
    long long selected = 0;
    for (const SdkArrival* message : Messages(arrivals)) {
        if (command != wanted.MemberEnd() &&
            !SameText(command->value, message->CarriedText("command"), "command", problem)) {
            continue;
        }
        ++selected;
        rapidjson::Document request;
        if (!ParsedRequest(*message, request, problem) || !CheckMembers(wanted, request, problem)) {
            step.Fail("SDK message " + std::to_string(selected) + " of \"expect.sdkEach\": " + problem);
            return;
        }
        for (const auto& [first, second] : equal) {
            const Value* a = first.Get(request);
            const Value* b = second.Get(request);
            if (a == nullptr || b == nullptr || *a != *b) {
                step.Fail("SDK message " + std::to_string(selected) + " of \"expect.sdkEach\": the members of " +
                          "\"equalMembers\" differ or are missing");
                return;
            }
        }
        if (!distinct.empty()) {
            rapidjson::Document values(rapidjson::kArrayType);
            for (const rapidjson::Pointer& member : distinct) {
                const Value* got = member.Get(request);
                values.PushBack(got != nullptr ? Value(*got, values.GetAllocator()) : Value(), values.GetAllocator());
            }
            rapidjson::StringBuffer text;
            rapidjson::Writer<rapidjson::StringBuffer> writer(text);
            values.Accept(writer);
            if (!seen.emplace(text.GetString(), text.GetSize()).second) {
                step.Fail("SDK message " + std::to_string(selected) + " repeats the \"distinct\" members " +
                          Shorten(text.GetString()));
                return;
            }
        }
        if (pointer == nullptr && perThread == wanted.MemberEnd()) continue;
        const auto worker = step.workers.find(message->Thread());
        if (worker == step.workers.end()) {
            step.Fail("SDK message " + std::to_string(selected) + " came from a thread that is no worker of the block");
            return;
        }
        ++sentBy[worker->second];
        if (pointer != nullptr) {
            const Value* got = pointer->Get(request);
            if (got == nullptr || !got->IsString() || got->GetString() != std::to_string(worker->second)) {
                step.Fail("SDK message " + std::to_string(selected) + " does not carry its worker's index " +
                          std::to_string(worker->second) + " at " + threadMember->value.GetString());
                return;
            }
        }
    }
    if (count != wanted.MemberEnd() && !(count->value.IsInt64() && count->value.GetInt64() == selected)) {
        step.Fail("\"expect.sdkEach\" counted " + std::to_string(selected) + " messages");
        return;
    }
    if (perThread != wanted.MemberEnd()) {
        for (const auto& [thread, index] : step.workers) {
            const long long got = sentBy[index];
            if (!perThread->value.IsInt64() || perThread->value.GetInt64() != got) {
                step.Fail("worker " + std::to_string(index) + " sent " + std::to_string(got) + " of the messages");
                return;
            }
        }
    }
}

void CheckResultMember(Step& step, const std::string& what, const Value& wanted) {
    const auto got = step.result.FindMember(what.c_str());
    Value wantedForm;
    if (what == "sessionId") {
        Text text;
        std::string problem;
        if (!ParseText(wanted, text, problem)) {
            step.Fail("\"expect.sessionId\": " + problem);
            return;
        }
        wantedForm = TextToJson(text.CStr(), step.allocator);
    } else {
        wantedForm.CopyFrom(wanted, step.allocator);
    }
    if (got == step.result.MemberEnd() || got->value != wantedForm) {
        step.Fail("\"" + what + "\" is not the expected value");
    }
}

// "fails" and "error" judge the step's own outcome, before other expectations add failures of theirs.
void CheckOutcome(Step& step, const Value& expect) {
    const auto fails = expect.FindMember("fails");
    const auto error = expect.FindMember("error");
    if (fails == expect.MemberEnd() && error == expect.MemberEnd()) return;
    if (fails != expect.MemberEnd() && !fails->value.IsBool()) {
        step.error.clear();
        step.Fail("\"expect.fails\" must be true or false");
        return;
    }
    const bool mustFail = error != expect.MemberEnd() || fails->value.GetBool();
    if (!mustFail) return;
    if (step.error.empty()) {
        step.Fail("the step was expected to fail");
        return;
    }
    if (error != expect.MemberEnd() && !(error->value.IsString() && step.error == error->value.GetString())) {
        step.error = "the step failed otherwise than expected: " + step.error;
        return;
    }
    step.Result("expectedError", StringToJson(step.error, step.allocator));
    step.error.clear();
}

}  // namespace

void CheckExpectations(Step& step, const Value& framework, const std::vector<SdkArrival>& arrivals) {
    const Value* expect = step.Member("expect");
    if (expect == nullptr) return;
    if (!expect->IsObject()) {
        step.Fail("\"expect\" must be an object");
        return;
    }
    CheckOutcome(step, *expect);
    for (const auto& member : expect->GetObject()) {
        const std::string what = member.name.GetString();
        const Value& wanted = member.value;
        if (what == "fails" || what == "error") continue;
        const bool attributed = what == "framework" || what.rfind("sdk", 0) == 0;
        if (attributed && !step.detail) {
            step.Fail("\"expect." + what + "\" cannot be attributed to a step inside a repeat block");
        } else if (what == "framework") {
            bool same = wanted.IsArray() && wanted.Size() == framework.Size();
            for (rapidjson::SizeType i = 0; same && i < wanted.Size(); ++i) {
                same = wanted[i].IsString() && wanted[i] == framework[i]["call"];
            }
            if (!same) step.Fail("the connector calls differ from \"expect.framework\"");
        } else if (what == "sdkCalls") {
            CheckSdkCalls(step, wanted, arrivals);
        } else if (what == "sdk") {
            CheckSdkMessages(step, wanted, arrivals);
        } else if (what == "sdkEach") {
            CheckSdkEach(step, wanted, arrivals);
        } else {
            CheckResultMember(step, what, wanted);
        }
    }
}

}  // namespace MOR::Host
