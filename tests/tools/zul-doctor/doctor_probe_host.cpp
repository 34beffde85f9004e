// A host for the doctor's probe plug-in (doctor_probe_plugin.cpp):
//   doctor_probe_host <plug-in dll> <result file>
// loads the plug-in, sends one command to the core, the UI and the beacon
// library in that order (the core first, as a session start does) and writes
// their three codes, separated by spaces, to the result file.
// Exit status 0 when the probe ran, 2 for bad arguments or a plug-in that cannot be loaded.
#include "base/windows_first.h"

#include "base/unique_handle.h"

#include <string>

namespace {

using ProbeSendToFunction = int (*)(int library);

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 2;
    }
    // Left loaded until the process ends, as a host keeps its plug-ins.
    const HMODULE plugin = LoadLibraryW(argv[1]);
    const auto probe = plugin != nullptr ? reinterpret_cast<ProbeSendToFunction>(
                                               reinterpret_cast<void*>(GetProcAddress(plugin, "ProbeSendTo")))
                                         : nullptr;
    if (probe == nullptr) {
        return 2;
    }
    std::string text;
    for (int library = 0; library < 3; ++library) {
        text += std::to_string(probe(library)) + (library < 2 ? " " : "\n");
    }
    const Quellon::ZULDesktopSDK::UniqueFile file(
        CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size()) {
        return 2;
    }
    return 0;
}
