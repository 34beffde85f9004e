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

// A JSON value as compact text, cut when long.
std::string Shown(const Value& value) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    value.Accept(writer);
    return Shorten(std::string(text.GetString(), text.GetSize()));
}

std::string Listed(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i != 0 ? ", " : "") + items[i];
    return Shorten(out + "]");
}

// Where two lists of names part, then both lists: "call 2 is A, expected B;
// expected [...], arrived [...]". Empty when they are the same.
std::string ListDifference(const char* item, const std::vector<std::string>& wanted,
                           const std::vector<std::string>& got) {
    size_t i = 0;
    while (i < wanted.size() && i < got.size() && wanted[i] == got[i]) ++i;
    if (i == wanted.size() && i == got.size()) return "";
    const std::string at = std::string(item) + " " + std::to_string(i + 1);
    std::string first;
    if (i < wanted.size() && i < got.size()) {
        first = at + " is " + got[i] + ", expected " + wanted[i];
    } else if (i < wanted.size()) {
        first = at + " (" + wanted[i] + ") did not come";
    } else {
        first = at + " (" + got[i] + ") was not expected";
    }
    return first + "; expected " + Listed(wanted) + ", arrived " + Listed(got);
}

// The names of an expected list: its strings as they stand, anything else as JSON.
std::vector<std::string> WantedNames(const Value& wanted) {
    std::vector<std::string> names;
    for (const Value& name : wanted.GetArray()) names.push_back(name.IsString() ? name.GetString() : Shown(name));
    return names;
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
                problem = "the request has no member \"" + std::string(member.name.GetString()) + "\", expected " +
                          Shown(member.value);
                return false;
            }
            if (got->value != member.value) {
                problem = "the request's \"" + std::string(member.name.GetString()) + "\" is " + Shown(got->value) +
                          ", expected " + Shown(member.value);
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
            if (const auto got = request.FindMember(name); got != request.MemberEnd()) {
                problem = "the request has the member \"" + std::string(name.GetString()) + "\" (" +
                          Shown(got->value) + "), expected none";
                return false;
            }
        }
    }
    return true;
}

// A text as messages show it: quoted, or null.
std::string Quoted(const Text& text) { return text.null ? "null" : "\"" + Shorten(text.bytes) + "\""; }

