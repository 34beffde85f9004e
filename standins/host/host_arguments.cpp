#include "base/windows_first.h"

#include "host_arguments.h"

#include <algorithm>

namespace MOR::Host {

namespace {

// The full form of path; path itself when it has none.
std::wstring FullPath(const std::wstring& path) {
    const DWORD units = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (units == 0) return path;
    std::wstring full(units, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), units, full.data(), nullptr);
    if (written == 0 || written >= units) return path;
    full.resize(written);
    return full;
}

}  // namespace

bool ParseHostArguments(int argc, const wchar_t* const* argv, HostArguments& out) {
    out = HostArguments();
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--json") {
            out.json = true;
        } else if (out.pluginPath.empty()) {
            out.pluginPath = arg;
        } else if (out.scenarioPath.empty()) {
            out.scenarioPath = arg;
        } else {
            return false;
        }
    }
    if (out.scenarioPath.empty()) return false;
    out.pluginPath = FullPath(out.pluginPath);
    out.scenarioPath = FullPath(out.scenarioPath);
    return true;
}

const char* HostUsage() { return "usage: mor-host.exe <plug-in dll> <scenario.json> [--json]\n"; }

std::wstring HostExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD units = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // Too small a buffer leaves the name cut and, under Wine, unterminated.
        if (units < path.size() || path.size() >= 32768) {
            path.resize(std::min<size_t>(units, path.size()));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace MOR::Host
