// A host for the probe plug-in (sender_probe_plugin.cpp) that changes a file
// between two commands, as a user who installs an SDK library while the host
// runs would:
//   search_probe_host <plug-in dll> <SDK bin folder or -> <SDK data folder or -> <result file> <from> <to>
// sends a command through the plug-in's static sender, waits until the
// folders the search looked into are a quarter of a second old, sends a
// second one, asks whether the sender now remembers the empty search, copies
// from to to (creating to's folders, replacing a file there) and sends a
// third. The result file gets "<code 1> <code 2> <remembers 0|1> <code 3>\n<loaded folder>" (UTF-8).
// Exit status 0 when the probe ran, 2 for bad arguments, a plug-in that
// cannot be loaded or a copy that failed.
#include "base/windows_first.h"

#include "json/text_conversion.h"
#include "support/probe_program.h"
#include "support/whole_file.h"

#include <string>

namespace {

using ProbeSendFunction = int (*)(const wchar_t* binFolder, const wchar_t* dataFolder, wchar_t* loaded, int units);
using ProbeRemembersFunction = int (*)();

const wchar_t* FolderArgument(const wchar_t* argument) { return std::wstring(argument) == L"-" ? nullptr : argument; }

// Creates every missing folder above file.
void MakeParentFolders(const std::wstring& file) {
    for (std::size_t at = file.find(L'\\', 3); at != std::wstring::npos; at = file.find(L'\\', at + 1)) {
        CreateDirectoryW(file.substr(0, at).c_str(), nullptr);  // an existing folder answers "already exists"
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 7) {
        return 2;
    }
    HMODULE plugin = nullptr;
    const auto send = TestSupport::LoadProbeExport<ProbeSendFunction>(argv[1], "ProbeSend", plugin);
    const auto remembers = plugin != nullptr ? reinterpret_cast<ProbeRemembersFunction>(reinterpret_cast<void*>(
                                                   GetProcAddress(plugin, "ProbeRemembersAnEmptySearch")))
                                             : nullptr;
    if (send == nullptr || remembers == nullptr) {
        return 2;
    }
    wchar_t loaded[1024] = {};
    const wchar_t* bin = FolderArgument(argv[2]);
    const wchar_t* data = FolderArgument(argv[3]);
    const int first = send(bin, data, loaded, 1024);
    Sleep(300);  // the stamps need folders whose last change is a quarter of a second old
    const int second = send(bin, data, loaded, 1024);
    const int remembered = remembers();
    MakeParentFolders(argv[6]);
    if (!CopyFileW(argv[5], argv[6], FALSE)) {
        return 2;
    }
    const int third = send(bin, data, loaded, 1024);
    const std::string text = std::to_string(first) + " " + std::to_string(second) + " " + std::to_string(remembered) +
                             " " + std::to_string(third) + "\n" + Quellon::ZULDesktopSDK::WideToUtf8(loaded);
    return TestSupport::WriteWholeFile(argv[4], text) ? 0 : 2;
}
