// A small host for the probe plug-in (sender_probe_plugin.cpp):
//   sender_probe_host <plug-in dll> <SDK bin folder or -> <SDK data folder or -> <result file> <ending>
// loads the plug-in, sends one command through its static sender, writes
// "<code>\n<loaded folder>" (UTF-8) to the result file and then ends with
// ending: "exit" calls ExitProcess with the plug-in still loaded, "free"
// unloads the plug-in with FreeLibrary first.
// Exit status 0 when the probe ran, 2 for bad arguments or a plug-in that cannot be loaded.
#include "base/windows_first.h"

#include <string>

namespace {

using ProbeSendFunction = int (*)(const wchar_t* binFolder, const wchar_t* dataFolder, wchar_t* loaded, int units);

const wchar_t* FolderArgument(const wchar_t* argument) { return std::wstring(argument) == L"-" ? nullptr : argument; }

bool WriteResult(const wchar_t* path, int code, const wchar_t* loaded) {
    std::string text = std::to_string(code) + "\n";
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, loaded, -1, nullptr, 0, nullptr, nullptr);
    if (bytes > 1) {
        std::string utf8(static_cast<std::size_t>(bytes), '\0');
        WideCharToMultiByte(CP_UTF8, 0, loaded, -1, utf8.data(), bytes, nullptr, nullptr);
        text += utf8.c_str();
    }
    const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE;
    CloseHandle(file);
    return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 6) {
        return 2;
    }
    const HMODULE plugin = LoadLibraryW(argv[1]);
    const auto probe = plugin != nullptr
                           ? reinterpret_cast<ProbeSendFunction>(reinterpret_cast<void*>(GetProcAddress(plugin, "ProbeSend")))
                           : nullptr;
    if (probe == nullptr) {
        return 2;
    }
    wchar_t loaded[1024] = {};
    const int code = probe(FolderArgument(argv[2]), FolderArgument(argv[3]), loaded, 1024);
    if (!WriteResult(argv[4], code, loaded)) {
        return 2;
    }
    const std::wstring ending(argv[5]);
    if (ending == L"exit") {
        ExitProcess(0);
    }
    if (ending == L"free") {
        FreeLibrary(plugin);
    }
    return 0;
}
