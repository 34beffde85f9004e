// A host, and the framework's part of one, built wholly for the Microsoft C++
// ABI: clang in MSVC mode, no C or C++ runtime, linked by lld-link. It
// includes the framework's API headers as a host would, finds the plug-in's
// exports by their MSVC names and calls the plug-in's objects through their
// vtables, as a host and framework built with MSVC do. The stand-in
// framework's C control functions only tell it which objects the plug-in
// registered and stand for the framework's own session bookkeeping.
//
//   msvc_abi_host.exe              the whole road once
//   msvc_abi_host.exe failures     with the test variant of the plug-in: one
//                                  allocation behind the boundary fails in each
//                                  call, which must still return as documented
//
// It loads ZULConnection.dll from its own folder and writes one line per
// outcome, "<label> <value>", to its standard output; the exit status is 0
// when it got through to the end.
#include "mor/framework_stand_in.h"
#include "mor/translation_event_listener_factory.h"
#include "mor/workdata_event.h"
#include "mor/zul_connector.h"
#include "mor/zul_session_manager_interface.h"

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
}

namespace {

using namespace MOR;

constexpr unsigned long kStandardOutput = static_cast<unsigned long>(-11);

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

void WriteNumber(long number) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* start = end;
    *--start = '\0';
    const bool negative = number < 0;
    unsigned long value = negative ? 0ul - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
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

void Line(const char* label, long number) {
    Write(label);
    Write(" ");
    WriteNumber(number);
    Write("\n");
}

[[noreturn]] void Stop(const char* why) {
    Line("stopped", why);
    ExitProcess(1);
}

// The last word of the command line.
bool AskedForFailures() {
    const wchar_t* line = GetCommandLineW();
    const wchar_t* last = line;
    for (const wchar_t* at = line; *at != L'\0'; ++at) {
        if (*at == L' ') last = at + 1;
    }
    const wchar_t expected[] = L"failures";
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i) {
        if (last[i] != expected[i]) return false;
    }
    return true;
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
    Line("exports", "found");
    return plugin;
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

int WholeRoad() {
    Plugin plugin = Load();
    Line("connect", plugin.connect(true, UTF8String("MOR"), UTF8String("10")));
    IZULSessionManager* manager = SessionManager();
    const UTF8String session = manager->StartSession();
    Line("session", session.IsEmpty() ? "(empty)" : "started");
    // The framework names the session to the listeners it asks for.
    MorStandInSetZULSessionIdForMOR(session.Value());

    ITranslationEventListenerFactory* factory = Factory();
    ITranslationEventListener* listener = factory->CreateListener(UTF8String("Comp.Msvc"));
    if (listener == nullptr) Stop("no listener");
    Line("flags", listener->ListenerFlags());
    Line("pending", listener->PendingWork());
    Deliver(*listener, L"msvc");
    factory->ReleaseListener(listener);
    Line("released", listener == nullptr ? "yes" : "no");

    manager->EndSession(session);
    plugin.disconnect();
    Line("freed", FreeLibrary(plugin.module) != 0 ? "yes" : "no");
    return 0;
}

int Failures() {
    Plugin plugin = Load();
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
    Line("freed", FreeLibrary(plugin.module) != 0 ? "yes" : "no");
    return 0;
}

}  // namespace

extern "C" void HostMain() {
    const int status = AskedForFailures() ? Failures() : WholeRoad();
    Line("done", status);
    ExitProcess(static_cast<unsigned int>(status));
}
