// Test support for the registry and configuration start-up tests under Wine:
// the probe host and plug-in run in a fresh process per case, the reload
// request's expected text, and a folder watch that counts the writes.
#pragma once

#include "base/windows_first.h"

#include "base/unique_handle.h"
#include "json/text_conversion.h"
#include "support/child_process.h"
#include "support/platform_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace RegistryTestSupport {

using Quellon::ZULDesktopSDK::UniqueHandle;

// The reload request's exact text for a process id, written out here rather
// than taken from the code under test.
inline std::string ExpectedReloadRequest(unsigned long processId) {
    return "{\n    \"_command\": \"InternalMessage\",\n    \"_msg\": \"ReloadConfig\",\n    \"_pid\": " +
           std::to_string(processId) + ",\n    \"reset\": true\n}";
}

// Counts the changes Windows reports in one folder (not its subfolders: Wine
// reports nothing below the top) from construction on, whoever makes them.
class FolderWatch {
public:
    explicit FolderWatch(const std::wstring& folder)
        : folder_(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)),
          event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        armed_ = folder_ && event_ && Arm();
    }
    ~FolderWatch() {
        if (armed_) {
            CancelIoEx(folder_.get(), &overlapped_);
            DWORD ignored = 0;
            GetOverlappedResult(folder_.get(), &overlapped_, &ignored, TRUE);
        }
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool Armed() const { return armed_; }

    // Takes in what has been reported: waits until no change came for
    // quietMs. False when the watch failed or its buffer overflowed, so that
    // counts are never taken from a partial record.
    bool Drain(DWORD quietMs = 750) {
        while (armed_ && WaitForSingleObject(event_.get(), quietMs) == WAIT_OBJECT_0) {
            DWORD bytes = 0;
            if (!GetOverlappedResult(folder_.get(), &overlapped_, &bytes, FALSE)) {
                armed_ = false;
                break;
            }
            if (bytes == 0) {
                overflowed_ = true;
            }
            for (std::size_t offset = 0; bytes != 0;) {
                const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer_ + offset);
                ++counts_[{record->Action, std::wstring(record->FileName, record->FileNameLength / sizeof(wchar_t))}];
                if (record->NextEntryOffset == 0) {
                    break;
                }
                offset += record->NextEntryOffset;
            }
            ResetEvent(event_.get());
            armed_ = Arm();
        }
        return armed_ && !overflowed_;
    }

    // How often action (FILE_ACTION_ADDED, ...) was reported for the name.
    int Count(DWORD action, const std::wstring& name) const {
        const auto found = counts_.find({action, name});
        return found != counts_.end() ? found->second : 0;
    }

    // Every report for the names given, of any action.
    int CountAny(const std::vector<std::wstring>& names) const {
        int total = 0;
        for (const auto& [key, count] : counts_) {
            for (const std::wstring& name : names) {
                total += lstrcmpiW(key.second.c_str(), name.c_str()) == 0 ? count : 0;
            }
        }
        return total;
    }

private:
    bool Arm() {
        overlapped_ = OVERLAPPED{};
        overlapped_.hEvent = event_.get();
        return ReadDirectoryChangesW(folder_.get(), buffer_, sizeof(buffer_), FALSE,
                                     FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                         FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE,
                                     nullptr, &overlapped_, nullptr) != FALSE;
    }

    Quellon::ZULDesktopSDK::UniqueFile folder_;
    UniqueHandle event_;
    OVERLAPPED overlapped_{};
    alignas(DWORD) unsigned char buffer_[65536] = {};
    bool armed_ = false;
    bool overflowed_ = false;
    std::map<std::pair<DWORD, std::wstring>, int> counts_;
};

// What one run of the registry probe host reported.
struct RegistryProbeResult {
    DWORD exitCode = 0xFFFFFFFF;
    unsigned long pid = 0;
    std::vector<std::pair<std::wstring, std::wstring>> answers;  // step, answer, in order

    // The answer of the index-th step of that name (0: the first).
    std::wstring Answer(const std::wstring& step, std::size_t index = 0) const {
        for (const auto& [name, answer] : answers) {
            if (name == step && index-- == 0) {
                return answer;
            }
        }
        return L"<no answer>";
    }
};

// The '|'-separated fields of an answer.
inline std::vector<std::wstring> Fields(const std::wstring& answer) {
    std::vector<std::wstring> fields;
    std::size_t start = 0;
    for (std::size_t bar; (bar = answer.find(L'|', start)) != std::wstring::npos; start = bar + 1) {
        fields.push_back(answer.substr(start, bar - start));
    }
    fields.push_back(answer.substr(start));
    return fields;
}

// Copies the probe host into hostFolder and the probe plug-in into
// pluginFolder (each created as needed), runs the host with the steps
// (comma-separated) and ending ("exit", "free" or "return"), and reads what it
// reported. The journal setting of this process is inherited.
inline RegistryProbeResult RunRegistryProbe(const std::wstring& hostFolder, const std::wstring& pluginFolder,
                                            const std::wstring& steps, const wchar_t* ending) {
    const std::wstring host = TestSupport::CopyFromTestProgramFolder(L"registry_probe_host.exe", hostFolder);
    const std::wstring plugin = TestSupport::CopyFromTestProgramFolder(L"registry_probe_plugin.dll", pluginFolder);
    const std::wstring result = hostFolder + L"\\registry-probe-result.txt";
    const TestSupport::ProbeOutput output = TestSupport::RunProbeProgram(
        host, L"\"" + plugin + L"\" " + steps + L" \"" + result + L"\" " + ending, result, "registry probe host");
    RegistryProbeResult probe;
    probe.exitCode = output.exitCode;
    for (const std::string& line : TestSupport::Lines(output.result)) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            const std::wstring name = Quellon::ZULDesktopSDK::Utf8ToWide(line.substr(0, tab));
            const std::wstring answer = Quellon::ZULDesktopSDK::Utf8ToWide(line.substr(tab + 1));
            if (name == L"pid") {
                probe.pid = std::stoul(answer);
            } else {
                probe.answers.emplace_back(name, answer);
            }
        }
    }
    return probe;
}

}  // namespace RegistryTestSupport
