// The host's command line: mor-host.exe <plug-in dll> <scenario.json> [--json]
#pragma once

#include <string>

namespace MOR::Host {

struct HostArguments {
    std::wstring pluginPath;
    std::wstring scenarioPath;
    bool json = false;  // print the account as one JSON document
};

// False for a command line of another shape (the caller prints the usage).
// Both paths come out full (relative to the current folder), as a host names
// the files it loads: the plug-in is loaded from exactly that path.
[[nodiscard]] bool ParseHostArguments(int argc, const wchar_t* const* argv, HostArguments& out);

// The usage line, for the standard error stream.
const char* HostUsage();

// The full path of this host's own executable.
std::wstring HostExecutablePath();

}  // namespace MOR::Host
