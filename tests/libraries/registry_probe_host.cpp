// A small host for the registry probe plug-in (registry_probe_plugin.cpp):
//   registry_probe_host <plug-in dll> <steps> <result file> <ending>
// loads the plug-in, runs each of the comma-separated steps through it, writes
// "pid\t<this process's id>" and then "<step>\t<answer>" per step (UTF-8, one
// line each) to the result file, and ends with ending: "exit" calls
// ExitProcess with the plug-in still loaded, "free" unloads the plug-in with
// FreeLibrary first.
// Exit status 0 when every step ran, 1 when a step was unknown, 2 for bad
// arguments, a plug-in that cannot be loaded or a result that cannot be written.
#include "base/windows_first.h"

#include "json/text_conversion.h"
#include "support/probe_program.h"
#include "support/whole_file.h"

#include <string>

namespace {

using ProbeStepFunction = int (*)(const wchar_t* step, wchar_t* answer, int units);

}  // namespace

int wmain(int argc, wchar_t** argv) {
    using Quellon::ZULDesktopSDK::WideToUtf8;
    if (argc != 5) {
        return 2;
    }
    HMODULE plugin = nullptr;
    const auto step = TestSupport::LoadProbeExport<ProbeStepFunction>(argv[1], "RegistryProbeStep", plugin);
    if (step == nullptr) {
        return 2;
    }
    std::string result = "pid\t" + std::to_string(GetCurrentProcessId()) + "\n";
    int status = 0;
    const std::wstring steps(argv[2]);
    for (std::size_t start = 0; start <= steps.size();) {
        std::size_t end = steps.find(L',', start);
        if (end == std::wstring::npos) {
            end = steps.size();
        }
        const std::wstring name = steps.substr(start, end - start);
        wchar_t answer[4096] = {};
        if (step(name.c_str(), answer, 4096) != 0) {
            status = 1;
        }
        result += WideToUtf8(name) + "\t" + WideToUtf8(answer) + "\n";
        start = end + 1;
    }
    if (!TestSupport::WriteWholeFile(argv[3], result)) {
        return 2;
    }
    return TestSupport::EndProbe(argv[4], plugin, status);
}
