#include "base/windows_first.h"

#include "road_setup.h"

#include <cstdio>
#include <iterator>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "json/internal/rapidjson_config.h"
#include "libraries/library_registry.h"
#include "libraries/sdk_configuration.h"
#include "road_baseline_binding.h"
#include "support/bench_support.h"

namespace Quellon::ZULDesktopSDK::Bench {

namespace {

namespace rj = JsonDetail::rapidjson;

constexpr char kSessionId[] = "7d5c2e1a-3b4f-4c8d-9e0f-1a2b3c4d5e6f";
constexpr char kComponentId[] = "{4A1F3B2C-9D8E-4F70-A1B2-C3D4E5F60718}";
constexpr char kComponentName[] = "Order translation";
constexpr char kHostProductId[] = "MOR Translation Server";
constexpr const wchar_t* kPairs[][2] = {
    {L"input_format", L"XML"}, {L"output_format", L"JSON"}, {L"record_count", L"1250"}};
constexpr char kCommand[] = "TrackEvent";
constexpr const wchar_t* kJournalVariable = L"ZUL_SDK_STANDIN_JOURNAL";
constexpr const wchar_t* kScriptVariable = L"ZUL_SDK_STANDIN_SCRIPT";

std::string Narrow(const wchar_t* text) {
    std::string narrow;
    for (; *text != L'\0'; ++text) {
        narrow.push_back(static_cast<char>(*text));  // the pairs above are ASCII
    }
    return narrow;
}

// The plug-in's Connect, linked into this program with the rest of the
// plug-in's code (road_plugin_connect_msvc.cpp).
extern "C" MorStandInExport RoadPluginConnect();

// The direct baseline's inputs: the event's texts as the request holds them, the
// attributes in the order they are written.
const std::vector<std::pair<std::string, std::string>>& DirectAttributes() {
    static const auto attributes = [] {
        std::map<std::string, std::string> sorted{{"MOR.EventListener", "ZULWorkdataEventListener"},
                                                  {"MOR.HostProductName", kHostProductId}};
        for (const auto& pair : kPairs) {
            sorted[Narrow(pair[0])] = Narrow(pair[1]);
        }
        return std::vector<std::pair<std::string, std::string>>(sorted.begin(), sorted.end());
    }();
    return attributes;
}

// The loaded library's message functions, for the direct baseline.
ProcessMessageFunction directProcess = nullptr;
FreeMessageFunction directFree = nullptr;

bool SameFolder(std::wstring a, std::wstring b) {
    for (std::wstring* path : {&a, &b}) {
        while (!path->empty() && path->back() == L'\\') {
            path->pop_back();
        }
    }
    return !a.empty() && lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

std::string ReadFile(const std::wstring& path) {
    std::string bytes;
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
            bytes.append(chunk, got);
        }
        std::fclose(file);
    }
    return bytes;
}

bool IsText(const JsonDetail::Document& record, const char* member, const char* text) {
    const auto found = record.FindMember(member);
    return found != record.MemberEnd() && found->value.IsString() && std::string(found->value.GetString()) == text;
}

// One exchange as the journal shows it.
struct JournalExchange {
    std::string request;
    bool answered = false;  // the answer came back to "FreeMessage" as one the library knows
};

// The "TrackEvent" exchanges in the journal's records, in order.
std::vector<JournalExchange> TrackEventExchanges(const std::string& records) {
    std::vector<JournalExchange> exchanges;
    std::size_t start = 0;
    while (start < records.size()) {
        std::size_t end = records.find('\n', start);
        if (end == std::string::npos) {
            end = records.size();
        }
        JsonDetail::Document record;
        record.Parse(records.data() + start, end - start);
        start = end + 1;
        if (!record.IsObject()) {
            continue;
        }
        const auto text = record.FindMember("request");
        if (IsText(record, "call", "ProcessMessage") && IsText(record, "command", kCommand) &&
            text != record.MemberEnd() && text->value.IsString()) {
            exchanges.push_back(JournalExchange{std::string(text->value.GetString(), text->value.GetStringLength())});
        }
        const auto known = record.FindMember("known");
        if (IsText(record, "call", "FreeMessage") && known != record.MemberEnd() && known->value.IsBool() &&
            !exchanges.empty()) {
            exchanges.back().answered = known->value.GetBool();
        }
    }
    return exchanges;
}

// The core library's module, which the road loaded from this installation;
// null, with the reason printed, when it came from elsewhere.
HMODULE RoadLibrary() {
    const LibraryMessageSenderZULSDKWrapper& sender = *CoreSender();
    if (!SameFolder(sender.LoadedFolder(), ProgramFolder())) {
        std::fprintf(stderr, "the road loaded the library from %ls, not from this installation\n",
                     sender.LoadedFolder().c_str());
        return nullptr;
    }
    const std::wstring file = sender.LoadedFolder() + L"\\" + sender.LibraryFile();
    return GetModuleHandleW(file.c_str());
}

// Binds both baselines to the library the road loaded; false, with the reason
// printed, when it has no message functions.
bool BindTheBaselines() {
    const HMODULE module = RoadLibrary();
    if (module == nullptr) {
        return false;
    }
    const LibraryMessageSenderZULSDKWrapper& sender = *CoreSender();
    directProcess = reinterpret_cast<ProcessMessageFunction>(
        reinterpret_cast<void*>(GetProcAddress(module, sender.ProcessName().c_str())));
    directFree = reinterpret_cast<FreeMessageFunction>(
        reinterpret_cast<void*>(GetProcAddress(module, sender.FreeName().c_str())));
    if (directProcess == nullptr || directFree == nullptr) {
        std::fprintf(stderr, "the road's library has no message functions for the baselines\n");
        return false;
    }
    RoadBaselineBindLibrary(directProcess, directFree);
    return true;
}

void UnbindTheBaselines() {
    RoadBaselineBindLibrary(nullptr, nullptr);
    directProcess = nullptr;
    directFree = nullptr;
}

// The pairs as the baselines' work reads them, straight from the table.
RoadBaselinePairs ReaderOf(const std::vector<FrameworkEvent::Pair>& pairs) {
    return RoadBaselinePairs{const_cast<std::vector<FrameworkEvent::Pair>*>(&pairs),
                             [](void* context) { return static_cast<std::vector<FrameworkEvent::Pair>*>(context)->size(); },
                             [](void* context, std::size_t index, const wchar_t** name, const wchar_t** value) {
                                 const auto& table = *static_cast<std::vector<FrameworkEvent::Pair>*>(context);
                                 if (index >= table.size()) {
                                     return false;
                                 }
                                 *name = table[index].name;
                                 *value = table[index].value != nullptr ? table[index].value : L"";  // as the framework stores it
                                 return true;
                             }};
}

// An event whose request the baselines must write as the road does.
struct OddEvent {
    const char* what;
    const char* componentName;
    bool outOfProcess;  // to a listener made while the host was out of process
    std::vector<FrameworkEvent::Pair> pairs;
};

// The texts of the event with many pairs, more than the minimal listener's
// buffer holds on the stack, their names in reverse order.
const std::vector<std::wstring>& ManyTexts() {
    static const std::vector<std::wstring> texts = [] {
        std::vector<std::wstring> made;
        for (int index = 99; index >= 0; --index) {
            wchar_t name[16];
            std::swprintf(name, std::size(name), L"pair_%02d", index);
            made.push_back(name);
            made.push_back(std::wstring(L"value of ") + name + L" \u00e9\U0001F600 \"quoted\"");
        }
        return made;
    }();
    return texts;
}

const std::vector<OddEvent>& OddEvents() {
    static const std::vector<OddEvent> events = [] {
        std::vector<OddEvent> made{
            {"texts to escape", "Quote \" backslash \\ tab \t newline \n return \r bell \x07 unit \x1F slash / delete \x7F",
             false,
             {{L"path", L"C:\\Data\\\"in\"\t\r\n\b\f\x01\x1F/\x7F"}, {L"quote\"name\\", L"v"}, {L"tab\tname", L"\x7F"}}},
            {"text beyond ASCII", "\xC3\x9C" "bersetzung \xE2\x80\x93 \xE7\xBF\xBB\xE8\xA8\xB3 \xF0\x9F\x98\x80", false,
             {{L"gr\u00f6\u00dfe", L"zw\u00f6lf \u20ac"},
              {L"\uFF21", L"fullwidth A, after every name below U+FFFF and before those beyond"},
              {L"\U0001F600", L"emoji \U0001F600"},
              {L"\u00c4rger", L"\u65e5\u672c\u8a9e"},
              {L"zz", L"e\u0301 \U00010348"}}},
            {"repeated pair names", "Repeats", false,
             {{L"a", L"1"},
              {L"b", L"2"},
              {L"a", L"3"},
              {L"MOR.EventListener", L"x"},
              {L"MOR.HostProductName", L"y"},
              {L"b", L"4"}}},
            {"empty names and values", "", false,
             {{L"empty", L""}, {L"null", nullptr}, {L"", L"dropped"}, {nullptr, L"dropped too"}, {L"last", L""}}},
            {"no pairs, no component name, out of process", nullptr, true, {}},
            {"many pairs, out of process", "Many", true, {}},
        };
        const std::vector<std::wstring>& texts = ManyTexts();
        for (std::size_t index = 0; index + 1 < texts.size(); index += 2) {
            made.back().pairs.push_back({texts[index].c_str(), texts[index + 1].c_str()});
        }
        return made;
    }();
    return events;
}

// The fields of a listener made while the host was out of process, with no
// host product id and a host session id with text to escape.
const RoadBaselineFields kOutOfProcessFields{false, kSessionId, kComponentId, "",
                                             "host \"session\" \xC3\xA9 \\ 42"};

// The listeners of the odd events: the benchmark's fields, and those of kOutOfProcessFields.
struct OddListeners {
    // The plug-in's listener out of process, made with the connector's answers
    // set for it and restored afterwards.
    static PlugInListener* MakeOutOfProcess() {
        MorStandInSetIsInProcess(false);
        MorStandInSetHostProductId(kOutOfProcessFields.hostProductId);
        MorStandInSetHostZULSessionId(kOutOfProcessFields.hostSessionId);
        auto* made = new PlugInListener;
        MorStandInSetIsInProcess(kRoadFields.inProcess);
        MorStandInSetHostProductId(kRoadFields.hostProductId);
        MorStandInSetHostZULSessionId(kRoadFields.hostSessionId);
        return made;
    }

