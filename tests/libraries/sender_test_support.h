// Test support for the sender and location tests under Wine: the stand-in's
// journal and script, copies of the stand-in libraries in scratch folders that
// stand for the product, SDK bin, plug-in and host folders, and child processes.
#pragma once

#include "base/windows_first.h"

#include "base/unique_handle.h"
#include "json/json_text.h"
#include "json/json_value.h"
#include "json/text_conversion.h"
#include "libraries_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace SenderTestSupport {

using namespace LibrariesTestSupport;
using Quellon::ZULDesktopSDK::JsonValue;
using Quellon::ZULDesktopSDK::UniqueHandle;

constexpr wchar_t kJournalVariable[] = L"ZUL_SDK_STANDIN_JOURNAL";
constexpr wchar_t kScriptVariable[] = L"ZUL_SDK_STANDIN_SCRIPT";

// One journal line, parsed.
struct Record {
    std::string line;
    JsonValue value;

    std::string Text(const char* member) const {
        return Quellon::ZULDesktopSDK::Text(FindMember(value, member)).ToStdString();
    }
    std::int64_t Number(const char* member) const { return AsInt64(FindMember(value, member)); }
    bool Flag(const char* member) const { return IsTrue(FindMember(value, member)); }
    bool IsNullMember(const char* member) const {
        return line.find("\"" + std::string(member) + "\":null") != std::string::npos;
    }
};

// Every line of a journal file, in order; a missing file is an empty journal.
inline std::vector<Record> ReadJournal(const std::wstring& path) {
    std::vector<Record> records;
    const std::string text = ReadFileBytes(path);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the journal ends inside a line";
            break;
        }
        Record record{text.substr(start, end - start), JsonValue()};
        EXPECT_TRUE(Quellon::ZULDesktopSDK::ParseJsonText(record.line, record.value)) << record.line;
        records.push_back(std::move(record));
        start = end + 1;
    }
    return records;
}

// The "call" of every record, in order.
inline std::vector<std::string> Calls(const std::vector<Record>& records) {
    std::vector<std::string> calls;
    for (const Record& record : records) {
        calls.push_back(record.Text("call"));
    }
    return calls;
}

inline std::size_t CountOf(const std::vector<Record>& records, const std::string& call) {
    std::size_t count = 0;
    for (const Record& record : records) {
        count += record.Text("call") == call ? 1 : 0;
    }
    return count;
}

// Two Windows paths name the same file (letter case and separators aside).
inline bool SameFile(const std::string& a, const std::wstring& b) {
    const std::wstring wideA = Quellon::ZULDesktopSDK::Utf8ToWide(a);
    return lstrcmpiW(wideA.c_str(), b.c_str()) == 0;
}

// Sets the stand-in's journal (and optionally its script) for every stand-in
// loaded from now on, in this process and in the children it starts; clears
// both on destruction.
class StandInEnvironment {
public:
    explicit StandInEnvironment(const std::wstring& journal) { SetEnvironmentVariableW(kJournalVariable, journal.c_str()); }
    ~StandInEnvironment() {
        SetEnvironmentVariableW(kJournalVariable, nullptr);
        SetEnvironmentVariableW(kScriptVariable, nullptr);
    }
    StandInEnvironment(const StandInEnvironment&) = delete;
    StandInEnvironment& operator=(const StandInEnvironment&) = delete;

    static void UseScript(const std::wstring& script, const std::string& text) {
        ASSERT_TRUE(WriteFileBytes(script, text));
        SetEnvironmentVariableW(kScriptVariable, script.c_str());
    }
};

// Creates folder and its missing parents.
inline void MakeFolders(const std::wstring& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(folder), ignored);
}

// Copies a file into folder (created as needed) under name; the copy's path.
inline std::wstring CopyInto(const std::wstring& source, const std::wstring& folder, const std::wstring& name) {
    MakeFolders(folder);
    const std::wstring target = folder + L"\\" + name;
    EXPECT_TRUE(CopyFileW(source.c_str(), target.c_str(), FALSE)) << "copy to " << std::string(target.begin(), target.end());
    return target;
}

