#include "host_arguments.h"

namespace MOR::Host {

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
    return !out.scenarioPath.empty();
}

const char* HostUsage() { return "usage: mor-host.exe <plug-in dll> <scenario.json> [--json]\n"; }

}  // namespace MOR::Host