    OddListeners() : outOfProcessOwner(MakeOutOfProcess()), outOfProcess(*outOfProcessOwner) {}

    const PlugInListener& Road(const OddEvent& event) const { return event.outOfProcess ? outOfProcess : inProcess; }
    const BaselineListener& Fair(const OddEvent& event) const { return event.outOfProcess ? fairOut : fair; }
    const BaselineListener& Minimal(const OddEvent& event) const { return event.outOfProcess ? minimalOut : minimal; }
    const RoadBaselineFields& FieldsOf(const OddEvent& event) const {
        return event.outOfProcess ? kOutOfProcessFields : kRoadFields;
    }

    std::unique_ptr<PlugInListener> outOfProcessOwner;
    const PlugInListener& outOfProcess;
    PlugInListener inProcess;
    BaselineListener fair{BaselineKind::kFair};
    BaselineListener minimal{BaselineKind::kMinimal};
    BaselineListener fairOut{BaselineKind::kFair, &kOutOfProcessFields};
    BaselineListener minimalOut{BaselineKind::kMinimal, &kOutOfProcessFields};
};

void WriteText(JsonDetail::TextWriter& writer, const std::string& text) {
    writer.String(text.data(), static_cast<rj::SizeType>(text.size()));
}

}  // namespace

const RoadBaselineFields kRoadFields{true, kSessionId, kComponentId, kHostProductId, ""};