[[nodiscard]] bool SameText(const Value& wanted, const Text& got, const char* what, std::string& problem) {
    Text text;
    if (!ParseText(wanted, text, problem)) return false;
    if (text.null != got.null || text.bytes != got.bytes) {
        problem = std::string("the ") + what + " is " + Quoted(got) + ", expected " + Quoted(text);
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
            problem = "it reached " + arrival.Library() + ", expected " +
                      (library->value.IsString() ? library->value.GetString() : Shown(library->value));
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
            problem = got.null || text.null
                          ? "the request text is " + Quoted(got) + ", expected " + Quoted(text)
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

// A ProcessMessage arrival in short: "\"TrackEvent\" to ZulSDKCore".
std::string MessageInShort(const SdkArrival& arrival) {
    return Quoted(arrival.CarriedText("command")) + " to " + arrival.Library();
}

std::string CheckSdkCalls(const Value& wanted, const std::vector<SdkArrival>& arrivals) {
    if (!wanted.IsArray()) return "\"expect.sdkCalls\" must be an array of \"library.call\" names";
    std::vector<std::string> got;
    for (const SdkArrival& arrival : arrivals) got.push_back(arrival.Library() + "." + arrival.Call());
    const std::string difference = ListDifference("call", WantedNames(wanted), got);
    return difference.empty() ? "" : "the calls that reached the SDK libraries differ from \"expect.sdkCalls\": " + difference;
}

// The first message that differs comes first; then, when the lists differ in
// length, the message beyond the shorter one; then both lists in short.
std::string CheckSdkMessages(const Value& wanted, const std::vector<SdkArrival>& arrivals) {
    if (!wanted.IsArray()) return "\"expect.sdk\" must be an array of messages";
    const std::vector<const SdkArrival*> messages = Messages(arrivals);
    std::vector<std::string> got;
    for (const SdkArrival* message : messages) got.push_back(MessageInShort(*message));
    const std::string lists = "; expected " + Shown(wanted) + ", arrived " + Listed(got);
    const size_t common = std::min<size_t>(wanted.Size(), messages.size());
    for (rapidjson::SizeType i = 0; i < common; ++i) {
        std::string problem;
        if (!CheckMessage(wanted[i], *messages[i], problem)) {
            return "SDK message " + std::to_string(i + 1) + " (" + got[i] + "): " + problem + lists;
        }
    }
    if (wanted.Size() > messages.size()) {
        return "SDK message " + std::to_string(common + 1) + " did not come: the SDK received " +
               std::to_string(messages.size()) + ", \"expect.sdk\" lists " + std::to_string(wanted.Size()) + lists;
    }
    if (messages.size() > wanted.Size()) {
        return "SDK message " + std::to_string(common + 1) + " (" + got[common] + ") was not expected: the SDK received " +
               std::to_string(messages.size()) + ", \"expect.sdk\" lists " + std::to_string(wanted.Size()) + lists;
    }
    return "";
}

std::string CheckSdkEach(const Step& step, const Value& wanted, const std::vector<SdkArrival>& arrivals) {
    if (!wanted.IsObject()) {
        return "\"expect.sdkEach\" must be an object";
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
            return "\"threadMember\" must be a JSON pointer";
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
            return "\"equalMembers\" must be an array of pairs of JSON pointers";
        }
    }
    std::vector<rapidjson::Pointer> distinct;
    if (const auto names = wanted.FindMember("distinct"); names != wanted.MemberEnd()) {
        bool valid = names->value.IsArray();
        for (rapidjson::SizeType i = 0; valid && i < names->value.Size(); ++i) {
            valid = names->value[i].IsString() && distinct.emplace_back(names->value[i].GetString()).IsValid();
        }
        if (!valid) {
            return "\"distinct\" must be an array of JSON pointers";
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
            return "SDK message " + std::to_string(selected) + " of \"expect.sdkEach\": " + problem;
        }
        for (const auto& [first, second] : equal) {
            const Value* a = first.Get(request);
            const Value* b = second.Get(request);
            if (a == nullptr || b == nullptr || *a != *b) {
                return "SDK message " + std::to_string(selected) + " of \"expect.sdkEach\": the members of " +
                       "\"equalMembers\" differ or are missing";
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
                return "SDK message " + std::to_string(selected) + " repeats the \"distinct\" members " +
                       Shorten(text.GetString());
            }
        }
        if (pointer == nullptr && perThread == wanted.MemberEnd()) continue;
        const auto worker = step.workers.find(message->Thread());
        if (worker == step.workers.end()) {
            return "SDK message " + std::to_string(selected) + " came from a thread that is no worker of the block";
        }
        ++sentBy[worker->second];
        if (pointer != nullptr) {
            const Value* got = pointer->Get(request);
            if (got == nullptr || !got->IsString() || got->GetString() != std::to_string(worker->second)) {
                return "SDK message " + std::to_string(selected) + " does not carry its worker's index " +
                       std::to_string(worker->second) + " at " + threadMember->value.GetString();
            }
        }
    }
    if (count != wanted.MemberEnd() && !(count->value.IsInt64() && count->value.GetInt64() == selected)) {
        return "\"expect.sdkEach\" counted " + std::to_string(selected) + " messages, expected " + Shown(count->value);
    }
    if (perThread != wanted.MemberEnd()) {
        for (const auto& [thread, index] : step.workers) {
            const long long got = sentBy[index];
            if (!perThread->value.IsInt64() || perThread->value.GetInt64() != got) {
                return "worker " + std::to_string(index) + " sent " + std::to_string(got) + " of the messages, expected " +
                       Shown(perThread->value);
            }
        }
    }
    return "";
}

std::string CheckResultMember(Step& step, const std::string& what, const Value& wanted) {
    const auto got = step.result.FindMember(what.c_str());
    Value wantedForm;
    if (what == "sessionId") {
        Text text;
        std::string problem;
        if (!ParseText(wanted, text, problem)) return "\"expect.sessionId\": " + problem;
        wantedForm = TextToJson(text.CStr(), step.allocator);
    } else {
        wantedForm.CopyFrom(wanted, step.allocator);
    }
    if (got == step.result.MemberEnd()) return "the result has no \"" + what + "\", expected " + Shown(wantedForm);
    if (got->value != wantedForm) return "\"" + what + "\" is " + Shown(got->value) + ", expected " + Shown(wantedForm);
    return "";
}

std::string CheckFramework(const Value& wanted, const Value& framework) {
    if (!wanted.IsArray()) return "\"expect.framework\" must be an array of connector call names";
    std::vector<std::string> got;
    for (const Value& call : framework.GetArray()) got.push_back(call["call"].GetString());
    const std::string difference = ListDifference("call", WantedNames(wanted), got);
    return difference.empty() ? "" : "the connector calls differ from \"expect.framework\": " + difference;
}

// Records one checked expectation in step.checks; an unmet one (problem not
// empty) fails the step.
void Record(Step& step, const std::string& what, const Value& wanted, const std::string& problem) {
    Value check(rapidjson::kObjectType);
    check.AddMember("expectation", StringToJson(what, step.allocator), step.allocator);
    check.AddMember("expected", Value(wanted, step.allocator), step.allocator);
    check.AddMember("held", problem.empty(), step.allocator);
    if (!problem.empty()) {
        check.AddMember("problem", StringToJson(problem, step.allocator), step.allocator);
        step.Fail(problem);
    }
    step.checks.PushBack(check, step.allocator);
}

// "fails" and "error" judge the step's own outcome, before other expectations add failures of theirs.
void CheckOutcome(Step& step, const Value& expect) {
    const auto fails = expect.FindMember("fails");
    const auto error = expect.FindMember("error");
    if (fails == expect.MemberEnd() && error == expect.MemberEnd()) return;
    const char* what = error != expect.MemberEnd() ? "error" : "fails";
    const Value& wanted = error != expect.MemberEnd() ? error->value : fails->value;
    if (fails != expect.MemberEnd() && !fails->value.IsBool()) {
        step.error.clear();
        Record(step, "fails", fails->value, "\"expect.fails\" must be true or false");
        return;
    }
    const bool mustFail = error != expect.MemberEnd() || fails->value.GetBool();
    if (!mustFail) {
        Record(step, what, wanted, "");
        return;
    }
    if (step.error.empty()) {
        Record(step, what, wanted, "the step was expected to fail");
        return;
    }
    if (error != expect.MemberEnd() && !(error->value.IsString() && step.error == error->value.GetString())) {
        const std::string failure = "the step failed otherwise than expected: " + step.error;
        step.error.clear();
        Record(step, what, wanted, failure);
        return;
    }
    step.Result("expectedError", StringToJson(step.error, step.allocator));
    step.error.clear();
    Record(step, what, wanted, "");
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
        std::string problem;
        if (attributed && !step.detail) {
            problem = "\"expect." + what + "\" cannot be attributed to a step inside a repeat block";
        } else if (what == "framework") {
            problem = CheckFramework(wanted, framework);
        } else if (what == "sdkCalls") {
            problem = CheckSdkCalls(wanted, arrivals);
        } else if (what == "sdk") {
            problem = CheckSdkMessages(wanted, arrivals);
        } else if (what == "sdkEach") {
            problem = CheckSdkEach(step, wanted, arrivals);
        } else {
            problem = CheckResultMember(step, what, wanted);
        }
        Record(step, what, wanted, problem);
    }
}

}  // namespace MOR::Host
