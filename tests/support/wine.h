// What a Windows test needs to know about Wine and to do from its Linux side:
// whether it runs under Wine, the Linux name of a path, and Linux programs.
#pragma once

#include "base/windows_first.h"

#include <string>
#include <vector>

namespace TestSupport {

// True when the process runs under Wine (ntdll exports wine_get_version there).
bool RunningUnderWine();

// The Linux path of a Windows path under Wine; empty elsewhere or on failure.
std::string UnixPath(const std::wstring& path);

// Starts a Linux program under Wine with the arguments, each quoted. Its
// process handle cannot be waited for, so callers poll for the program's
// effect (WaitFor). False when it did not start.
bool StartLinuxProgram(const std::wstring& program, const std::vector<std::string>& arguments);

// Polls condition every 5 ms until it holds (true) or timeoutMs has passed (false).
template <typename Condition>
bool WaitFor(Condition condition, DWORD timeoutMs = 10000) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (GetTickCount64() > deadline) {
            return false;
        }
        Sleep(5);
    }
    return true;
}

}  // namespace TestSupport
