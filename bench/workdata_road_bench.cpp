// The whole road of one workdata event, as the framework drives it: the
// framework's event (the stand-in framework's, in the Microsoft C++ ABI)
// reaches OnWorkdataEvent of the plug-in's listener through its vtable, the
// listener hands it across the narrow interface to the work behind it, which
// builds the facets and sends "TrackEvent" through the registry's core sender
// into the stand-in core library and reads the answer's return code. Beside it,
// a baseline that writes the same bytes with RapidJSON's writer, makes the same
// call into the same library function and parses the same answer with
// RapidJSON. Then the road's parts one by one, to show where its time goes.
//
// The program runs in an installation folder of its own (the framework's
// library and the stand-in core library beside it), which the library search
// finds as this module's folder. The first event runs the configuration
// start-up: with nothing shipped to mirror and no mirror in the SDK data folder
// it only probes the data folder for write access (one probe file, made and
// deleted); the program refuses to run when the start-up would change a mirror.
// Heap allocations and kernel-object calls are those of this program's own
// code, the plug-in's included (its framework side and the work behind it are
// linked in, as in the DLL); the framework's library and the stand-in library
// count their own, which the counts do not see.
#include "base/windows_first.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/recursive_lock.h"
#include "commands/session_commands.h"
#include "json/json_text.h"
#include "json/rapidjson_config.h"
#include "libraries/library_registry.h"
#include "libraries/sdk_api_version.h"
#include "libraries/sdk_configuration.h"
#include "mor/framework_stand_in.h"
#include "support/bench_support.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
namespace rj = JsonDetail::rapidjson;

// What the framework reports and the event carries.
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
// plug-in's code (road_plugin_connect.cpp).
extern "C" MorStandInExport RoadPluginConnect();

// The framework's side: a listener made by the plug-in's factory while the
// connector reports a session, in process, and one event of the framework
// with its pairs, delivered by the stand-in framework as a framework does.
class Road {
public:
    Road() : event_(MorStandInNewEvent(kComponentName)) {
        MorStandInResetConnector();
        MorStandInSetZULSessionIdForMOR(kSessionId);
        MorStandInSetHostProductId(kHostProductId);
        MorStandInSetIsInProcess(true);
        ready_ = MorStandInConnect(RoadPluginConnect(), true, "MOR", "10") == 0 &&
                 MorStandInCreateListener(kComponentId, &listener_) && listener_ != nullptr;
        for (const auto& pair : kPairs) {
            MorStandInAddPair(event_, pair[0], pair[1]);
        }
    }
    ~Road() {
        static_cast<void>(MorStandInReleaseListener(&listener_));
        MorStandInFreeEvent(event_);
    }
    Road(const Road&) = delete;
    Road& operator=(const Road&) = delete;

    // The plug-in registered its objects and its factory made the listener.
    [[nodiscard]] bool Ready() const { return ready_; }
    // One event as the framework delivers it; the code goes nowhere.
    void Deliver() { MorStandInDeliverEvent(listener_, event_); }
    MorStandInEvent* Event() { return event_; }

private:
    MorStandInListener* listener_ = nullptr;
    MorStandInEvent* event_;
    bool ready_ = false;
};

Road& TheRoad() {
    static Road road;
    return road;
}

// The baseline's inputs: the event's texts as the message holds them, the
// attributes in the order they are written.
struct DirectEvent {
    std::vector<std::pair<std::string, std::string>> attributes;
};

const DirectEvent& TheDirectEvent() {
    static const DirectEvent event = [] {
        std::map<std::string, std::string> sorted{{"MOR.EventListener", "ZULWorkdataEventListener"},
                                                  {"MOR.HostProductName", kHostProductId}};
        for (const auto& pair : kPairs) {
            sorted[Narrow(pair[0])] = Narrow(pair[1]);
        }
        return DirectEvent{{sorted.begin(), sorted.end()}};
    }();
    return event;
}

// The library's message functions, from the module the road loaded.
struct Library {
    ProcessMessageFunction process = nullptr;
    FreeMessageFunction free = nullptr;
};
Library library;

void WriteText(JsonDetail::TextWriter& writer, const std::string& text) {
    writer.String(text.data(), static_cast<rj::SizeType>(text.size()));
}