// A stand-in copy: variant ("full", "initialize-only", ...), version ("5.3.4.0",
// "unversioned"), library ("ZulSDKCore") as folder\<library>.dll.
inline std::wstring PlaceStandIn(const std::wstring& folder, const std::wstring& version,
                                 const std::wstring& variant = L"full", const std::wstring& library = L"ZulSDKCore") {
    return CopyInto(StandInPath(variant, version, library), folder, library + L".dll");
}

// A signed copy: signing case ("expected", "other", "unsigned", ...).
inline std::wstring PlaceSignedCopy(const std::wstring& folder, const std::wstring& signingCase,
                                    const std::wstring& version, const std::wstring& library = L"ZulSDKCore") {
    return CopyInto(SignedCopyPath(signingCase, version, library), folder, library + L".dll");
}

// Starts a program with a command line (the program's own path first); the
// process inherits this process's environment. Empty when it cannot start.
inline UniqueHandle StartProgram(const std::wstring& program, const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return UniqueHandle();
    }
    CloseHandle(process.hThread);
    return UniqueHandle(process.hProcess);
}

// Waits for the process (at most a minute) and returns its exit code; 0xFFFFFFFF on a timeout.
inline DWORD ExitCodeOf(const UniqueHandle& process) {
    if (WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 0xFFFFFFFF);
        return 0xFFFFFFFF;
    }
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(process.get(), &code);
    return code;
}

// A folder of this test's own under the temporary folder, removed with
// everything in it on destruction. Its name is new for every instance, also
// across processes: Wine hands out the ids of ended processes again, and a
// folder that could not be removed (a library left loaded on purpose) must
// not be found by a later test.
class Scratch {
public:
    Scratch() {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        static unsigned sequence = 0;
        do {
            path_ = std::wstring(temp) + L"zul-senders-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++sequence);
        } while (!CreateDirectoryW(path_.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(path_), ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::wstring& Path() const { return path_; }
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

// Frees a library that the code under test left loaded on purpose, so that
// its scratch folder can go; true when it was loaded.
inline bool FreeLeftLoaded(const std::wstring& path) {
    const HMODULE module = GetModuleHandleW(path.c_str());
    if (module == nullptr) {
        return false;
    }
    FreeLibrary(module);
    return true;
}

// The folder of the test program, which is also the host folder and this
// module's folder of every in-process search.
inline std::wstring TestProgramFolder() { return ExecutableFolder(); }

// What one run of the probe host (sender_probe_host.cpp) reported.
struct ProbeResult {
    DWORD exitCode = 0xFFFFFFFF;
    int code = -1;              // of the command sent through the probe plug-in's static sender
    std::wstring loadedFolder;  // the sender's loaded folder after it
};

// Copies the probe host into hostFolder and the probe plug-in into
// pluginFolder, runs the host with the SDK bin and data folders (empty: none)
// and ending ("exit" or "free"), and reads what it reported. The journal and
// script settings of this process are inherited.
inline ProbeResult RunProbe(const std::wstring& hostFolder, const std::wstring& pluginFolder,
                            const std::wstring& binFolder, const std::wstring& dataFolder, const wchar_t* ending) {
    const std::wstring host = CopyInto(TestProgramFolder() + L"\\sender_probe_host.exe", hostFolder, L"sender_probe_host.exe");
    const std::wstring plugin =
        CopyInto(TestProgramFolder() + L"\\sender_probe_plugin.dll", pluginFolder, L"sender_probe_plugin.dll");
    const std::wstring result = hostFolder + L"\\probe-result.txt";
    const auto folderArgument = [](const std::wstring& folder) { return folder.empty() ? std::wstring(L"-") : L"\"" + folder + L"\""; };
    const UniqueHandle process = StartProgram(host, L"\"" + plugin + L"\" " + folderArgument(binFolder) + L" " +
                                                        folderArgument(dataFolder) + L" \"" + result + L"\" " + ending);
    ProbeResult probe;
    if (!process) {
        ADD_FAILURE() << "the probe host did not start";
        return probe;
    }
    probe.exitCode = ExitCodeOf(process);
    const std::string text = ReadFileBytes(result);
    const std::size_t lineEnd = text.find('\n');
    if (lineEnd != std::string::npos) {
        probe.code = std::stoi(text.substr(0, lineEnd));
        probe.loadedFolder = Quellon::ZULDesktopSDK::Utf8ToWide(text.substr(lineEnd + 1));
    }
    return probe;
}

}  // namespace SenderTestSupport
