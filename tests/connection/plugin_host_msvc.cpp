// A host, and the framework's part of one, built wholly for the Microsoft C++
// ABI: clang in MSVC mode, no C or C++ runtime, linked by lld-link. It
// includes the framework's API headers as a host would, finds the plug-in's
// exports by their MSVC names and calls the plug-in's objects through their
// vtables, as a host and framework built with MSVC do. The stand-in
// framework's C control functions only tell it which objects the plug-in
// registered and stand for the framework's own session bookkeeping.
//
//   plugin_host_msvc.exe              the whole road once
//   plugin_host_msvc.exe failures     with the test variant of the plug-in: one
//                                  allocation behind the boundary fails in each
//                                  call, which must still return as documented
//   plugin_host_msvc.exe cycles <count> <kind> [<mark>]
//                                  <count> cycles of loading, using and freeing
//                                  the plug-in; kind "load" (load and free),
//                                  "connect" (connect and disconnect between),
//                                  "road" (the whole road) or "threads" (the
//                                  whole road with the event delivered on a
//                                  thread of the host's that outlives every
//                                  cycle); it reports what the process holds
//                                  after the first cycle, after cycle <mark>
//                                  and after the last
//
// It loads ZULConnection.dll from its own folder and writes one line per
// outcome, "<label> <value>", to its standard output; the exit status is 0
// when it got through to the end.
#include "mor/framework_standin.h"
#include "mor/translation_event_listener_factory.h"
#include "mor/workdata_event.h"
#include "mor/zul_connector.h"
#include "mor/zul_session_manager_interface.h"
#include "process_holdings_msvc.h"

#include <stddef.h>

// The few kernel32 functions the host needs, declared from their documented signatures.
extern "C" {
__declspec(dllimport) void* __stdcall LoadLibraryW(const wchar_t* name);
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
__declspec(dllimport) int __stdcall FreeLibrary(void* module);
__declspec(dllimport) void* __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* data, unsigned long size, unsigned long* written,
                                              void* overlapped);
__declspec(dllimport) const wchar_t* __stdcall GetCommandLineW();
__declspec(noreturn) __declspec(dllimport) void __stdcall ExitProcess(unsigned int code);
__declspec(dllimport) void* __stdcall GetModuleHandleW(const wchar_t* name);
__declspec(dllimport) void* __stdcall CreateThread(void* attributes, size_t stackSize,
                                                   unsigned long(__stdcall* start)(void*), void* parameter,
                                                   unsigned long flags, unsigned long* threadId);
__declspec(dllimport) int __stdcall SetEvent(void* event);
__declspec(dllimport) unsigned long __stdcall WaitForSingleObject(void* handle, unsigned long milliseconds);
}

