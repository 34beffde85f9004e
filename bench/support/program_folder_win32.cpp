#include "base/windows_first.h"

#include "support/bench_support.h"

namespace Quellon::ZULDesktopSDK::Bench {

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    const DWORD units = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (units == 0 || units >= MAX_PATH) {
        return std::wstring();
    }
    std::wstring folder(path, units);
    return folder.substr(0, folder.rfind(L'\\'));
}

}  // namespace Quellon::ZULDesktopSDK::Bench
