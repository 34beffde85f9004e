// A process of its own for the commands that go through the library
// registry, whose shared senders live once per process:
//   commands_probe <case> <result file> [<argument>]
// runs one case through the registry forms of the command functions and
// writes one line "<label> <outcome>" per call (UTF-8) to the result file.
// The SDK libraries are found where the registry's senders search: beside this
// program (its own and the host's folder) among others.
// Cases:
//   routed <target>   SendRoutedCommand(target, {"probe": "1"}): the code and the handle afterwards
//   enable-beacon     EnableBeacon("s1", true, {"k": "v"})
//   flush-first       FlushEvent(null) as the first command, then the core and UI senders' states
//   every-command     every command function once, with the outcome of each
// Exit status 0 when the case ran, 2 for bad arguments or an unknown case.
#include "base/windows_first.h"

#include "commands/registry_commands.h"
#include "facets/named_facets.h"
#include "json/json_text.h"
#include "json/text_conversion.h"
#include "libraries/library_registry.h"
#include "support/whole_file.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;

void ProbeCallback() {}
int probeData = 0;

struct Outcomes {
    std::string text;
    void Add(const std::string& label, const std::string& outcome) { text += label + " " + outcome + "\n"; }
    // The code and what the call wrote; the caller makes the call first, in a statement of its own.
    void Add(const std::string& label, int code, const std::string& written) {
        Add(label, std::to_string(code) + " " + written);
    }
};

std::string Shown(const SdkString& text) { return text.IsNull() ? "null" : "\"" + text.ToStdString() + "\""; }
// The JSON text without the writer's line breaks and indentation.
std::string Compact(const JsonValue& value) {
    if (value.IsNull()) {
        return "none";
    }
    const std::string text = ToJsonText(value);
    std::string compact;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString && c == '\\' && i + 1 < text.size()) {
            compact.push_back(c);
            compact.push_back(text[++i]);
            continue;
        }
        if (c == '"') {
            inString = !inString;
        }
        if (inString || (c != ' ' && c != '\n')) {
            compact.push_back(c);
        }
    }
    return compact;
}
std::string Flag(bool value) { return value ? "true" : "false"; }

const char* StateName(SenderState state) {
    switch (state) {
        case SenderState::Idle: return "Idle";
        case SenderState::Loaded: return "Loaded";
        case SenderState::Blocked: return "Blocked";
    }
    return "?";
}

JsonValue Object(const char* key, const char* value) {
    JsonValue object;
    Member(object, key) = JsonValue::FromText(value);
    return object;
}

