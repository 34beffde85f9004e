#include "support/wine.h"

#include "support/child_process.h"

namespace TestSupport {

bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::string UnixPath(const std::wstring& path) {
    using UnixFileName = char*(__cdecl*)(const wchar_t*);
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    const auto convert =
        kernel32 != nullptr
            ? reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(GetProcAddress(kernel32, "wine_get_unix_file_name")))
            : nullptr;
    if (convert == nullptr) {
        return std::string();
    }
    char* name = convert(path.c_str());
    if (name == nullptr) {
        return std::string();
    }
    std::string result(name);
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

bool StartLinuxProgram(const std::wstring& program, const std::vector<std::string>& arguments) {
    std::wstring commandLine;
    for (const std::string& argument : arguments) {
        commandLine += (commandLine.empty() ? L"\"" : L" \"") + std::wstring(argument.begin(), argument.end()) + L"\"";
    }
    Quellon::ZULDesktopSDK::UniqueHandle process;
    return CreateChildProcess(program, commandLine, nullptr, process);
}

}  // namespace TestSupport
