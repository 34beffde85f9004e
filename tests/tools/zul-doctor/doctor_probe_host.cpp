// A host for the doctor's probe plug-in (doctor_probe_plugin.cpp):
//   doctor_probe_host <plug-in dll> <result file>
// loads the plug-in, sends one command to the core, the UI and the beacon
// library in that order (the core first, as a session start does) and writes
// their three codes, separated by spaces, to the result file.
// Exit status 0 when the probe ran, 2 for bad arguments or a plug-in that cannot be loaded.
#include "base/windows_first.h"

#include "support/probe_program.h"
#include "support/whole_file.h"

#include <string>

namespace {

using ProbeSendToFunction = int (*)(int library);

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 2;
    }
    HMODULE plugin = nullptr;
    const auto probe = TestSupport::LoadProbeExport<ProbeSendToFunction>(argv[1], "ProbeSendTo", plugin);
    if (probe == nullptr) {
        return 2;
    }
    std::string text;
    for (int library = 0; library < 3; ++library) {
        text += std::to_string(probe(library)) + (library < 2 ? " " : "\n");
    }
    return TestSupport::WriteWholeFile(argv[2], text) ? 0 : 2;
}
