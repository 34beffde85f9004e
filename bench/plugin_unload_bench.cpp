// A host that loads, uses and frees the plug-in 10,000 times in one process.
// The host is the one the tests build for the Microsoft ABI without any runtime
// (plugin_host_msvc.exe), so that nothing of its own allocates; each cycle it loads
// the shipped plug-in, connects, starts a session, makes a listener, sends it an
// event, releases it, ends the session, disconnects and frees the plug-in with
// FreeLibrary, checking every step, and it reports what the process holds after
// the first cycle, the 1,000th and the last. Printed: the cycles that worked,
// what each cycle left over the last 9,000 (TLS and FLS slots, handles, heap
// bytes, committed private memory), each against the goal, and the time a cycle
// takes. Windows only. It lays out the host's installation in its own folder
// (the host, the framework's library, the shipped plug-in and the stand-in core
// library, copied from the build's folders each run), a folder no test uses.
#include "base/windows_first.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "support/bench_support.h"

namespace {

using namespace Quellon::ZULDesktopSDK;

constexpr long kCycles = 10000;
constexpr long kMark = 1000;

// Copies each file of the installation from where the build made it; false,
// with a note, when one is missing.
bool LayOutInstallation(const std::wstring& folder) {
    const std::wstring build = folder + L"\\..";
    const struct {
        std::wstring from;
        const wchar_t* name;
    } files[] = {
        {build + L"\\bin\\plugin_host_msvc.exe", L"plugin_host_msvc.exe"},
        {build + L"\\bin\\mor_api-i.dll", L"mor_api-i.dll"},
        {build + L"\\bin\\ZULConnection.dll", L"ZULConnection.dll"},
        {build + L"\\sdk\\full\\" ZUL_STANDIN_VERSION L"\\ZulSDKCore.dll", L"ZulSDKCore.dll"},
    };
    for (const auto& file : files) {
        if (!CopyFileW(file.from.c_str(), (folder + L"\\" + file.name).c_str(), FALSE)) {
            Bench::Note("%ls could not be copied (error %lu)\n", file.from.c_str(), GetLastError());
            return false;
        }
    }
    return true;
}

// Runs the host with the arguments, its output into outputFile; its exit
// code, 0xFFFFFFFF when it could not start.
DWORD RunHost(const std::wstring& folder, const std::wstring& arguments, const std::wstring& outputFile) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE output = CreateFileW(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) {
        return 0xFFFFFFFF;
    }
    const std::wstring program = folder + L"\\plugin_host_msvc.exe";
    std::wstring command = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process{};
    DWORD status = 0xFFFFFFFF;
    if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup,
                       &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(output);
    return status;
}

// The host's lines, "<label> <value>", by label.
std::map<std::string, std::string> ReadOutcomes(const std::wstring& path) {
    std::map<std::string, std::string> outcomes;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) {
        return outcomes;
    }
    std::string text;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) != 0;) {
        text.append(buffer, read);
    }
    std::fclose(file);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t space = line.find(' ');
        outcomes[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return outcomes;
}

}  // namespace

int wmain() {
    const std::wstring folder = Bench::ProgramFolder();
    if (folder.empty() || !LayOutInstallation(folder)) {
        return 1;
    }
    const std::wstring outputFile = folder + L"\\cycles-output.txt";
    LARGE_INTEGER frequency{};
    LARGE_INTEGER start{};
    LARGE_INTEGER end{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const DWORD status =
        RunHost(folder, L"cycles " + std::to_wstring(kCycles) + L" road " + std::to_wstring(kMark), outputFile);
    QueryPerformanceCounter(&end);
    const std::map<std::string, std::string> outcomes = ReadOutcomes(outputFile);
    const auto number = [&outcomes](const std::string& label) {
        const auto found = outcomes.find(label);
        return found == outcomes.end() || found->second.empty() ? 0.0 : std::stod(found->second);
    };

    // A cycle that fails stops the host, which names it; every earlier one worked.
    const double worked = status == 0 ? number("cycles") : number("cycle") - 1;
    Bench::PrintFigure("load-use-free cycles that worked, of " + std::to_string(kCycles), worked < 0 ? 0 : worked,
                       "cycles", Bench::Goal::AtLeast(kCycles));
    if (status != 0) {
        Bench::Note("the host stopped (status %lu): %s\n", status,
                    outcomes.count("stopped") != 0 ? outcomes.at("stopped").c_str() : "no reason given");
        return 1;
    }
    // Per cycle over the cycles after the mark: how much a figure grew.
    const auto growth = [&](const char* figure) {
        return (number(std::string("last-") + figure) - number(std::string("mark-") + figure)) /
               static_cast<double>(kCycles - kMark);
    };
    const std::string over = " per cycle over the last " + std::to_string(kCycles - kMark);
    Bench::PrintFigure("TLS slots left" + over, -growth("free-tls-slots") + 0.0, "slots", Bench::Goal::AtMost(0));
    Bench::PrintFigure("FLS slots left" + over, -growth("free-fls-slots") + 0.0, "slots", Bench::Goal::AtMost(0));
    // Wine answers 0 for the handle count; handles are numbered by 4 from the
    // lowest free one, so a fresh handle's value rises by 4 for each one left open.
    const bool counted = number("mark-handle-count") != 0;
    Bench::PrintFigure("handles left" + over, counted ? growth("handle-count") : growth("fresh-handle") / 4,
                       "handles", Bench::Goal::AtMost(0));
    Bench::PrintFigure("heap bytes left" + over, growth("heap-bytes"), "B", Bench::Goal::AtMost(1024));
    Bench::PrintFigure("committed private bytes left" + over, growth("private-bytes"), "B");
    const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    Bench::PrintFigure("load-use-free cycle", seconds * 1000 / static_cast<double>(kCycles), "ms");
    return 0;
}
