// A host for the doctor's probe plug-in (doctor_probe_plugin.cpp):
//   doctor_probe_host <plug-in dll> <result file>
// loads the plug-in, sends one command to the core, the UI and the beacon
// library in that order (the core first, as a session start does) and writes
// their three codes, separated by spaces, to the result file.
//   doctor_probe_host --load <dll> <result file>
// loads the DLL by its path with LoadLibraryW, as a host loads its plug-in,
// and writes 0, or the error code when the loader refused it; a DLL that
// loaded is freed again.
// Exit status 0 when the probe ran, 2 for bad arguments or a plug-in that cannot be loaded.
#include "base/windows_first.h"

#include "base/unique_handle.h"
#include "support/probe_program.h"
#include "support/whole_file.h"

#include <string>

namespace {

using ProbeSendToFunction = int (*)(int library);

int LoadOnly(const wchar_t* path, const wchar_t* result) {
    const Quellon::ZULDesktopSDK::UniqueModule module(LoadLibraryW(path));
    const DWORD code = module ? 0 : GetLastError();
    return TestSupport::WriteWholeFile(result, std::to_string(code) + "\n") ? 0 : 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 4 && std::wstring(argv[1]) == L"--load") {
        return LoadOnly(argv[2], argv[3]);
    }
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