void EveryCommand(Outcomes& out) {
    const SdkString s1 = SdkString::FromCString("s1");
    const SdkString locale = SdkString::FromCString("en");
    const JsonValue data = Object("d", "1");

    Facet::Product product;
    product.SetValue(SdkString::FromCString("product_line_name"), JsonValue::FromText("Line"));
    SdkString sessionId;
    int code = Initialize(product, sessionId);
    out.Add("Initialize", code,
            std::string("sessionId=") + (sessionId.IsNull() ? "null" : sessionId.Length() > 0 ? "text" : "\"\""));
    Facet::Core event;
    event.SetValue(SdkString::FromCString("type"), JsonValue::FromText("C"));
    out.Add("TrackEvent", std::to_string(TrackEvent(s1, event, nullptr)));
    out.Add("FlushEvent", std::to_string(FlushEvent(nullptr)));
    out.Add("UnInitialize", std::to_string(UnInitialize(s1)));

    out.Add("DisableZUL", std::to_string(DisableZUL()));
    out.Add("DisplayQNDialog", std::to_string(DisplayQNDialog(locale, true, 0x10)));
    out.Add("DisplayWebDialog", std::to_string(DisplayWebDialog(Object("url", "u"), 0x20)));
    out.Add("EnableBeacon", std::to_string(EnableBeacon(s1, true, nullptr)));
    SdkString text = SdkString::FromCString("old");
    code = GetWEXDeviceID(text);
    out.Add("GetWEXDeviceID", code, "deviceId=" + Shown(text));
    JsonValue answer = Object("old", "1");
    code = GetQNDialogStrings(locale, answer);
    out.Add("GetQNDialogStrings", code, "answer=" + Compact(answer));
    text = SdkString::FromCString("old");
    code = GetDeviceID(text);
    out.Add("GetDeviceID", code, "deviceId=" + Shown(text));
    static const unsigned char bytes[] = {1, 2, 3};
    text = SdkString::FromCString("old");
    code = GetSHA256Hash(bytes, sizeof(bytes), text);
    out.Add("GetSHA256Hash", code, "sha256=" + Shown(text));
    out.Add("GetVersion-own", std::to_string(GetVersion(0, nullptr, false)));
    out.Add("GetVersion", std::to_string(GetVersion(9, nullptr, true)));
    out.Add("HeartBeat", std::to_string(HeartBeat(s1, 0)));
    out.Add("HeartBeat-refused", std::to_string(HeartBeat(s1, 2)));
    out.Add("IsZULDisabled", Flag(IsZULDisabled()));
    out.Add("IsQNDialogShown", std::to_string(IsQNDialogShown()));
    out.Add("IsDialogStringsAvailable", std::to_string(IsDialogStringsAvailable(locale)));
    out.Add("IsCollectionEnabled",
            std::to_string(IsCollectionEnabled(s1, SdkString::FromCString("k"), SdkString::FromCString("v"), &data)));
    JsonValue preferences;
    code = IsOptedIn(&preferences);
    out.Add("IsOptedIn", code, "preferences=" + Compact(preferences));
    out.Add("OnCrash", std::to_string(OnCrash(s1, 2, 30, 40, SdkString::FromCString("guid"))));
    answer = Object("old", "1");
    code = QueryBeaconService(s1, Object("q", "1"), answer);
    out.Add("QueryBeaconService", code, "answer=" + Compact(answer));
    out.Add("RegisterBeaconCallback", std::to_string(RegisterBeaconCallback(s1, &ProbeCallback, &probeData)));
    out.Add("SetQNDialogShown", std::to_string(SetQNDialogShown(true, JsonValue())));
    Facet::User group;
    group.SetValue(SdkString::FromCString("user_group"), JsonValue::FromText("g"));
    out.Add("SetGroupInformation", std::to_string(SetGroupInformation(s1, group)));
    out.Add("SetHostProduct", Flag(SetHostProduct(s1)));
    out.Add("SetInstallerMode", std::to_string(SetInstallerMode()));
    out.Add("SetOptedIn", std::to_string(SetOptedIn(JsonValue::FromBool(true))));
    out.Add("SetTestingCallback",
            std::to_string(SetTestingCallback(SdkString::FromCString("p"), &ProbeCallback, nullptr)));
    out.Add("SetTestingFlags", std::to_string(SetTestingFlags(SdkString::FromCString("p"), data)));
    out.Add("SetUserInformation", std::to_string(SetUserInformation(group)));
    out.Add("UpdateLiData", std::to_string(UpdateLiData(1, nullptr)));
    out.Add("UpdateLiData-refused", std::to_string(UpdateLiData(4, nullptr)));
    out.Add("UpdateLiFlow", std::to_string(UpdateLiFlow(0, &data)));
    out.Add("UpdateLiFlow-refused", std::to_string(UpdateLiFlow(-1, &data)));
}

bool RunCase(const std::vector<std::string>& arguments, Outcomes& out) {
    const std::string& name = arguments[0];
    if (name == "routed" && arguments.size() == 2) {
        JsonValue request = Object("probe", "1");
        const int code = SendRoutedCommand(arguments[1], request);
        out.Add("SendRoutedCommand", std::to_string(code) + " handle=" + Compact(request));
        return true;
    }
    if (name == "enable-beacon" && arguments.size() == 1) {
        const JsonValue more = Object("k", "v");
        out.Add("EnableBeacon", std::to_string(EnableBeacon(SdkString::FromCString("s1"), true, &more)));
        return true;
    }
    if (name == "flush-first" && arguments.size() == 1) {
        out.Add("FlushEvent", std::to_string(FlushEvent(nullptr)));
        out.Add("core", StateName(CoreSender()->State()));
        out.Add("UI", StateName(UiSender()->State()));
        return true;
    }
    if (name == "every-command" && arguments.size() == 1) {
        EveryCommand(out);
        return true;
    }
    return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        return 2;
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        if (i == 2) {
            continue;  // the result file
        }
        arguments.push_back(WideToUtf8(std::wstring(argv[i])));
    }
    Outcomes out;
    if (!RunCase(arguments, out)) {
        return 2;
    }
    return TestSupport::WriteWholeFile(argv[2], out.text) ? 0 : 2;
}
