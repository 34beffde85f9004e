// A second process for the stand-in tests (the journal and the script come from
// the environment it inherits):
//   sdk_standin_caller calls <stand-in dll> <suffix> <count> <tag>
//     loads the stand-in and sends <count> commands "Caller" with the requests
//     "<tag> <i>", freeing each answer, then unloads it
//   sdk_standin_caller late <stand-in dll> <suffix> <late caller dll>
//     has the late caller call the stand-in's "Finalize" from its own teardown
//     at process exit, after the stand-in's DLL_PROCESS_DETACH
// Exit status 0 on success, 1 when a call failed, 2 for bad arguments.
#include "base/windows_first.h"

#include "base/unique_handle.h"
#include "json/text_conversion.h"
#include "libraries/internal/entry_point_lookup.h"
#include "libraries/entry_points.h"

#include <string>

using namespace Quellon::ZULDesktopSDK;

namespace {

int Calls(const std::wstring& dll, const std::string& suffix, int count, const std::string& tag) {
    UniqueModule module(LoadLibraryW(dll.c_str()));
    const auto process = LookUpEntryPoint<ProcessMessageFunction>(module.get(), SuffixedName(kProcessMessageName, suffix.c_str()));
    const auto release = LookUpEntryPoint<FreeMessageFunction>(module.get(), SuffixedName(kFreeMessageName, suffix.c_str()));
    if (process == nullptr || release == nullptr) {
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        const std::string request = tag + " " + std::to_string(i);
        const char* answer = process("Caller", request.c_str());
        if (answer == nullptr) {
            return 1;
        }
        release(answer);
    }
    return 0;
}

int Late(const std::wstring& dll, const std::string& suffix, const std::wstring& lateCaller) {
    using ArmFunction = int (*)(const wchar_t* standIn, const char* finalizeName);
    // Loaded before the stand-in, so that it is torn down after it; kept until process exit.
    const HMODULE helper = LoadLibraryW(lateCaller.c_str());
    const auto arm = LookUpEntryPoint<ArmFunction>(helper, "ArmLateFinalize");
    if (arm == nullptr) {
        return 1;
    }
    return arm(dll.c_str(), SuffixedName(kFinalizeName, suffix.c_str()).c_str()) ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 6 && std::wstring(argv[1]) == L"calls") {
        return Calls(argv[2], WideToUtf8(argv[3]), std::stoi(argv[4]), WideToUtf8(argv[5]));
    }
    if (argc == 5 && std::wstring(argv[1]) == L"late") {
        return Late(argv[2], WideToUtf8(argv[3]), argv[4]);
    }
    return 2;
}
