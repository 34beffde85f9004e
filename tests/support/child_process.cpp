#include "support/child_process.h"

#include "json/text_conversion.h"
#include "support/platform_files.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace TestSupport {

using Quellon::ZULDesktopSDK::UniqueFile;
using Quellon::ZULDesktopSDK::UniqueHandle;

namespace {

// This process's environment with PATH replaced by path.
std::wstring EnvironmentWithPath(const std::wstring& path) {
    std::wstring block;
    if (wchar_t* strings = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
            if (_wcsnicmp(entry, L"PATH=", 5) != 0) {
                block.append(entry).push_back(L'\0');
            }
        }
        FreeEnvironmentStringsW(strings);
    }
    block.append(L"PATH=" + path).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

}  // namespace

bool CreateChildProcess(const std::wstring& program, const std::wstring& arguments, HANDLE output,
                        UniqueHandle& process, const ChildSettings& settings) {
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (output != nullptr) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    PROCESS_INFORMATION created{};
    std::wstring environment = settings.path.empty() ? std::wstring() : EnvironmentWithPath(settings.path);
    void* environmentBlock = environment.empty() ? nullptr : environment.data();
    const DWORD flags = environment.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT;
    const wchar_t* folder = settings.currentFolder.empty() ? nullptr : settings.currentFolder.c_str();
    const BOOL inherit = output != nullptr ? TRUE : FALSE;
    const BOOL started =
        settings.token != nullptr
            ? CreateProcessAsUserW(settings.token, program.c_str(), commandLine.data(), nullptr, nullptr, inherit,
                                   flags, environmentBlock, folder, &startup, &created)
            : CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, inherit, flags, environmentBlock,
                             folder, &startup, &created);
    if (!started) {
        return false;
    }
    const UniqueHandle thread(created.hThread);
    process.reset(created.hProcess);
    return true;
}

UniqueHandle StartProgram(const std::wstring& program, const std::wstring& arguments, HANDLE output,
                          const ChildSettings& settings) {
    UniqueHandle process;
    static_cast<void>(CreateChildProcess(program, arguments, output, process, settings));  // an empty handle says it
    return process;
}

DWORD ExitCodeOf(const UniqueHandle& process, DWORD timeoutMs) {
    if (WaitForSingleObject(process.get(), timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 0xFFFFFFFF);
        return 0xFFFFFFFF;
    }
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(process.get(), &code);
    return code;
}

ProgramRun RunProgram(const std::wstring& program, const std::wstring& arguments, const std::wstring& outputFile,
                      const ChildSettings& settings) {
    ProgramRun run;
    {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        const UniqueFile output(CreateFileW(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!output) {
            ADD_FAILURE() << "cannot make the output file";
            return run;
        }
        const UniqueHandle process = StartProgram(program, arguments, output.get(), settings);
        if (!process) {
            ADD_FAILURE() << "cannot start " << Quellon::ZULDesktopSDK::WideToUtf8(program);
            return run;
        }
        run.exitCode = ExitCodeOf(process);
    }
    run.output = ReadFileBytes(outputFile);
    return run;
}

ProbeOutput RunProbeProgram(const std::wstring& program, const std::wstring& arguments,
                            const std::wstring& resultFile, const char* what, const ChildSettings& settings) {
    DeleteFileW(resultFile.c_str());
    ProbeOutput probe;
    const UniqueHandle process = StartProgram(program, arguments, nullptr, settings);
    if (!process) {
        ADD_FAILURE() << "the " << what << " did not start";
        return probe;
    }
    probe.exitCode = ExitCodeOf(process);
    probe.result = ReadFileBytes(resultFile);
    return probe;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::wstring CopyFromTestProgramFolder(const std::wstring& name, const std::wstring& folder) {
    return CopyInto(TestProgramFolder() + L"\\" + name, folder, name);
}

}  // namespace TestSupport
