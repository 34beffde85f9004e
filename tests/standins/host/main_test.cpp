// mor-host.exe as a host's installation runs it: the exit status and the
// words it ends with when a scenario cannot run or the plug-in cannot load.
// Each case lays out the host and the stand-in framework in a scratch folder
// of its own; none of them loads an SDK library.
#include "base/windows_first.h"

#include "support/child_process.h"
#include "support/platform_files.h"
#include "support/scratch_folder.h"
#include "support/whole_file.h"

#include "json/text_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TestSupport;
using Quellon::ZULDesktopSDK::WideToUtf8;

constexpr char kRunnable[] = R"({"steps": [{"step": "connect", "first": "MOR"}, {"step": "unload"}]})";

class HostProgramTest : public testing::Test {
protected:
    void SetUp() override {
        host_ = CopyFromTestProgramFolder(L"mor-host.exe", scratch_.Path());
        CopyFromTestProgramFolder(L"mor_api-i.dll", scratch_.Path());
    }

    std::wstring Scenario(const std::string& text) {
        const std::wstring path = scratch_ / L"scenario.json";
        EXPECT_TRUE(WriteFileBytes(path, text));
        return path;
    }

    ProgramRun Run(const std::wstring& plugin, const std::wstring& scenario) {
        return RunProgram(host_, L"\"" + plugin + L"\" \"" + scenario + L"\"", scratch_ / L"output.txt");
    }

    ScratchFolder scratch_;
    std::wstring host_;
};

