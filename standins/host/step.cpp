#include "base/windows_first.h"

#include "step.h"

#include <utility>

namespace MOR::Host {

namespace {

using rapidjson::Value;

std::string Quoted(const char* name) { return std::string("\"") + name + "\""; }

// {thread} and {run} replaced by the scope's values; false for any other placeholder.
[[nodiscard]] bool Format(const std::string& pattern, const Scope& scope, std::string& out, std::string& error) {
    out.clear();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '{') {
            out.push_back(pattern[i]);
            continue;
        }
        const size_t end = pattern.find('}', i);
        const std::string name = end == std::string::npos ? std::string() : pattern.substr(i + 1, end - i - 1);
        if (name == "thread") {
            out += std::to_string(scope.thread);
        } else if (name == "run") {
            out += std::to_string(scope.run);
        } else {
            error = "a format knows only {thread} and {run}";
            return false;
        }
        i = end;
    }
    return true;
}

}  // namespace

bool Step::Fail(std::string message) {
    if (error.empty()) {
        error = std::move(message);
    }
    return false;
}

const Value* Step::Member(const char* name) const {
    if (!definition.IsObject()) return nullptr;
    const auto it = definition.FindMember(name);
    return it == definition.MemberEnd() ? nullptr : &it->value;
}

void Step::Arg(const char* name, Value value) { args.AddMember(Value(name, allocator), value, allocator); }
void Step::Result(const char* name, Value value) { result.AddMember(Value(name, allocator), value, allocator); }

bool Step::ExpandText(const Value& value, Text& out, bool& handled) {
    handled = false;
    if (!value.IsObject() || value.MemberCount() != 1) return true;
    if (const auto format = value.FindMember("format"); format != value.MemberEnd()) {
        handled = true;
        std::string problem;
        if (!format->value.IsString()) return Fail("\"format\" must be a string");
        out = Text();
        const std::string pattern(format->value.GetString(), format->value.GetStringLength());
        if (!Format(pattern, scope, out.bytes, problem)) return Fail(problem);
        if (out.bytes.find('\0') != std::string::npos) return Fail("a text cannot hold a NUL");
        return true;
    }
    if (const auto session = value.FindMember("session"); session != value.MemberEnd()) {
        handled = true;
        if (!session->value.IsString()) return Fail("\"session\" must name a kept session id");
        const auto it = scope.sessions.find(session->value.GetString());
        if (it == scope.sessions.end()) {
            return Fail("no session id is kept under \"" + std::string(session->value.GetString()) + "\"");
        }
        out = it->second;
        return true;
    }
    return true;
}

bool Step::TextArg(const char* name, Text& out, const Text* fallback) {
    const Value* value = Member(name);
    bool handled = false;
    if (value == nullptr) {
        if (fallback == nullptr) return Fail(Quoted(name) + " is missing");
        out = *fallback;
    } else if (!ExpandText(*value, out, handled)) {
        return false;
    } else if (std::string problem; !handled && !ParseText(*value, out, problem)) {
        return Fail(Quoted(name) + ": " + problem);
    }
    Arg(name, TextToJson(out.CStr(), allocator));
    return true;
}

bool Step::WideArg(const Value& value, WideText& out) {
    Text narrow;
    bool handled = false;
    if (!ExpandText(value, narrow, handled)) return false;
    std::string problem;
    if (handled && narrow.null) {
        out = WideText{true, {}};
        return true;
    }
    if (handled) {
        // Through ParseWideText's string form, which converts the UTF-8.
        const Value asString(rapidjson::StringRef(narrow.bytes.c_str(), narrow.bytes.size()));
        if (!ParseWideText(asString, out, problem)) return Fail(problem);
        return true;
    }
    if (!ParseWideText(value, out, problem)) return Fail(problem);
    return true;
}

bool Step::NameArg(const char* name, std::string& out) {
    const Value* value = Member(name);
    if (value == nullptr || !value->IsString() || value->GetStringLength() == 0) {
        return Fail(Quoted(name) + " must be a non-empty name");
    }
    out = value->GetString();
    Arg(name, StringToJson(out, allocator));
    return true;
}

bool Step::OptionalName(const char* name, std::string& out) { return Member(name) == nullptr || NameArg(name, out); }

bool Step::BoolArg(const char* name, bool& out, bool fallback) {
    const Value* value = Member(name);
    if (value != nullptr && !value->IsBool()) return Fail(Quoted(name) + " must be true or false");
    out = value != nullptr ? value->GetBool() : fallback;
    Arg(name, Value(out));
    return true;
}

bool Step::FlagArg(const char* name, bool& out) {
    out = false;
    return Member(name) == nullptr || BoolArg(name, out, false);
}

bool Step::IntArg(const char* name, int& out, int fallback, int low, int high) {
    const Value* value = Member(name);
    if (value != nullptr && (!value->IsInt() || value->GetInt() < low || value->GetInt() > high)) {
        return Fail(Quoted(name) + " must be a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high));
    }
    out = value != nullptr ? value->GetInt() : fallback;
    Arg(name, Value(out));
    return true;
}

MorStandInListener* Step::Listener(const std::string& name) {
    const auto it = scope.listeners.find(name);
    if (it == scope.listeners.end()) {
        Fail("no listener is kept under \"" + name + "\"");
        return nullptr;
    }
    if (it->second.pointer == nullptr) {
        Fail("the listener kept under \"" + name + "\" was released");
        return nullptr;
    }
    return it->second.pointer;
}

}  // namespace MOR::Host
