// A small plug-in for the registry tests: the registry's statics live once per
// module, so each case loads this plug-in in a fresh probe host
// (registry_probe_host.cpp). Built with the plug-in's own DllMain
// (src/connection/dll_main.cpp).
#include "base/windows_first.h"

#include "json/json_value.h"
#include "libraries/library_registry.h"

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;

using Accessor = LibraryMessageSenderZULSDKWrapper* (*)();

Accessor AccessorOf(const std::wstring& library) {
    if (library == L"core") {
        return &CoreSender;
    }
    if (library == L"ui") {
        return &UiSender;
    }
    if (library == L"beacon") {
        return &BeaconSender;
    }
    return nullptr;
}

std::wstring PointerText(const void* pointer) {
    wchar_t text[32] = {};
    std::swprintf(text, 32, L"%p", pointer);
    return text;
}

// The sender's address, SDK bin folder and SDK data folder, separated by '|'.
std::wstring Describe(LibraryMessageSenderZULSDKWrapper* sender) {
    return PointerText(sender) + L"|" + sender->SdkBinFolder() + L"|" + sender->SdkDataFolder();
}

// 16 threads released at once, each asking for the core sender: how many
// different senders they got, then '|' and the address.
std::wstring SixteenAtOnce() {
    constexpr int kThreads = 16;
    std::vector<LibraryMessageSenderZULSDKWrapper*> got(kThreads, nullptr);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&got, &ready, i] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
                std::this_thread::yield();
            }
            got[static_cast<std::size_t>(i)] = CoreSender();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::set<LibraryMessageSenderZULSDKWrapper*> distinct(got.begin(), got.end());
    return std::to_wstring(distinct.size()) + L"|" + PointerText(got[0]);
}

// One "Probe" command through the sender: its code and the loaded folder.
std::wstring Send(LibraryMessageSenderZULSDKWrapper* sender) {
    JsonValue request;
    Member(request, "probe") = JsonValue::FromText("1");
    JsonValue answer;
    const int code = sender->LoadAndSend("Probe", request, answer);
    return std::to_wstring(code) + L"|" + sender->LoadedFolder();
}

}  // namespace

// Runs one step and copies its answer into answer (units wide):
//   core, ui, beacon         the accessor: Describe of the sender
//   core16                   SixteenAtOnce
//   send-core, send-ui, send-beacon   Send through that sender
//   unload-all               UnloadAllSenders, answers "done"
// Returns 0, or -1 for an unknown step (answer "unknown").
extern "C" __declspec(dllexport) int RegistryProbeStep(const wchar_t* step, wchar_t* answer, int units) {
    const std::wstring name(step != nullptr ? step : L"");
    std::wstring text = L"unknown";
    int result = 0;
    if (const Accessor accessor = AccessorOf(name)) {
        text = Describe(accessor());
    } else if (name == L"core16") {
        text = SixteenAtOnce();
    } else if (name.rfind(L"send-", 0) == 0 && AccessorOf(name.substr(5)) != nullptr) {
        text = Send(AccessorOf(name.substr(5))());
    } else if (name == L"unload-all") {
        UnloadAllSenders();
        text = L"done";
    } else {
        result = -1;
    }
    if (answer != nullptr && units > 0) {
        const std::size_t n = text.size() < static_cast<std::size_t>(units) ? text.size() : units - 1;
        std::wmemcpy(answer, text.c_str(), n);
        answer[n] = L'\0';
    }
    return result;
}