bool ConnectThePlugIn() {
    MorStandInResetConnector();
    MorStandInSetZULSessionIdForMOR(kRoadFields.sessionId);
    MorStandInSetHostProductId(kRoadFields.hostProductId);
    MorStandInSetIsInProcess(kRoadFields.inProcess);
    if (MorStandInConnect(RoadPluginConnect(), true, "MOR", "10") != 0 || MorStandInRegisteredFactory() == nullptr) {
        std::fprintf(stderr, "the plug-in did not register its objects\n");
        return false;
    }
    return true;
}

FrameworkEvent::FrameworkEvent() : event_(MorStandInNewEvent(kComponentName)) {
    for (const auto& pair : kPairs) {
        MorStandInAddPair(event_, pair[0], pair[1]);
    }
}

FrameworkEvent::FrameworkEvent(const char* componentName, const std::vector<Pair>& pairs)
    : event_(MorStandInNewEvent(componentName)) {
    for (const Pair& pair : pairs) {
        MorStandInAddPair(event_, pair.name, pair.value);
    }
}

FrameworkEvent::~FrameworkEvent() { MorStandInFreeEvent(event_); }

PlugInListener::PlugInListener() {
    if (!MorStandInCreateListener(kRoadFields.componentId, &listener_)) {
        listener_ = nullptr;
    }
}

