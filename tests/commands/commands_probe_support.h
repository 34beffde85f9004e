// Test support for the commands through the library registry under Wine: a
// scratch folder holding the probe program (commands_probe.cpp) and, when
// asked, stand-ins of the SDK libraries beside it, where the registry's
// senders find them; the probe's outcomes; the stand-ins' journal.
#pragma once

#include "json/text_conversion.h"
#include "support/child_process.h"
#include "support/platform_files.h"
#include "support/standin_copies.h"
#include "support/standin_journal.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace CommandsProbeSupport {

// One probe run: its outcomes by label ("<label> <outcome>" lines) and the journal.
struct ProbeRun {
    DWORD exitCode = 0xFFFFFFFF;
    std::map<std::string, std::string> outcomes;
    std::vector<TestSupport::Record> journal;

    // The ProcessMessage records, in order.
    std::vector<const TestSupport::Record*> Messages() const {
        std::vector<const TestSupport::Record*> messages;
        for (const TestSupport::Record& record : journal) {
            if (record.Text("call") == "ProcessMessage") {
                messages.push_back(&record);
            }
        }
        return messages;
    }
    // The libraries that were attached (loaded), in order.
    std::vector<std::string> Loaded() const {
        std::vector<std::string> loaded;
        for (const TestSupport::Record& record : journal) {
            if (record.Text("call") == "attach") {
                loaded.push_back(record.Text("library"));
            }
        }
        return loaded;
    }
};

// A folder of the probe's own, with the stand-ins of libraries (some of
// ZulSDKCore, ZulSDKUI and BeaconCore) beside it, and the journal and script of its stand-ins.
class ProbeFolder : private TestSupport::StandInScratch {
public:
    explicit ProbeFolder(std::initializer_list<const wchar_t*> libraries) {
        for (const wchar_t* library : libraries) {
            TestSupport::PlaceStandIn(folder_, L"5.3.4.0", L"full", library);
        }
        probe_ = TestSupport::CopyFromTestProgramFolder(L"commands_probe.exe", folder_);
    }

    void UseScript(const std::string& text) const { TestSupport::StandInEnvironment::UseScript(script_, text); }

    // Runs the probe with a case and its argument (empty: none).
    ProbeRun Run(const std::string& probeCase, const std::string& argument = std::string()) const {
        DeleteFileW(journal_.c_str());
        const std::wstring result = folder_ + L"\\result.txt";
        std::wstring arguments = Quellon::ZULDesktopSDK::Utf8ToWide(probeCase) + L" \"" + result + L"\"";
        if (!argument.empty()) {
            arguments += L" \"" + Quellon::ZULDesktopSDK::Utf8ToWide(argument) + L"\"";
        }
        const TestSupport::ProbeOutput output = TestSupport::RunProbeProgram(probe_, arguments, result, "probe");
        ProbeRun run;
        run.exitCode = output.exitCode;
        for (const std::string& line : TestSupport::Lines(output.result)) {
            const std::size_t space = line.find(' ');
            run.outcomes[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
        }
        run.journal = TestSupport::ReadJournal(journal_);
        return run;
    }

private:
    const std::wstring folder_ = scratch_ / L"host";
    std::wstring probe_;
};

}  // namespace CommandsProbeSupport
