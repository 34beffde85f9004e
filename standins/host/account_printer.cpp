#include "account_printer.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cstdio>

namespace MOR::Host {

namespace {

using rapidjson::Value;

void AppendQuoted(std::string& out, const char* text, size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    out.push_back('"');
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out.push_back(kDigits[c >> 4]);
            out.push_back(kDigits[c & 0xF]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out.push_back('"');
}

void AppendValue(std::string& out, const Value& value) {
    if (value.IsNull()) {
        out += "null";
    } else if (value.IsBool()) {
        out += value.GetBool() ? "true" : "false";
    } else if (value.IsString()) {
        AppendQuoted(out, value.GetString(), value.GetStringLength());
    } else if (value.IsInt64()) {
        out += std::to_string(value.GetInt64());
    } else if (value.IsUint64()) {
        out += std::to_string(value.GetUint64());
    } else if (value.IsNumber()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", value.GetDouble());
        out += text;
    } else if (value.IsObject() && value.MemberCount() == 1 && value.HasMember("hex")) {
        out += "hex\"";
        out += value["hex"].GetString();
        out += "\"";
    } else if (value.IsArray()) {
        out += "[";
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
            if (i != 0) out += ", ";
            AppendValue(out, value[i]);
        }
        out += "]";
    } else {
        out += "{";
        bool first = true;
        for (const auto& member : value.GetObject()) {
            if (!first) out += ", ";
            first = false;
            out += member.name.GetString();
            out += ": ";
            AppendValue(out, member.value);
        }
        out += "}";
    }
}

// "name=value name=value" of an object's members, but for those named skip and skipToo.
std::string Pairs(const Value& object, const char* separator, const char* skip = nullptr,
                  const char* skipToo = nullptr) {
    std::string out;
    for (const auto& member : object.GetObject()) {
        if ((skip != nullptr && member.name == skip) || (skipToo != nullptr && member.name == skipToo)) continue;
        if (!out.empty()) out += separator;
        out += member.name.GetString();
        out += "=";
        AppendValue(out, member.value);
    }
    return out;
}

// A request as it arrived, one line of text per line of the request, indented;
// control characters other than the line ends are shown escaped.
void AppendRequestLines(std::string& out, const Value& request) {
    if (!request.IsString()) {
        out += "        ";
        AppendValue(out, request);
        out += "\n";
        return;
    }
    static const char kDigits[] = "0123456789abcdef";
    const std::string text(request.GetString(), request.GetStringLength());
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        out += "        ";
        for (size_t i = start; i < end; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < 0x20 || c == 0x7F) {
                out += "\\x";
                out.push_back(kDigits[c >> 4]);
                out.push_back(kDigits[c & 0xF]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
        out += "\n";
        start = end + 1;
    }
}

// An answer as the library gave it, as AppendRequestLines shows a request, and
// the code the plug-in read from it. A long answer is cut: the JSON account
// and the journal hold all of it.
void AppendAnswer(std::string& out, const Value& arrival) {
    constexpr rapidjson::SizeType kShown = 4096;
    const Value& answer = arrival["answer"];
    const std::string code = arrival.HasMember("returnCode") ? std::to_string(arrival["returnCode"].GetInt()) : "?";
    if (answer.IsNull()) {
        out += "      answer: a null pointer, read as return code " + code + "\n";
        return;
    }
    out += "      answer, read as return code " + code + ":\n";
    if (answer.IsString() && answer.GetStringLength() > kShown) {
        AppendRequestLines(out, Value(rapidjson::StringRef(answer.GetString(), kShown)));
        out += "        ... (" + std::to_string(answer.GetStringLength()) + " bytes in all)\n";
        return;
    }
    AppendRequestLines(out, answer);
}

void AppendSdkArrival(std::string& out, const Value& arrival) {
    out += "    sdk: " + std::string(arrival["library"].GetString()) + " " + arrival["call"].GetString();
    if (arrival["call"] == "ProcessMessage") {
        out += "(";
        AppendValue(out, arrival["command"]);
        out += ")\n";
        AppendRequestLines(out, arrival["request"]);
        if (arrival.HasMember("answer")) AppendAnswer(out, arrival);
        return;
    }
    std::string details;
    for (const auto& member : arrival.GetObject()) {
        if (member.name == "library" || member.name == "call") continue;
        if (!details.empty()) details += ", ";
        details += member.name.GetString();
        details += "=";
        AppendValue(details, member.value);
    }
    out += "(" + details + ")\n";
}

// "expected status 1: held", or ": NOT held: <why>"; a why that is the step's
// error is left to the ERROR line.
void AppendCheck(std::string& out, const Value& check, const Value& error) {
    constexpr size_t kShown = 160;
    const std::string what = check["expectation"].GetString();
    std::string expected;
    AppendValue(expected, check["expected"]);
    if (expected.size() > kShown) expected = expected.substr(0, kShown) + "...";
    if (what == "fails") {
        out += check["expected"].IsTrue() ? "    expected the step to fail" : "    expected fails " + expected;
    } else if (what == "error") {
        out += "    expected the error " + expected;
    } else {
        out += "    expected " + what + " " + expected;
    }
    if (check["held"].GetBool()) {
        out += ": held\n";
    } else if (check["problem"] == error) {
        out += ": NOT held (the ERROR below)\n";
    } else {
        out += ": NOT held: " + std::string(check["problem"].GetString()) + "\n";
    }
}

}  // namespace

std::string AccountText(const Value& account) {
    std::string out;
    out += "scenario: " + std::string(account["scenario"].GetString()) + "\n";
    if (account.HasMember("description") && account["description"].IsString()) {
        out += "  " + std::string(account["description"].GetString()) + "\n";
    }
    out += "plug-in:  " + std::string(account["plugin"].GetString()) + "\n";
    if (account.HasMember("pluginVersion") && account["pluginVersion"].IsString()) {
        const std::string version = account["pluginVersion"].GetString();
        out += "  version " + (version.empty() ? std::string("unknown: the DLL has no version resource") : version) + "\n";
    }
    if (account.HasMember("pluginAbi") && account["pluginAbi"].IsObject()) {
        const Value& abi = account["pluginAbi"];
        out += "  speaks the " + std::string(abi["abi"].GetString()) + "; found by their exported names:\n";
        for (const Value& name : abi["exports"].GetArray()) out += "    " + std::string(name.GetString()) + "\n";
        out += "  a host needs " + std::string(abi["hostNeeds"].GetString()) + "\n";
    }
    out += "SDK journal: " + std::string(account["sdkJournal"].GetString()) + "\n";
    for (const Value& record : account["steps"].GetArray()) {
        out += "\n[" + std::to_string(record["index"].GetUint64()) + "] ";
        out += record["step"].IsString() ? record["step"].GetString() : "?";
        const std::string args = Pairs(record["args"], " ");
        if (!args.empty()) out += "  " + args;
        out += "\n";
        if (record["result"].MemberCount() != 0) out += "    -> " + Pairs(record["result"], "  ") + "\n";
        if (record.HasMember("framework")) {
            for (const Value& call : record["framework"].GetArray()) {
                out += "    framework: " + std::string(call["call"].GetString()) + "(" +
                       Pairs(call, ", ", "call", "why") + ")\n";
                if (call.HasMember("why")) out += "      why: " + std::string(call["why"].GetString()) + "\n";
            }
        }
        if (record.HasMember("sdk")) {
            for (const Value& arrival : record["sdk"].GetArray()) AppendSdkArrival(out, arrival);
        }
        if (record.HasMember("expectations")) {
            for (const Value& check : record["expectations"].GetArray()) AppendCheck(out, check, record["error"]);
        }
        if (record.HasMember("failsOnPurpose")) {
            out += "    fails on purpose: " + std::string(record["failsOnPurpose"].GetString()) + "\n";
        }
        if (!record["ok"].GetBool()) out += "    ERROR: " + std::string(record["error"].GetString()) + "\n";
    }
    out += "\n" + std::to_string(account["steps"].Size()) + " steps, " + std::to_string(account["failed"].GetInt()) +
           " failed\n";
    return out;
}

std::string AccountJson(const Value& account) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    account.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

}  // namespace MOR::Host