PlugInListener::~PlugInListener() {
    if (listener_ != nullptr) {
        static_cast<void>(MorStandInReleaseListener(&listener_));  // the factory sets it null
    }
}

BaselineListener::BaselineListener(BaselineKind kind, const RoadBaselineFields* fields) {
    static_assert(alignof(std::max_align_t) >= alignof(void*), "the storage suits a pointer");
    listener_ = RoadBaselineListenerMake(storage_, fields, kind == BaselineKind::kFair ? &RoadBaselineTrack : &RoadMinimalTrack);
}

BaselineListener::~BaselineListener() { RoadBaselineListenerDestroy(listener_); }

std::string WriteRequestDirectly() {
    rj::StringBuffer buffer;
    JsonDetail::TextWriter writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartObject();
    writer.Key("_sdk_api_version");
    writer.String("5.3.4.0");
    writer.Key("component_attributes");
    writer.StartObject();
    for (const auto& attribute : DirectAttributes()) {
        writer.Key(attribute.first.data(), static_cast<rj::SizeType>(attribute.first.size()));
        WriteText(writer, attribute.second);
    }
    writer.EndObject();
    writer.Key("component_id");
    writer.String(kComponentId);
    writer.Key("component_name");
    writer.String(kComponentName);
    writer.Key("component_type");
    writer.String("MOR.Component");
    writer.Key("facets");
    writer.StartArray();
    writer.String("component");
    writer.EndArray();
    writer.Key("scope");
    writer.String("C");
    writer.Key("session_id");
    writer.String(kSessionId);
    writer.Key("type");
    writer.String("C");
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

int SendDirectly() {
    const std::string request = WriteRequestDirectly();
    const char* answer = directProcess(kCommand, request.c_str());
    const int code = RoadBaselineReturnCode(answer);
    directFree(answer);
    return code;
}

bool PrepareTheRoad(const PlugInListener& listener, const BaselineListener& baseline, const BaselineListener& minimal,
                    const FrameworkEvent& event) {
    // Whatever the caller's environment says, the library keeps no journal and
    // reads no script while measured: their files would dominate every call.
    SetEnvironmentVariableW(kJournalVariable, nullptr);
    SetEnvironmentVariableW(kScriptVariable, nullptr);
    const SdkConfigurationMirrorPlan plan = PlanSdkConfiguration();
    if (plan.action != MirrorAction::Nothing) {
        const char* what = plan.action == MirrorAction::Copy     ? "copy a file to"
                           : plan.action == MirrorAction::Delete ? "delete"
                                                                 : "write a reload request for";
        std::fprintf(stderr, "the configuration start-up would %s %ls; this benchmark leaves the SDK data folder alone\n",
                     what, plan.target.c_str());
        return false;
    }
    const std::vector<OddEvent>& odd = OddEvents();
    const OddListeners oddListeners;
    if (!listener.Made() || !oddListeners.outOfProcess.Made()) {
        std::fprintf(stderr, "the plug-in's factory made no listener\n");
        return false;
    }

    // One load of the library with its journal on (it reads the setting when
    // it is loaded): the road's event loads it, then each baseline sends one,
    // then the road and the two listening baselines send each odd event in turn.
    const std::wstring journal = ProgramFolder() + L"\\road-journal.jsonl";
    static_cast<void>(DeleteFileW(journal.c_str()));  // a journal of an earlier run may be there
    SetEnvironmentVariableW(kJournalVariable, journal.c_str());
    UnloadAllSenders();
    listener.Deliver(event);
    SetEnvironmentVariableW(kJournalVariable, nullptr);
    bool bound = BindTheBaselines();
    int directCode = -1;
    if (bound) {
        baseline.Deliver(event);
        directCode = SendDirectly();
        minimal.Deliver(event);
        for (const OddEvent& oddEvent : odd) {
            const FrameworkEvent delivered(oddEvent.componentName, oddEvent.pairs);
            oddListeners.Road(oddEvent).Deliver(delivered);
            oddListeners.Fair(oddEvent).Deliver(delivered);
            oddListeners.Minimal(oddEvent).Deliver(delivered);
        }
    }
    UnbindTheBaselines();
    UnloadAllSenders();
    const std::vector<JournalExchange> exchanges = TrackEventExchanges(ReadFile(journal));
    static_cast<void>(DeleteFileW(journal.c_str()));  // read; nothing else uses it
    if (!bound) {
        return false;
    }
    const char* sides[] = {"road", "fair baseline", "direct baseline", "minimal listener"};
    const std::size_t sent = std::size(sides) + 3 * odd.size();
    if (exchanges.size() != sent) {
        std::fprintf(stderr, "the library's journal holds %zu \"%s\" requests, not the %zu sent\n", exchanges.size(),
                     kCommand, sent);
        return false;
    }
    const std::string expected = WriteRequestDirectly();
    for (std::size_t side = 0; side < std::size(sides); ++side) {
        if (exchanges[side].request != expected) {
            std::fprintf(stderr, "the %s sent other bytes than the direct baseline writes:\n%s\n", sides[side],
                         exchanges[side].request.c_str());
            return false;
        }
    }
    for (std::size_t index = 0; index < odd.size(); ++index) {
        const std::size_t road = std::size(sides) + 3 * index;
        for (const auto& [offset, side] : {std::pair<std::size_t, const char*>{1, "fair baseline"}, {2, "minimal listener"}}) {
            if (exchanges[road + offset].request != exchanges[road].request) {
                std::fprintf(stderr, "on the event with %s the %s sent:\n%s\nwhere the road sent:\n%s\n", odd[index].what,
                             side, exchanges[road + offset].request.c_str(), exchanges[road].request.c_str());
                return false;
            }
        }
    }
    for (const JournalExchange& exchange : exchanges) {
        if (!exchange.answered) {
            std::fprintf(stderr, "an answer did not go back to the library:\n%s\n", exchange.request.c_str());
            return false;
        }
    }
    if (directCode != 0) {
        std::fprintf(stderr, "the direct baseline's call did not read code 0\n");
        return false;
    }

    // Loaded again, without the journal, by this event.
    listener.Deliver(event);
    if (!BindTheBaselines()) {
        return false;
    }
    // The baselines' own code, through their work directly with the same pairs.
    std::vector<FrameworkEvent::Pair> pairs;
    for (const auto& pair : kPairs) {
        pairs.push_back({pair[0], pair[1]});
    }
    const RoadBaselinePairs reader = ReaderOf(pairs);
    if (RoadBaselineTrack(&kRoadFields, kComponentName, &reader) != 0 ||
        RoadMinimalTrack(&kRoadFields, kComponentName, &reader) != 0) {
        std::fprintf(stderr, "a baseline's call did not read code 0\n");
        return false;
    }
    for (const OddEvent& oddEvent : odd) {
        const RoadBaselinePairs oddReader = ReaderOf(oddEvent.pairs);
        const RoadBaselineFields& fields = oddListeners.FieldsOf(oddEvent);
        if (RoadBaselineTrack(&fields, oddEvent.componentName, &oddReader) != 0 ||
            RoadMinimalTrack(&fields, oddEvent.componentName, &oddReader) != 0) {
            std::fprintf(stderr, "a baseline's call on the event with %s did not read code 0\n", oddEvent.what);
            return false;
        }
    }
    return true;
}

}  // namespace Quellon::ZULDesktopSDK::Bench
