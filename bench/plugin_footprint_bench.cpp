// What the plug-in costs a host before it does anything: the size of the DLL
// as it is shipped (the build's own, without debug information, which lies in
// its PDB and .debug file beside it) and the working set of a host process once
// it has loaded it, in a process of its own (this program started again with
// the DLL's path), since a process keeps pages of a library it let go of.
// Windows only; the host is this small program, with the framework's library
// beside it, which the plug-in imports.
#include "base/windows_first.h"

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "support/bench_support.h"

namespace {

using namespace Quellon::ZULDesktopSDK;

double WorkingSetBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
               ? static_cast<double>(counters.WorkingSetSize)
               : -1;
}

double FileBytes(const wchar_t* path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) {
        return -1;
    }
    return static_cast<double>((static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

// The child's part: loads the DLL and prints its figures under the name.
int Measure(const wchar_t* dll, const std::string& name) {
    const double size = FileBytes(dll);
    const double before = WorkingSetBytes();
    const HMODULE module = LoadLibraryW(dll);
    if (module == nullptr || size < 0 || before < 0) {
        std::fprintf(stderr, "%ls could not be loaded (error %lu)\n", dll, GetLastError());
        return 1;
    }
    const double after = WorkingSetBytes();
    Bench::PrintFigure(name + " size", size / (1 << 20), "MiB");
    Bench::PrintFigure("host working set after loading " + name, after / (1 << 20), "MiB");
    Bench::PrintFigure("host working set added by loading " + name, (after - before) / (1 << 20), "MiB");
    FreeLibrary(module);
    return 0;
}

// Runs this program again to measure one DLL; its status.
int MeasureInChild(const std::wstring& dll, const wchar_t* which) {
    wchar_t program[MAX_PATH] = {};
    if (GetModuleFileNameW(nullptr, program, MAX_PATH) == 0) {
        return 1;
    }
    std::wstring command = L"\"" + std::wstring(program) + L"\" " + which + L" \"" + dll + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "the measuring process could not be started (error %lu)\n", GetLastError());
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wcscmp(argv[1], L"--shipped") == 0) {
        return Measure(argv[2], "the shipped plug-in DLL");
    }
    return MeasureInChild(Bench::ProgramFolder() + L"\\ZULConnection.dll", L"--shipped");
}