// The request the road sends, written straight through RapidJSON's writer.
std::string WriteRequestDirectly(const DirectEvent& event) {
    rj::StringBuffer buffer;
    JsonDetail::TextWriter writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartObject();
    writer.Key("_sdk_api_version");
    writer.String("5.3.4.0");
    writer.Key("component_attributes");
    writer.StartObject();
    for (const auto& attribute : event.attributes) {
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

// The baseline's whole exchange: the same bytes, the same call, the answer
// parsed before it goes back, its "_returnCode" read as the road reads it.
int SendDirectly(const DirectEvent& event) {
    const std::string request = WriteRequestDirectly(event);
    const char* answer = library.process(kCommand, request.c_str());
    int code = 2;
    if (answer != nullptr) {
        JsonDetail::Document document;
        document.Parse(answer);
        if (document.IsObject()) {
            const auto member = document.FindMember("_returnCode");
            if (member != document.MemberEnd()) {
                code = member->value.IsNumber() ? static_cast<int>(member->value.GetDouble()) : 0;
            }
        }
    }
    library.free(answer);
    return code;
}

// This program's folder, which is the installation's.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    const DWORD units = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (units == 0 || units >= MAX_PATH) {
        return std::wstring();
    }
    std::wstring folder(path, units);
    return folder.substr(0, folder.rfind(L'\\'));
}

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

// The request text the library received for one event of the road: for that
// one event the library is loaded with its journal on (it reads the setting
// when it is loaded), then unloaded, so that later loads keep no journal.
// Empty, with the reason printed, when the journal has no such record.
// answered: the library's answer to it was given back (its "FreeMessage" of an
// answer it knows), the end of the exchange as far as the journal shows it.
std::string RequestTheLibraryReceived(Road& road, bool& answered) {
    const std::wstring journal = ProgramFolder() + L"\\road-journal.jsonl";
    static_cast<void>(DeleteFileW(journal.c_str()));  // a journal of an earlier run may be there
    SetEnvironmentVariableW(kJournalVariable, journal.c_str());
    UnloadAllSenders();
    road.Deliver();
    SetEnvironmentVariableW(kJournalVariable, nullptr);
    UnloadAllSenders();
    const std::string records = ReadFile(journal);
    static_cast<void>(DeleteFileW(journal.c_str()));  // read; nothing else uses it
    std::string request;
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
        const auto call = record.FindMember("call");
        const auto known = record.FindMember("known");
        if (call != record.MemberEnd() && call->value.IsString() && std::string(call->value.GetString()) == "FreeMessage" &&
            known != record.MemberEnd() && known->value.IsBool() && !request.empty()) {
            answered = known->value.GetBool();
        }
        const auto command = record.FindMember("command");
        const auto text = record.FindMember("request");
        if (call != record.MemberEnd() && call->value.IsString() && std::string(call->value.GetString()) == "ProcessMessage" &&
            command != record.MemberEnd() && command->value.IsString() && std::string(command->value.GetString()) == kCommand &&
            text != record.MemberEnd() && text->value.IsString()) {
            request.assign(text->value.GetString(), text->value.GetStringLength());
        }
    }
    if (request.empty()) {
        std::fprintf(stderr, "the library's journal holds no \"%s\" request of the road\n", kCommand);
    }
    return request;
}

// Everything the measurement needs, checked: the configuration start-up
// changes nothing here, the plug-in made the listener, the road loads the
// library of this installation, its request is the baseline's bytes and its
// answer goes back to the library, and the baseline reads code 0 there (the
// road's own code goes nowhere, as the framework learns nothing of an event).
// False, with the reason printed, otherwise.
[[nodiscard]] bool PrepareTheRoad() {
    // Whatever the caller's environment says, the library keeps no journal and
    // reads no script: their files would dominate every call.
    SetEnvironmentVariableW(kJournalVariable, nullptr);
    SetEnvironmentVariableW(kScriptVariable, nullptr);
    const SdkConfigurationMirrorPlan plan = PlanSdkConfiguration();
    if (plan.action != MirrorAction::Nothing) {
        std::fprintf(stderr, "the configuration start-up would %s %ls; this benchmark leaves the SDK data folder alone\n",
                     plan.action == MirrorAction::Copy ? "copy a file to" : "delete", plan.target.c_str());
        return false;
    }
    Road& road = TheRoad();
    if (!road.Ready()) {
        std::fprintf(stderr, "the plug-in did not register its objects or make the listener\n");
        return false;
    }
    bool answered = false;
    const std::string sent = RequestTheLibraryReceived(road, answered);
    if (sent.empty()) {
        return false;
    }
    if (sent != WriteRequestDirectly(TheDirectEvent())) {
        std::fprintf(stderr, "the baseline does not write the bytes the road sent:\n%s\n", sent.c_str());
        return false;
    }
    if (!answered) {
        std::fprintf(stderr, "the road's event did not give the library's answer back\n");
        return false;
    }
    // Loaded again, without the journal, by this event.
    road.Deliver();
    const LibraryMessageSenderZULSDKWrapper& sender = *CoreSender();
    if (!SameFolder(sender.LoadedFolder(), ProgramFolder())) {
        std::fprintf(stderr, "the road loaded the library from %ls, not from this installation\n",
                     sender.LoadedFolder().c_str());
        return false;
    }
    const std::wstring file = sender.LoadedFolder() + L"\\" + sender.LibraryFile();
    const HMODULE module = GetModuleHandleW(file.c_str());
    if (module != nullptr) {
        library.process = reinterpret_cast<ProcessMessageFunction>(
            reinterpret_cast<void*>(GetProcAddress(module, sender.ProcessName().c_str())));
        library.free = reinterpret_cast<FreeMessageFunction>(
            reinterpret_cast<void*>(GetProcAddress(module, sender.FreeName().c_str())));
    }
    if (library.process == nullptr || library.free == nullptr) {
        std::fprintf(stderr, "the road's library has no message functions for the baseline\n");
        return false;
    }
    if (SendDirectly(TheDirectEvent()) != 0) {
        std::fprintf(stderr, "the baseline's call did not read code 0\n");
        return false;
    }
    return true;
}

