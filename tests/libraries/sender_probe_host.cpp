// A small host for the probe plug-in (sender_probe_plugin.cpp):
//   sender_probe_host <plug-in dll> <SDK bin folder or -> <SDK data folder or -> <result file> <ending>
// loads the plug-in, sends one command through its static sender, writes
// "<code>\n<loaded folder>" (UTF-8) to the result file and then ends with
// ending: "exit" calls ExitProcess with the plug-in still loaded, "free"
// unloads the plug-in with FreeLibrary first.
// Exit status 0 when the probe ran, 2 for bad arguments or a plug-in that cannot be loaded.
#include "base/windows_first.h"

#include "json/text_conversion.h"
#include "support/probe_program.h"
#include "support/whole_file.h"

#include <string>

namespace {

using ProbeSendFunction = int (*)(const wchar_t* binFolder, const wchar_t* dataFolder, wchar_t* loaded, int units);

const wchar_t* FolderArgument(const wchar_t* argument) { return std::wstring(argument) == L"-" ? nullptr : argument; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 6) {
        return 2;
    }
    HMODULE plugin = nullptr;
    const auto probe = TestSupport::LoadProbeExport<ProbeSendFunction>(argv[1], "ProbeSend", plugin);
    if (probe == nullptr) {
        return 2;
    }
    wchar_t loaded[1024] = {};
    const int code = probe(FolderArgument(argv[2]), FolderArgument(argv[3]), loaded, 1024);
    if (!TestSupport::WriteWholeFile(argv[4],
                                     std::to_string(code) + "\n" + Quellon::ZULDesktopSDK::WideToUtf8(loaded))) {
        return 2;
    }
    return TestSupport::EndProbe(argv[5], plugin, 0);
}
