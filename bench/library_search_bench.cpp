// What a command costs while no SDK library is installed, against the same
// command with the library installed: "TrackEvent" of one workdata event,
// sent through a core sender made as the registry makes it. Without a library
// every command searches again; the goal is that such a command costs at most
// ten times one that reaches an installed library. Beside it, the first
// command after load (the search, the bin copy's probe, the load and the
// initialisation, then the exchange) against the same steps made directly:
// LoadLibraryW, the entry points looked up, "InitializeEx", "ProcessMessage"
// and "FreeMessage".
//
// The program runs in a folder of its own with no SDK library beside it; the
// installed copy lies in a folder below it that only the installed side's
// sender has as its SDK bin folder. The missing side's sender has the SDK's
// real bin and data folders, so it searches exactly where the registry's core
// sender would; the program refuses to run when a copy is there. The stand-in
// library runs without journal and script.
#include "base/windows_first.h"

#include "commands/command_senders.h"
#include "commands/session_commands.h"
#include "connection/internal/workdata_event_core.h"
#include "facets/facet_core.h"
#include "json/json_text.h"
#include "json/sdk_string.h"
#include "libraries/entry_points.h"
#include "libraries/library_message_sender_zul_sdk_wrapper.h"
#include "libraries/sdk_api_version.h"
#include "libraries/sdk_libraries.h"
#include "storage/data_folders.h"
#include "support/bench_support.h"
#include "workdata_event.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;

constexpr char kSuffix[] = "_ZulSDKCore";
constexpr char kSessionId[] = "7d5c2e1a-3b4f-4c8d-9e0f-1a2b3c4d5e6f";
constexpr double kGoal = 10;

// The folder of the installed copy.
std::wstring InstalledFolder() { return Bench::ProgramFolder() + L"\\installed"; }

// A core sender as the registry makes one, with the given SDK bin folder.
std::unique_ptr<LibraryMessageSenderZULSDKWrapper> MakeCoreSender(const std::wstring& binFolder) {
    return MakeLibrarySender(SdkLibrary::Core, SdkFolderSet{binFolder, std::wstring(), SdkDataFolder(nullptr)});
}

// One sender as the command functions see the registry.
class OneSender final : public CommandSenders {
public:
    explicit OneSender(LibraryMessageSender& sender) : sender_(sender) {}
    int LoadAndSend(SdkLibrary, const std::string& command, JsonValue& request, JsonValue& answer) override {
        return sender_.LoadAndSend(command, request, answer);
    }
    bool HasMessageFunction(SdkLibrary) override { return sender_.State() == SenderState::Loaded; }

private:
    LibraryMessageSender& sender_;
};

// One workdata event's core, as the listener builds it.
const Facet::Core& TheEvent() {
    static const Facet::Core core = [] {
        const Bench::EventData& event = Bench::Event();
        return ZulPlugin::WorkdataEventCore(event.componentId, event.componentName, event.attributes);
    }();
    return core;
}

const SdkString& TheSessionId() {
    static const SdkString id = SdkString::FromCString(kSessionId);
    return id;
}

int SendEvent(LibraryMessageSender& sender) {
    OneSender senders(sender);
    return TrackEvent(senders, TheSessionId(), TheEvent(), nullptr);
}

LibraryMessageSenderZULSDKWrapper* missingSender = nullptr;
LibraryMessageSenderZULSDKWrapper* installedSender = nullptr;

void MissingEvent() { benchmark::DoNotOptimize(SendEvent(*missingSender)); }
void InstalledEvent() { benchmark::DoNotOptimize(SendEvent(*installedSender)); }

// The request text the senders send for the event: the payload with the
// session id and the version stamp, as TrackEvent and the wrapper build it.
std::string TheRequestText() {
    JsonValue payload = TheEvent().ToJson(JsonValue());
    Member(payload, "session_id") = JsonValue::FromText(kSessionId);
    StampSdkApiVersion(payload);
    return ToJsonText(payload);
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Time per call of f over calls calls.
double PerCall(void (*f)(), int calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        f();
    }
    return Seconds(start) / calls;
}

// a and b in turn, rounds times: the median time per call of each, and the
// median of the rounds' ratios a / b.
struct SideBySide {
    double a = 0;
    double b = 0;
    double ratio = 0;
};

SideBySide Interleaved(void (*a)(), void (*b)(), int rounds, double roundSeconds) {
    // Calls for about roundSeconds each, from one timed call of each.
    const auto callsFor = [roundSeconds](void (*f)()) {
        const double once = std::max(PerCall(f, 8), 1e-9);
        return std::max(1, static_cast<int>(roundSeconds / once));
    };
    const int callsA = callsFor(a);
    const int callsB = callsFor(b);
    std::vector<double> perA;
    std::vector<double> perB;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        perA.push_back(PerCall(a, callsA));
        perB.push_back(PerCall(b, callsB));
        ratios.push_back(perA.back() / perB.back());
    }
    return SideBySide{Median(perA), Median(perB), Median(ratios)};
}