benchmark::Counter PerEvent(std::uint64_t count) {
    return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
}

void BM_WorkdataRoad(benchmark::State& state) {
    Road& road = TheRoad();
    Bench::HeapAllocationCounter heap;
    const std::uint64_t creates = RecursiveLockCounters::creates.load();
    const std::uint64_t acquires = RecursiveLockCounters::acquires.load();
    const std::uint64_t kernelCalls = Bench::KernelObjectCalls();
    for (auto _ : state) {
        road.Deliver();
    }
    state.counters["allocations"] = PerEvent(heap.Count());
    state.counters["lock_creates"] = PerEvent(RecursiveLockCounters::creates.load() - creates);
    state.counters["lock_acquires"] = PerEvent(RecursiveLockCounters::acquires.load() - acquires);
    state.counters["kernel_object_calls"] = PerEvent(Bench::KernelObjectCalls() - kernelCalls);
}
BENCHMARK(BM_WorkdataRoad)->Repetitions(Bench::kRepetitions);

void BM_DirectBaseline(benchmark::State& state) {
    const DirectEvent& event = TheDirectEvent();
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SendDirectly(event));
    }
    state.counters["allocations"] = PerEvent(heap.Count());
}
BENCHMARK(BM_DirectBaseline)->Repetitions(Bench::kRepetitions);

// The parts of the road, each on its own. The payload is the request the road
// sends, as a value.
const JsonValue& ThePayload() {
    static const JsonValue payload = [] {
        JsonValue value;
        static_cast<void>(ParseJsonText(WriteRequestDirectly(TheDirectEvent()), value));  // checked by PrepareTheRoad
        return value;
    }();
    return payload;
}

// What the framework's own calls cost the listener: the component name, the
// pairs copied out of the event, and each pair read (made by the stand-in
// framework, in the framework's ABI, as the listener makes them).
void BM_PartFrameworkEvent(benchmark::State& state) {
    MorStandInEvent* event = TheRoad().Event();
    for (auto _ : state) {
        MorStandInReadEvent(event);
    }
}
BENCHMARK(BM_PartFrameworkEvent);

// The registry's accessor, taken once per command with its lock.
void BM_PartRegistry(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(CoreSender());
    }
}
BENCHMARK(BM_PartRegistry);

// The version stamp on a payload (replacing the stamp it already has).
void BM_PartStamp(benchmark::State& state) {
    JsonValue payload = ThePayload();
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        StampSdkApiVersion(payload);
    }
    state.counters["allocations"] = PerEvent(heap.Count());
}
BENCHMARK(BM_PartStamp);

// The payload's JSON text.
void BM_PartRequestText(benchmark::State& state) {
    const JsonValue& payload = ThePayload();
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ToJsonText(payload).size());
    }
    state.counters["allocations"] = PerEvent(heap.Count());
}
BENCHMARK(BM_PartRequestText);

// The library call through the sender: the answer copied and freed.
void BM_PartLibraryCall(benchmark::State& state) {
    LibraryMessageSenderZULSDKWrapper& sender = *CoreSender();
    const std::string request = ToJsonText(ThePayload());
    std::string answer;
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sender.SendText(kCommand, request, answer));
    }
    state.counters["allocations"] = PerEvent(heap.Count());
}
BENCHMARK(BM_PartLibraryCall);

// The answer's text parsed into a value and its return code read, as the
// sender's exchange does it.
void BM_PartAnswer(benchmark::State& state) {
    const std::string text = "{\"_returnCode\": 0}";
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        JsonValue answer;
        static_cast<void>(ParseJsonText(text, answer));  // the code below is what counts
        benchmark::DoNotOptimize(AsInt(FindMember(answer, "_returnCode")));
    }
    state.counters["allocations"] = PerEvent(heap.Count());
}
BENCHMARK(BM_PartAnswer);

