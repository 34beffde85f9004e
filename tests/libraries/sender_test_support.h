// Test support for the sender and location tests under Wine: one run of the
// sender probe host and plug-in (sender_probe_host.cpp), in folders that stand
// for a host's and a plug-in's.
#pragma once

#include "base/windows_first.h"

#include "json/text_conversion.h"
#include "support/child_process.h"

#include <string>

namespace SenderTestSupport {

// What one run of the probe host (sender_probe_host.cpp) reported.
struct ProbeResult {
    DWORD exitCode = 0xFFFFFFFF;
    int code = -1;              // of the command sent through the probe plug-in's static sender
    std::wstring loadedFolder;  // the sender's loaded folder after it
};

// Copies the probe host into hostFolder and the probe plug-in into
// pluginFolder, runs the host with the SDK bin and data folders (empty: none)
// and ending ("exit" or "free"), and reads what it reported. The journal and
// script settings of this process are inherited; settings may give the host
// another token, current folder or PATH.
inline ProbeResult RunProbe(const std::wstring& hostFolder, const std::wstring& pluginFolder,
                            const std::wstring& binFolder, const std::wstring& dataFolder, const wchar_t* ending,
                            const TestSupport::ChildSettings& settings = TestSupport::ChildSettings()) {
    using namespace TestSupport;
    const std::wstring host = CopyFromTestProgramFolder(L"sender_probe_host.exe", hostFolder);
    const std::wstring plugin = CopyFromTestProgramFolder(L"sender_probe_plugin.dll", pluginFolder);
    const std::wstring result = hostFolder + L"\\probe-result.txt";
    const auto folderArgument = [](const std::wstring& folder) {
        return folder.empty() ? std::wstring(L"-") : L"\"" + folder + L"\"";
    };
    const ProbeOutput output =
        RunProbeProgram(host, L"\"" + plugin + L"\" " + folderArgument(binFolder) + L" " + folderArgument(dataFolder) +
                                  L" \"" + result + L"\" " + ending,
                        result, "probe host", settings);
    ProbeResult probe;
    probe.exitCode = output.exitCode;
    const std::size_t lineEnd = output.result.find('\n');
    if (lineEnd != std::string::npos) {
        probe.code = std::stoi(output.result.substr(0, lineEnd));
        probe.loadedFolder = Quellon::ZULDesktopSDK::Utf8ToWide(output.result.substr(lineEnd + 1));
    }
    return probe;
}

}  // namespace SenderTestSupport