TEST_F(HostProgramTest, AScenarioWithAnUnknownStepKindCannotRunAndEndsWithStatus2) {
    const std::wstring plugin = CopyFromTestProgramFolder(L"ZULConnection.dll", scratch_.Path());
    const std::wstring scenario =
        Scenario(R"({"steps": [{"step": "connect", "first": "MOR"}, {"step": "repeat", "steps": [{"step": "conect"}]}]})");
    const ProgramRun run = Run(plugin, scenario);
    EXPECT_EQ(run.exitCode, 2u) << run.output;
    EXPECT_NE(run.output.find("the scenario " + WideToUtf8(scenario) + " cannot run: step 2.1 has the unknown kind "
                              "\"conect\" (the kinds are set, connect, "),
              std::string::npos)
        << run.output;
    // Nothing ran: no account, and the SDK stand-ins were never prepared.
    EXPECT_EQ(run.output.find("[1]"), std::string::npos) << run.output;
    EXPECT_EQ(GetFileAttributesW((scratch_ / L"sdk-journal.jsonl").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(HostProgramTest, APluginFileThatIsNotThereIsNamed) {
    const std::wstring plugin = scratch_ / L"plugins\\ZULConnection.dll";
    const ProgramRun run = Run(plugin, Scenario(kRunnable));
    EXPECT_EQ(run.exitCode, 2u) << run.output;
    EXPECT_EQ(run.output, "cannot load the plug-in: the file " + WideToUtf8(plugin) +
                              " does not exist (check the path given for the plug-in)\n");
}

TEST_F(HostProgramTest, APluginThatNeedsAMissingLibraryNamesIt) {
    const std::wstring plugin = CopyFromTestProgramFolder(L"host_probe_needs_absent.dll", scratch_.Path());
    const ProgramRun run = Run(plugin, Scenario(kRunnable));
    EXPECT_EQ(run.exitCode, 2u) << run.output;
    EXPECT_EQ(run.output.find("cannot load the plug-in: " + WideToUtf8(plugin) +
                              " is there, but a library it needs cannot be found: host_probe_absent.dll ("),
              0u)
        << run.output;
}

TEST_F(HostProgramTest, ALibraryWithoutThePluginsExportsIsSaidToLackThem) {
    CopyFromTestProgramFolder(L"host_probe_absent.dll", scratch_.Path());
    const std::wstring plugin = CopyFromTestProgramFolder(L"host_probe_needs_absent.dll", scratch_.Path());
    const ProgramRun run = Run(plugin, Scenario(kRunnable));
    EXPECT_EQ(run.exitCode, 2u) << run.output;
    EXPECT_EQ(run.output,
              "cannot load the plug-in: the plug-in does not export Connect and Disconnect under their Microsoft C++ "
              "ABI names\n");
}

TEST_F(HostProgramTest, AFileThatIsNoDllIsSaidToBeNone) {
    const std::wstring text = scratch_ / L"notes.txt";
    ASSERT_TRUE(WriteFileBytes(text, "not a library"));
    const ProgramRun run = Run(text, Scenario(kRunnable));
    EXPECT_EQ(run.exitCode, 2u) << run.output;
    EXPECT_EQ(run.output, "cannot load the plug-in: " + WideToUtf8(text) + " is not a 64-bit Windows DLL\n");
}

TEST_F(HostProgramTest, OneFileGivenForTheOtherIsSaidToBeOne) {
    const std::wstring plugin = CopyFromTestProgramFolder(L"ZULConnection.dll", scratch_.Path());
    const std::wstring scenario = Scenario(kRunnable);
    const std::string order = "the plug-in comes first, then the scenario (mor-host.exe <plug-in dll> <scenario.json> "
                              "[--json])\n";
    struct Case {
        std::wstring plugin;
        std::wstring scenario;
        std::string output;
    };
    const Case cases[] = {
        {scenario, scenario,
         "cannot load the plug-in: " + WideToUtf8(scenario) +
             " is not a 64-bit Windows DLL but a JSON text, perhaps a scenario: " + order},
        // The two swapped: the scenario is read first.
        {scenario, plugin,
         "the scenario " + WideToUtf8(plugin) + " is a Windows program or DLL, not a scenario: " + order},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Run(c.plugin, c.scenario);
        EXPECT_EQ(run.exitCode, 2u) << run.output;
        EXPECT_EQ(run.output, c.output);
    }
}

TEST_F(HostProgramTest, AScenarioThatIsNotJsonIsNamedWithItsLineAndColumn) {
    const std::wstring plugin = CopyFromTestProgramFolder(L"ZULConnection.dll", scratch_.Path());
    const std::wstring scenario = Scenario("{\"steps\": [\n    {\"step\": \"connect\", \"first\": \"MOR\"}\n    {}]}");
    const ProgramRun run = Run(plugin, scenario);
    EXPECT_EQ(run.exitCode, 2u) << run.output;
    EXPECT_EQ(run.output, "the scenario " + WideToUtf8(scenario) +
                              " is not JSON: line 3, column 5: Missing a comma or ']' after an array element.\n");
}

TEST_F(HostProgramTest, AnUnknownMemberOrOneOfTheWrongTypeCannotRunAndEndsWithStatus2) {
    const std::wstring plugin = CopyFromTestProgramFolder(L"ZULConnection.dll", scratch_.Path());
    struct Case {
        const char* scenario;
        const char* error;  // after "the scenario <path> cannot run: "
    };
    const Case cases[] = {
        {R"({"steps": [{"step": "connect", "frist": "MOR"}, {"step": "unload"}]})",
         "step 1 (connect) has the unknown member \"frist\" (a connect step may carry flag, first and second, "
         "beside step, expect and failsOnPurpose)"},
        {R"({"descripton": "d", "steps": [{"step": "unload"}]})",
         "it has the unknown member \"descripton\" at the top level (a scenario may carry description, sdkScript "
         "and steps)"},
        {R"({"steps": [{"step": "connect", "first": "MOR", "flag": "yes"}]})",
         "step 1 (connect): \"flag\" must be true or false"},
    };
    for (const Case& c : cases) {
        const std::wstring scenario = Scenario(c.scenario);
        const ProgramRun run = Run(plugin, scenario);
        EXPECT_EQ(run.exitCode, 2u) << run.output;
        EXPECT_EQ(run.output, "the scenario " + WideToUtf8(scenario) + " cannot run: " + c.error + "\n");
        EXPECT_EQ(GetFileAttributesW((scratch_ / L"sdk-journal.jsonl").c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

TEST_F(HostProgramTest, AJournalThatCannotBeWrittenBesideTheHostIsSaidToBeOne) {
    const std::wstring plugin = CopyFromTestProgramFolder(L"ZULConnection.dll", scratch_.Path());
    // A folder where the journal belongs: no file can be made there, as in a folder this account cannot write to.
    const std::wstring journal = scratch_ / L"sdk-journal.jsonl";
    MakeFolder(journal);
    const ProgramRun run = Run(plugin, Scenario(kRunnable));
    EXPECT_EQ(run.exitCode, 2u) << run.output;
    EXPECT_EQ(run.output.find("the SDK journal " + WideToUtf8(journal) + " cannot be written (CreateFileW failed with "
                              "error 5 ("),
              0u)
        << run.output;
    EXPECT_NE(run.output.find("): the SDK stand-ins record in it, beside the host, every call that reaches them, so "
                              "the host must lie in a folder that this account can write to\n"),
              std::string::npos)
        << run.output;
}

TEST_F(HostProgramTest, WithoutTheFrameworksLibraryTheLoaderRefusesTheHostBeforeItRuns) {
    const std::wstring plugin = CopyFromTestProgramFolder(L"ZULConnection.dll", scratch_.Path());
    ASSERT_TRUE(DeleteFileW((scratch_ / L"mor_api-i.dll").c_str()));
    const ProgramRun run = Run(plugin, Scenario(kRunnable));
    // Wine's status for an import it cannot find is 53; Windows ends the process with STATUS_DLL_NOT_FOUND.
    EXPECT_TRUE(run.exitCode == 53u || run.exitCode == 0xC0000135u) << run.exitCode;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(GetFileAttributesW((scratch_ / L"sdk-journal.jsonl").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(HostProgramTest, ARunnableScenarioEndsWithStatus0) {
    const std::wstring plugin = CopyFromTestProgramFolder(L"ZULConnection.dll", scratch_.Path());
    const ProgramRun run = Run(plugin, Scenario(kRunnable));
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_NE(run.output.find("2 steps, 0 failed"), std::string::npos) << run.output;
    // The plug-in's own version resource, which carries the project's version.
    EXPECT_NE(run.output.find("\n  version " ZUL_EXPECTED_VERSION ".0\n"), std::string::npos) << run.output;
}

}  // namespace
