// Test support for the sender and location tests under Wine: one run of the
// sender probe host and plug-in (sender_probe_host.cpp), in folders that stand
// for a host's and a plug-in's.
#pragma once

#include "base/windows_first.h"

#include "base/unique_handle.h"
#include "json/text_conversion.h"
#include "support/child_process.h"
#include "support/platform_files.h"

#include <gtest/gtest.h>

#include <string>

namespace SenderTestSupport {

using Quellon::ZULDesktopSDK::UniqueHandle;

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
    using namespace TestSupport;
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