// The same answer through RapidJSON alone, as the baseline reads it.
void BM_PartDirectAnswer(benchmark::State& state) {
    const std::string text = "{\"_returnCode\": 0}";
    for (auto _ : state) {
        JsonDetail::Document document;
        document.Parse(text.c_str());
        benchmark::DoNotOptimize(document["_returnCode"].GetInt());
    }
}
BENCHMARK(BM_PartDirectAnswer);

// The baseline's request text alone.
void BM_PartDirectRequestText(benchmark::State& state) {
    const DirectEvent& event = TheDirectEvent();
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteRequestDirectly(event).size());
    }
}
BENCHMARK(BM_PartDirectRequestText);

// What one heap allocation costs here: a batch of blocks of the sizes the
// road allocates (tree nodes, map nodes, texts), allocated and then freed, per block.
constexpr int kHeapBatch = 50;
void BM_PartHeapBlock(benchmark::State& state) {
    void* blocks[kHeapBatch];
    for (auto _ : state) {
        for (int i = 0; i < kHeapBatch; ++i) {
            blocks[i] = ::operator new(static_cast<std::size_t>(32 + (i * 37) % 160));
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = 0; i < kHeapBatch; ++i) {
            ::operator delete(blocks[i]);
        }
    }
}
BENCHMARK(BM_PartHeapBlock);

}  // namespace

int main(int argc, char** argv) {
    if (!Bench::KernelObjectCallsAreCounted()) {
        std::fprintf(stderr, "the count of kernel-object calls does not see them\n");
        return 1;
    }
    if (!PrepareTheRoad()) {
        return 1;
    }
    const auto results = Bench::RunAll(argc, argv);
    const auto find = [&](const char* name) -> const Bench::Result* {
        const auto found = results.find(name);
        return found != results.end() ? &found->second : nullptr;
    };
    const Bench::Result* road = find("BM_WorkdataRoad");
    const Bench::Result* baseline = find("BM_DirectBaseline");
    if (road == nullptr || baseline == nullptr) {
        return 1;
    }
    const auto counter = [](const Bench::Result* result, const char* name) {
        if (result == nullptr) {
            return 0.0;
        }
        const auto found = result->counters.find(name);
        return found != result->counters.end() ? found->second : 0.0;
    };
    const auto nanoseconds = [](const Bench::Result* result) { return result != nullptr ? result->nanoseconds : 0.0; };
    Bench::PrintFigure("whole road request size", static_cast<double>(WriteRequestDirectly(TheDirectEvent()).size()),
                       "bytes");
    Bench::PrintFigure("whole road event", road->nanoseconds, "ns");
    Bench::PrintFigure("whole road heap allocations", counter(road, "allocations"), "per event");
    Bench::PrintFigure("whole road lock creates", counter(road, "lock_creates"), "per event");
    Bench::PrintFigure("whole road lock acquires", counter(road, "lock_acquires"), "per event");
    Bench::PrintFigure("whole road kernel object calls", counter(road, "kernel_object_calls"), "per event");
    Bench::PrintFigure("whole road baseline", baseline->nanoseconds, "ns");
    Bench::PrintFigure("whole road baseline heap allocations", counter(baseline, "allocations"), "per event");
    Bench::PrintFigure("whole road part framework event", nanoseconds(find("BM_PartFrameworkEvent")), "ns");
    Bench::PrintFigure("whole road part registry", nanoseconds(find("BM_PartRegistry")), "ns");
    Bench::PrintFigure("whole road part stamp", nanoseconds(find("BM_PartStamp")), "ns");
    Bench::PrintFigure("whole road part request text", nanoseconds(find("BM_PartRequestText")), "ns");
    Bench::PrintFigure("whole road part request text heap allocations", counter(find("BM_PartRequestText"), "allocations"),
                       "per event");
    Bench::PrintFigure("whole road part library call", nanoseconds(find("BM_PartLibraryCall")), "ns");
    Bench::PrintFigure("whole road part answer", nanoseconds(find("BM_PartAnswer")), "ns");
    Bench::PrintFigure("whole road part answer heap allocations", counter(find("BM_PartAnswer"), "allocations"),
                       "per event");
    Bench::PrintFigure("whole road part baseline answer", nanoseconds(find("BM_PartDirectAnswer")), "ns");
    Bench::PrintFigure("whole road part baseline request text", nanoseconds(find("BM_PartDirectRequestText")), "ns");
    Bench::PrintFigure("whole road part heap allocation and release", nanoseconds(find("BM_PartHeapBlock")) / kHeapBatch,
                       "ns per block");
    Bench::PrintFigure("whole road to baseline, fastest runs", road->nanoseconds / baseline->nanoseconds, "");
    Bench::PrintRatio("whole road", Bench::InterleavedRatio([] { TheRoad().Deliver(); },
                                                            [] { benchmark::DoNotOptimize(SendDirectly(TheDirectEvent())); }));
    return 0;
}
