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

#include <string>

namespace {

using ProbeStepFunction = int (*)(const wchar_t* step, wchar_t* answer, int units);

std::string Utf8(const std::wstring& text) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                          nullptr);
    std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), bytes, nullptr,
                            nullptr);
    }
    return utf8;
}

bool WriteResult(const wchar_t* path, const std::string& text) {
    const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE &&
                    written == text.size();
    CloseHandle(file);
    return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        return 2;
    }
    const HMODULE plugin = LoadLibraryW(argv[1]);
    const auto step = plugin != nullptr ? reinterpret_cast<ProbeStepFunction>(
                                              reinterpret_cast<void*>(GetProcAddress(plugin, "RegistryProbeStep")))
                                        : nullptr;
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
        result += Utf8(name) + "\t" + Utf8(answer) + "\n";
        start = end + 1;
    }
    if (!WriteResult(argv[3], result)) {
        return 2;
    }
    const std::wstring ending(argv[4]);
    if (ending == L"exit") {
        ExitProcess(static_cast<UINT>(status));
    }
    if (ending == L"free") {
        FreeLibrary(plugin);
    }
    return status;
}