namespace {

using namespace MOR;

constexpr unsigned long kStandardOutput = static_cast<unsigned long>(-11);
constexpr unsigned long kInfinite = 0xFFFFFFFF;

using ConnectExport = ZULConnectionStatusEnum (*)(bool, const UTF8String&, const UTF8String&);
using DisconnectExport = void (*)();
// The test variant's seam: the nth allocation from now fails (0: none), and how many did.
using FailAllocationExport = void (*)(long nth);
using FailedAllocationsExport = long (*)();

size_t Length(const char* text) {
    size_t length = 0;
    while (text != nullptr && text[length] != '\0') ++length;
    return length;
}

void Write(const char* text) {
    unsigned long written = 0;
    WriteFile(GetStdHandle(kStandardOutput), text, static_cast<unsigned long>(Length(text)), &written, nullptr);
}

void WriteNumber(long long number) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* start = end;
    *--start = '\0';
    const bool negative = number < 0;
    unsigned long long value =
        negative ? 0ull - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
    do {
        *--start = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (negative) *--start = '-';
    Write(start);
}

void Line(const char* label, const char* value) {
    Write(label);
    Write(" ");
    Write(value != nullptr ? value : "(null)");
    Write("\n");
}

void Line(const char* label, long long number) {
    Write(label);
    Write(" ");
    WriteNumber(number);
    Write("\n");
}

// The cycle under way in the cycles mode (0 outside it), named when a step fails.
long currentCycle = 0;

[[noreturn]] void Stop(const char* why) {
    if (currentCycle != 0) Line("cycle", currentCycle);
    Line("stopped", why);
    ExitProcess(1);
}

// The command line's words after the program's name. A word ends at a space
// or at the end of the line; none holds a space.
struct Arguments {
    const wchar_t* words[8] = {};
    int count = 0;
};

Arguments ReadArguments() {
    Arguments arguments;
    const wchar_t* at = GetCommandLineW();
    if (*at == L'"') {
        ++at;
        while (*at != L'\0' && *at != L'"') ++at;
        if (*at == L'"') ++at;
    }
    while (*at != L'\0' && *at != L' ') ++at;
    for (;;) {
        while (*at == L' ') ++at;
        if (*at == L'\0' || arguments.count == static_cast<int>(sizeof arguments.words / sizeof arguments.words[0])) {
            return arguments;
        }
        arguments.words[arguments.count++] = at;
        while (*at != L'\0' && *at != L' ') ++at;
    }
}

bool WordIs(const wchar_t* word, const wchar_t* expected) {
    if (word == nullptr) return false;
    size_t i = 0;
    for (; expected[i] != L'\0'; ++i) {
        if (word[i] != expected[i]) return false;
    }
    return word[i] == L'\0' || word[i] == L' ';
}

// The word's decimal number; -1 when it is not one.
long Number(const wchar_t* word) {
    if (word == nullptr || *word < L'0' || *word > L'9') return -1;
    long number = 0;
    for (; *word >= L'0' && *word <= L'9'; ++word) {
        if (number > 100000000) return -1;
        number = number * 10 + (*word - L'0');
    }
    return *word == L'\0' || *word == L' ' ? number : -1;
}

template <typename Function>
Function Export(void* module, const char* name) {
    return reinterpret_cast<Function>(GetProcAddress(module, name));
}

struct Plugin {
    void* module = nullptr;
    ConnectExport connect = nullptr;
    DisconnectExport disconnect = nullptr;
};

Plugin Load() {
    Plugin plugin;
    plugin.module = LoadLibraryW(L"ZULConnection.dll");
    if (plugin.module == nullptr) Stop("the plug-in did not load");
    plugin.connect =
        Export<ConnectExport>(plugin.module, "?Connect@ZULConnection@MOR@@SA?AW4ZULConnectionStatusEnum@2@_NAEBVUTF8String@2@1@Z");
    plugin.disconnect = Export<DisconnectExport>(plugin.module, "?Disconnect@ZULConnection@MOR@@SAXXZ");
    if (plugin.connect == nullptr || plugin.disconnect == nullptr) Stop("the exports are not there");
    return plugin;
}

// Frees the plug-in; true when FreeLibrary succeeded and the module is gone
// from the process, as nothing else holds it.
bool Free(const Plugin& plugin) {
    return FreeLibrary(plugin.module) != 0 && GetModuleHandleW(L"ZULConnection.dll") == nullptr;
}

IZULSessionManager* SessionManager() {
    auto* manager = static_cast<IZULSessionManager*>(MorStandInRegisteredSessionManager());
    if (manager == nullptr) Stop("no session manager registered");
    return manager;
}

ITranslationEventListenerFactory* Factory() {
    auto* factory = static_cast<ITranslationEventListenerFactory*>(MorStandInRegisteredFactory());
    if (factory == nullptr) Stop("no factory registered");
    return factory;
}

void Deliver(ITranslationEventListener& listener, const wchar_t* value) {
    WorkdataEvent event("MSVC host component");
    event.AddNameValuePair(L"abi", value);
    listener.OnWorkdataEvent(&event);
}

// A thread of the host's own, made before the first cycle and never ended, on
// which the threads kind delivers each event: the plug-in then has a thread
// that used it and outlives every unload.
struct Worker {
    void* start = nullptr;  // auto-reset events
    void* done = nullptr;
    void (*job)(void*) = nullptr;
    void* context = nullptr;
};
Worker worker;

unsigned long __stdcall WorkerLoop(void*) {
    for (;;) {
        WaitForSingleObject(worker.start, kInfinite);
        worker.job(worker.context);
        SetEvent(worker.done);
    }
}

void StartWorker() {
    worker.start = ProcessHoldings::CreateEventW(nullptr, 0, 0, nullptr);
    worker.done = ProcessHoldings::CreateEventW(nullptr, 0, 0, nullptr);
    if (worker.start == nullptr || worker.done == nullptr ||
        CreateThread(nullptr, 0, &WorkerLoop, nullptr, 0, nullptr) == nullptr) {
        Stop("the worker thread could not be made");
    }
}

void OnWorker(void (*job)(void*), void* context) {
    worker.job = job;
    worker.context = context;
    SetEvent(worker.start);
    WaitForSingleObject(worker.done, kInfinite);
}

// What one use of the whole road gave.
struct RoadOutcome {
    long connect = -1;
    bool sessionStarted = false;
    long flags = -1;
    long pending = -1;
    bool released = false;
};

// Connect, a session, a listener with one event, the listener's release, the
// session's end and Disconnect.
RoadOutcome UseWholeRoad(const Plugin& plugin, bool eventOnWorker = false) {
    RoadOutcome outcome;
    outcome.connect = plugin.connect(true, UTF8String("MOR"), UTF8String("10"));
    IZULSessionManager* manager = SessionManager();
    const UTF8String session = manager->StartSession();
    outcome.sessionStarted = !session.IsEmpty();
    // The framework names the session to the listeners it asks for.
    MorStandInSetZULSessionIdForMOR(session.Value());

    ITranslationEventListenerFactory* factory = Factory();
    ITranslationEventListener* listener = factory->CreateListener(UTF8String("Comp.Msvc"));
    if (listener == nullptr) Stop("no listener");
    outcome.flags = listener->ListenerFlags();
    outcome.pending = listener->PendingWork();
    if (eventOnWorker) {
        OnWorker([](void* made) { Deliver(*static_cast<ITranslationEventListener*>(made), L"msvc"); }, listener);
    } else {
        Deliver(*listener, L"msvc");
    }
    factory->ReleaseListener(listener);
    outcome.released = listener == nullptr;

    manager->EndSession(session);
    plugin.disconnect();
    return outcome;
}

int WholeRoad() {
    const Plugin plugin = Load();
    Line("exports", "found");
    const RoadOutcome outcome = UseWholeRoad(plugin);
    Line("connect", outcome.connect);
    Line("session", outcome.sessionStarted ? "started" : "(empty)");
    Line("flags", outcome.flags);
    Line("pending", outcome.pending);
    Line("released", outcome.released ? "yes" : "no");
    Line("freed", Free(plugin) ? "yes" : "no");
    return 0;
}

void Report(const char* moment, const ProcessHoldings::Holdings& holdings) {
    struct Figure {
        const char* name;
        long long value;
    };
    const Figure figures[] = {
        {"free-tls-slots", holdings.freeTlsSlots}, {"free-fls-slots", holdings.freeFlsSlots},
        {"fresh-handle", holdings.freshHandle},    {"handle-count", holdings.handleCount},
        {"heap-bytes", holdings.heapBytes},        {"private-bytes", holdings.privateBytes},
        {"private-usage", holdings.privateUsage}};
    for (const Figure& figure : figures) {
        Write(moment);
        Write("-");
        Line(figure.name, figure.value);
    }
}

// count cycles of kind, each one checked; what the process holds after the
// first, after cycle mark (when between) and after the last.
int Cycles(long count, const wchar_t* kind, long mark) {
    const bool threads = WordIs(kind, L"threads");
    const bool road = threads || WordIs(kind, L"road");
    const bool connects = road || WordIs(kind, L"connect");
    if (count < 1 || (!connects && !WordIs(kind, L"load"))) {
        Stop("usage: cycles <count> load|connect|road|threads [<mark>]");
    }
    if (threads) StartWorker();
    for (currentCycle = 1; currentCycle <= count; ++currentCycle) {
        MorStandInResetConnector();
        const Plugin plugin = Load();
        if (road) {
            const RoadOutcome outcome = UseWholeRoad(plugin, threads);
            if (outcome.connect != 0) Stop("connect did not answer 0");
            if (!outcome.sessionStarted) Stop("no session started");
            if (outcome.flags != 15 || outcome.pending != 0) Stop("the listener answered otherwise");
            if (!outcome.released) Stop("the listener was not released");
        } else if (connects) {
            if (plugin.connect(true, UTF8String("MOR"), UTF8String("10")) != 0) Stop("connect did not answer 0");
            plugin.disconnect();
        }
        if (!Free(plugin)) Stop("the plug-in was not freed");
        if (currentCycle == 1) Report("first", ProcessHoldings::Now());
        if (currentCycle == mark && mark > 1 && mark < count) Report("mark", ProcessHoldings::Now());
    }
    currentCycle = 0;
    Report("last", ProcessHoldings::Now());
    Line("cycles", count);
    return 0;
}

int Failures() {
    const Plugin plugin = Load();
    Line("exports", "found");
    const auto fail = Export<FailAllocationExport>(plugin.module, "ZulTestFailAllocation");
    const auto failed = Export<FailedAllocationsExport>(plugin.module, "ZulTestFailedAllocations");
    if (fail == nullptr || failed == nullptr) Stop("not the test variant: no failure seam");

    // Connect allocates nothing behind the boundary: the connector's status comes back.
    MorStandInSetInitializeStatus(5);
    fail(1);
    Line("connect", plugin.connect(true, UTF8String("MOR"), UTF8String("10")));
    Line("connect-failed-allocations", failed());
    MorStandInSetInitializeStatus(0);
    IZULSessionManager* manager = SessionManager();
    ITranslationEventListenerFactory* factory = Factory();

    fail(1);
    const UTF8String lost = manager->StartSession();
    Line("session-with-failure", lost.IsEmpty() ? "(empty)" : "started");
    Line("session-failed-allocations", failed());
    fail(0);
    const UTF8String session = manager->StartSession();
    Line("session", session.IsEmpty() ? "(empty)" : "started");
    MorStandInSetZULSessionIdForMOR(session.Value());

    fail(1);
    ITranslationEventListener* none = factory->CreateListener(UTF8String("Comp.Msvc"));
    Line("listener-with-failure", none == nullptr ? "null" : "made");
    Line("listener-failed-allocations", failed());
    fail(0);
    ITranslationEventListener* listener = factory->CreateListener(UTF8String("Comp.Msvc"));
    if (listener == nullptr) Stop("no listener");

    // The first event loads the SDK library; then every allocation of an event's
    // road fails once in turn, until an event gets through without reaching it.
    Deliver(*listener, L"before");
    long rounds = 0;
    for (long nth = 1; nth < 10000; ++nth) {
        fail(nth);
        Deliver(*listener, L"failing");
        if (failed() == 0) break;
        ++rounds;
    }
    fail(0);
    Line("event-rounds-with-failure", rounds);
    Deliver(*listener, L"after");

    fail(1);
    manager->EndSession(session);
    Line("end-failed-allocations", failed());
    fail(0);
    manager->EndSession(session);

    factory->ReleaseListener(listener);
    Line("released", listener == nullptr ? "yes" : "no");
    plugin.disconnect();
    Line("freed", Free(plugin) ? "yes" : "no");
    return 0;
}

}  // namespace

extern "C" void HostMain() {
    const Arguments arguments = ReadArguments();
    int status = 0;
    if (WordIs(arguments.words[0], L"failures")) {
        status = Failures();
    } else if (WordIs(arguments.words[0], L"cycles")) {
        status = Cycles(Number(arguments.words[1]), arguments.words[2], Number(arguments.words[3]));
    } else {
        status = WholeRoad();
    }
    Line("done", status);
    ExitProcess(static_cast<unsigned int>(status));
}