// The first command of a fresh sender: search, bin-copy probe, load,
// initialisation and the exchange. The sender's release is not timed.
double FirstEventThroughTheSender() {
    const auto start = std::chrono::steady_clock::now();
    auto sender = MakeCoreSender(InstalledFolder());
    const int code = SendEvent(*sender);
    const double seconds = Seconds(start);
    if (code != 0) {
        std::fprintf(stderr, "the first event through a fresh sender returned %d\n", code);
        return -1;
    }
    return seconds;
}

// The same steps made directly on the installed copy; its release is not timed.
double FirstEventDirectly(const std::string& request) {
    const std::wstring file = InstalledFolder() + L"\\ZulSDKCore.dll";
    const auto start = std::chrono::steady_clock::now();
    const HMODULE module = LoadLibraryW(file.c_str());
    if (module == nullptr) {
        std::fprintf(stderr, "LoadLibraryW refused %ls\n", file.c_str());
        return -1;
    }
    const auto look = [module](const char* base) {
        return reinterpret_cast<void*>(GetProcAddress(module, (std::string(base) + kSuffix).c_str()));
    };
    benchmark::DoNotOptimize(look(kInitializeName));
    const auto initializeEx = reinterpret_cast<InitializeExFunction>(look(kInitializeExName));
    const auto finalize = reinterpret_cast<FinalizeFunction>(look(kFinalizeName));
    const auto free = reinterpret_cast<FreeMessageFunction>(look(kFreeMessageName));
    const auto process = reinterpret_cast<ProcessMessageFunction>(look(kProcessMessageName));
    int status = -1;
    const char* answer = nullptr;
    if (initializeEx != nullptr && process != nullptr && free != nullptr) {
        status = initializeEx("");
        answer = process("TrackEvent", request.c_str());
        benchmark::DoNotOptimize(std::string(answer != nullptr ? answer : ""));
        free(answer);
    }
    const double seconds = Seconds(start);
    if (finalize != nullptr) {
        static_cast<void>(finalize());  // as the sender's release does; not timed
    }
    FreeLibrary(module);
    if (status != 0 || answer == nullptr) {
        std::fprintf(stderr, "the installed copy did not initialise and answer\n");
        return -1;
    }
    return seconds;
}

}  // namespace

int main() {
    SetEnvironmentVariableW(L"ZUL_SDK_STANDIN_JOURNAL", nullptr);
    SetEnvironmentVariableW(L"ZUL_SDK_STANDIN_SCRIPT", nullptr);
    const auto missing = MakeCoreSender(SdkBinFolder(nullptr));
    const auto installed = MakeCoreSender(InstalledFolder());
    missingSender = missing.get();
    installedSender = installed.get();
    const std::wstring copy = missing->FindLibraryFolder(true, nullptr);
    if (GetFileAttributesW(copy.c_str()) != INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "an SDK library is installed where the search looks: %ls\n", copy.c_str());
        return 1;
    }
    if (SendEvent(*missing) != 1) {
        std::fprintf(stderr, "without a library the event did not return 1\n");
        return 1;
    }
    if (SendEvent(*installed) != 0) {
        std::fprintf(stderr, "the installed library in %ls did not answer the event\n", InstalledFolder().c_str());
        return 1;
    }

    const SideBySide events = Interleaved(MissingEvent, InstalledEvent, 21, 0.1);
    Bench::PrintFigure("event without a library", events.a * 1e9, "ns");
    Bench::PrintFigure("event with the library installed", events.b * 1e9, "ns");
    Bench::PrintRatio("event without a library to event with it", events.ratio, Bench::Goal::AtMost(kGoal));

    // Each first event below loads the copy afresh: nothing may hold it.
    installed->Unload();
    const std::string request = TheRequestText();
    std::vector<double> throughSender;
    std::vector<double> directly;
    std::vector<double> ratios;
    for (int round = 0; round < 15; ++round) {
        throughSender.push_back(FirstEventThroughTheSender());
        directly.push_back(FirstEventDirectly(request));
        if (throughSender.back() < 0 || directly.back() < 0) {
            return 1;
        }
        ratios.push_back(throughSender.back() / directly.back());
    }
    Bench::PrintFigure("first event after load (search, probe, load, initialise, send)", Median(throughSender) * 1e6,
                       "us");
    Bench::PrintFigure("first event made directly (load, look up, initialise, send)", Median(directly) * 1e6, "us");
    Bench::PrintRatio("first event to the same call made directly", Median(ratios));
    return 0;
}
