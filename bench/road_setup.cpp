#include "base/windows_first.h"

#include "road_setup.h"

#include <cstdio>
#include <iterator>
#include <map>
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

BaselineListener::BaselineListener() {
    static_assert(alignof(std::max_align_t) >= alignof(void*), "the storage suits a pointer");
    listener_ = RoadBaselineListenerMake(storage_, &kRoadFields);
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

bool PrepareTheRoad(const PlugInListener& listener, const BaselineListener& baseline, const FrameworkEvent& event) {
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
    if (!listener.Made()) {
        std::fprintf(stderr, "the plug-in's factory made no listener\n");
        return false;
    }

    // One load of the library with its journal on (it reads the setting when
    // it is loaded): the road's event loads it, then each baseline sends one.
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
    }
    UnbindTheBaselines();
    UnloadAllSenders();
    const std::vector<JournalExchange> exchanges = TrackEventExchanges(ReadFile(journal));
    static_cast<void>(DeleteFileW(journal.c_str()));  // read; nothing else uses it
    if (!bound) {
        return false;
    }
    const char* sides[] = {"road", "fair baseline", "direct baseline"};
    if (exchanges.size() != 3) {
        std::fprintf(stderr, "the library's journal holds %zu \"%s\" requests, not one of each side\n",
                     exchanges.size(), kCommand);
        return false;
    }
    const std::string expected = WriteRequestDirectly();
    for (std::size_t side = 0; side < exchanges.size(); ++side) {
        if (exchanges[side].request != expected) {
            std::fprintf(stderr, "the %s sent other bytes than the direct baseline writes:\n%s\n", sides[side],
                         exchanges[side].request.c_str());
            return false;
        }
        if (!exchanges[side].answered) {
            std::fprintf(stderr, "the %s did not give the library's answer back\n", sides[side]);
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
    // The fair baseline's own code, through its work directly with the same pairs.
    const RoadBaselinePairs pairs{nullptr, [](void*) { return std::size(kPairs); },
                                  [](void*, std::size_t index, const wchar_t** name, const wchar_t** value) {
                                      if (index >= std::size(kPairs)) {
                                          return false;
                                      }
                                      *name = kPairs[index][0];
                                      *value = kPairs[index][1];
                                      return true;
                                  }};
    if (RoadBaselineTrack(&kRoadFields, kComponentName, &pairs) != 0) {
        std::fprintf(stderr, "the fair baseline's call did not read code 0\n");
        return false;
    }
    return true;
}

}  // namespace Quellon::ZULDesktopSDK::Bench
