#include "base/windows_first.h"

#include "doctor_report.h"

#include <gtest/gtest.h>

#include "json/text_conversion.h"
#include "libraries/slp_file.h"
#include "libraries/library_trust.h"
#include "scratch_diagnosis.h"
#include "support/child_process.h"

#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace Quellon::ZULDesktopSDK::Doctor;

std::string U(const std::wstring& text) { return WideToUtf8(text); }

// Where text begins in report; fails the test when it is not there.
std::size_t Find(const std::string& report, const std::string& text, std::size_t from = 0) {
    const std::size_t at = report.find(text, from);
    EXPECT_NE(at, std::string::npos) << "missing: " << text << "\nin:\n" << report;
    return at;
}

// The column where the report's texts begin, read off its first item.
std::size_t TextColumn(const std::string& report) {
    const std::size_t line = report.find("\n  plug-in ") + 1;
    return report.find_first_not_of(' ', line + std::string("  plug-in").size()) - line;
}

// A row's label as report lays it out: padded to the report's text column.
std::string Label(const std::string& report, const std::string& label) {
    std::string row = label;
    row.resize(TextColumn(report) - 2, ' ');
    return row;
}

TEST(DoctorReport, EachLibrarysBlockNamesWhatLoadsThenTheWinnerThenTheLosersWithTheirReasons) {
    const DoctorTestSupport::ScratchDiagnosis scratch;
    const std::string report = TextReport(scratch.diagnosis);
    // The parts of each block in the order a reader meets them.
    const std::vector<std::string> inOrder = {
        "slp.json",
        Label(report, "entry") + "exact \"" + U(scratch.host) + "\", \"ZUL\": \"sdk\"",
        "ZulSDKCore.dll: found, loads " + U(scratch.binCore),
        Label(report, "winner") + U(scratch.chosenCore),
        "5.3.2.0, priority 51, SDK bin folder, below the relative product library path",
        "wins on priority",
        Label(report, "lost") + U(scratch.pluginCore),
        "5.3.2.0, priority 1, plug-in's folder: same file version, lower priority",
        Label(report, "bin copy") + U(scratch.binCore),
        "5.3.4.0 is newer than 5.3.2.0",
        "signature: trusted (1)",
        "primary signer \"" + U(ExpectedSignerName()) + "\", accepted",
        "Error code: 0 (0x0)",
        "tried first",
        Label(report, "load walk") + "1. " + U(scratch.binCore) + ": has its message function: answers commands",
        "exports InitializeEx_ZulSDKCore, Initialize_ZulSDKCore, ProcessMessage_ZulSDKCore, FreeMessage_ZulSDKCore, "
        "Finalize_ZulSDKCore",
        "2. " + U(scratch.chosenCore) + ": not tried, an earlier copy answers",
        Label(report, "environment file") + U(scratch.shippedEnvironment) + " (plug-in's folder)",
        "next start: copy the shipped file over the mirror, then drop a reload request",
        "ZulSDKUI.dll: not found",
        Label(report, "no copy") + "anywhere; the search answers the plug-in's folder " + U(scratch.plugin),
        "BeaconCore.dll: found, loads " + U(scratch.hostBeacon),
        "the beacon's sender has no data folder",
    };
    std::size_t at = 0;
    for (const std::string& part : inOrder) {
        at = Find(report, part, at);
        if (at == std::string::npos) {
            break;
        }
    }
}

TEST(DoctorReport, AnOwedReloadRequestIsNamedWithTheMarkThatOwesIt) {
    DoctorTestSupport::ScratchDiagnosis scratch;
    Diagnosis diagnosis = scratch.diagnosis;
    SdkConfigurationMirrorPlan& plan = diagnosis.outcomes[0].mirror.plan;
    plan.reloadOwed = true;
    plan.action = MirrorAction::Request;
    plan.pendingMark = scratch.data + L"\\zuldesktopsdk.env.pending";
    const std::string report = TextReport(diagnosis);
    const std::size_t mark = Find(report, "pending mark " + U(plan.pendingMark) +
                                              ": an earlier start changed the mirror and did not finish");
    Find(report, "next start: drop the reload request that an earlier start's change of the mirror still owes", mark);
    Find(report, "reload request " + U(plan.reloadRequest), mark);
}

TEST(DoctorReport, AMachineWideDataFolderToBeMadeIsNamedWithTheStartThatMakesIt) {
    DoctorTestSupport::ScratchDiagnosis scratch;
    Diagnosis diagnosis = scratch.diagnosis;
    SdkConfigurationMirrorPlan& plan = diagnosis.outcomes[0].mirror.plan;
    plan.folderUse.machineWide = true;
    plan.folderUse.checked = true;
    plan.folderUse.toMake = true;
    const std::string toMake =
        "data folder does not exist: a start that copies into it makes it, writable by SYSTEM and Administrators "
        "alone and readable by Users, since no other account may replace a folder above it";
    struct ActionCase {
        MirrorAction action;
        const char* nextStart;
    };
    const ActionCase cases[] = {
        {MirrorAction::Copy,
         "next start: make the data folder, then copy the shipped file over the mirror, then drop a reload request"},
        {MirrorAction::Nothing, "next start: nothing"},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.nextStart);
        plan.action = c.action;
        const std::string report = TextReport(diagnosis);
        Find(report, c.nextStart, Find(report, toMake));
    }
}

TEST(DoctorReport, TheDataFolderLinesSayWhatTheWriteProbeDecides) {
    DoctorTestSupport::ScratchDiagnosis scratch;
    std::string report = TextReport(scratch.diagnosis);
    Find(report, Label(report, "SDK data folder") + U(scratch.data));
    Find(report, "per user: this account is not LocalSystem");
    Find(report, "a check that writes nothing says writable");
    Find(report, "(--write-probe runs the plug-in's own probe)");
    EXPECT_EQ(report.find("== "), std::string::npos) << "one data folder: no outcome headings";

    // Two outcomes: each gets its own heading, slp.json and library blocks.
    Diagnosis twoWays = scratch.diagnosis;
    twoWays.folders.dataFolders = {{WriteProbeCase::Succeeds, scratch.data}, {WriteProbeCase::Fails, scratch.other}};
    twoWays.outcomes[0].dataFolder = twoWays.folders.dataFolders[0];
    twoWays.outcomes.push_back(DiagnoseOutcome(twoWays.subject, twoWays.folders, twoWays.folders.dataFolders[1]));
    report = TextReport(twoWays);
    const std::size_t folders = Find(report, Label(report, "SDK data folder") + "depends on the plug-in's write probe of " + U(scratch.data));
    Find(report, "if the write probe succeeds: " + U(scratch.data), folders);
    Find(report, "if the write probe fails: " + U(scratch.other), folders);
    const std::size_t succeeds = Find(report, "== if the write probe succeeds: SDK data folder " + U(scratch.data));
    const std::size_t fails = Find(report, "== if the write probe fails: SDK data folder " + U(scratch.other));
    EXPECT_LT(succeeds, fails);
    Find(report, Label(report, "winner") + U(scratch.chosenCore), succeeds);
    const std::size_t otherSlp = Find(report, Label(report, "looked for") + U(scratch.other) + "\\slp.json", fails);
    Find(report, "does not exist", otherSlp);
    // Without the relative product library path the search sees the bin folder's own copy.
    Find(report, Label(report, "winner") + U(scratch.binCore), fails);
}

TEST(DoctorReport, AChosenCopyWithoutAMessageFunctionMakesTheLibraryUnusable) {
    DoctorTestSupport::ScratchDiagnosis scratch;
    Diagnosis diagnosis = scratch.diagnosis;
    LibraryDiagnosis& ui = diagnosis.outcomes[0].libraries[1];
    ui.verdict = LibraryVerdict::Unusable;
    WalkStepDiagnosis step;
    step.step = LoadStep{scratch.plugin, scratch.plugin + L"\\ZulSDKUI.dll"};
    step.exists = true;
    step.image.valid = true;
    step.exports.initializeEx = true;
    step.outcome = StepOutcome::NoMessageFunction;
    ui.walk = {step};
    const std::string report = TextReport(diagnosis);
    const std::size_t block =
        Find(report, "ZulSDKUI.dll: unusable: no copy of its load walk answers commands, so every command returns 1");
    Find(report, Label(report, "load walk") + "1. " + U(scratch.plugin) + "\\ZulSDKUI.dll: no message function: loaded, "
                 "initialised, finalised and released again", block);
    Find(report, "exports InitializeEx_ZulSDKUI; lacks Initialize_ZulSDKUI, ProcessMessage_ZulSDKUI", block);
}

TEST(DoctorReport, NotACandidateLinesNameEveryPathLookedFor) {
    const DoctorTestSupport::ScratchDiagnosis scratch;
    const std::string report = TextReport(scratch.diagnosis);
    // The UI library: the relative product library path is tried below each folder first.
    const std::string ui = report.substr(Find(report, "ZulSDKUI.dll: not found"));
    Find(ui, Label(report, "not a candidate") + "plug-in's folder " + U(scratch.plugin) + ": no file");
    Find(ui, "looked for " + U(scratch.plugin) + "\\sdk\\ZulSDKUI.dll");
    Find(ui, "looked for " + U(scratch.plugin) + "\\ZulSDKUI.dll");
}

// The scratch diagnosis made again with another "slp.json" in its data folder.
Diagnosis WithSlp(const DoctorTestSupport::ScratchDiagnosis& scratch, const std::string& text) {
    EXPECT_TRUE(TestSupport::WriteFileBytes(scratch.data + L"\\slp.json", text));
    Diagnosis diagnosis = scratch.diagnosis;
    diagnosis.outcomes = {DiagnoseOutcome(diagnosis.subject, diagnosis.folders, diagnosis.folders.dataFolders.front())};
    return diagnosis;
}

TEST(DoctorReport, AnSlpJsonLargerThanTheLimitIsSaidToBeUnread) {
    const DoctorTestSupport::ScratchDiagnosis scratch;
    std::string text = "{\"ProductLibraryPath\": {}}";
    text.insert(1, kMaxSlpFileBytes, ' ');
    const Diagnosis diagnosis = WithSlp(scratch, text);
    const std::string report = TextReport(diagnosis);
    Find(report, "exists, larger than 262144 bytes: not read, and taken as a file that does not parse");
    Find(report, Label(report, "entry") + "none matches: no product library path");
    EXPECT_TRUE(diagnosis.outcomes.front().slp.reading.tooLarge);
}

TEST(DoctorReport, EntriesAndFoldersThatAreNoFullPathsAreNamedAsRefused) {
    const DoctorTestSupport::ScratchDiagnosis scratch;
    const std::string rooted = U(scratch.bin.substr(2));  // the bin folder without its drive
    JsonValue slp;
    Member(Member(Member(slp, "ProductLibraryPath"), "apps"), "ZUL") = JsonValue::FromText("sdk");
    Member(Member(Member(slp, "ProductLibraryPath"), U(scratch.host).c_str()), "ZUL") = JsonValue::FromText(rooted.c_str());
    const std::string report = TextReport(WithSlp(scratch, ToJsonText(slp)));
    Find(report, Label(report, "ignored entry") + "\"apps\": not a full path, never matched");
    Find(report, Label(report, "not a candidate") + "product library path " + rooted +
                     ": not a full path: refused, since the loader would look elsewhere");
}

TEST(DoctorReport, EveryLabelStandsWholeBeforeTheOneTextColumn) {
    const DoctorTestSupport::ScratchDiagnosis scratch;
    const std::string report = TextReport(scratch.diagnosis);
    // The scratch layout has a relative product library path, whose label is the longest.
    const std::size_t row = Find(report, "\n  product library path  ");
    ASSERT_NE(row, std::string::npos);
    const std::size_t column = TextColumn(report);
    EXPECT_EQ(report.find_first_not_of(' ', row + 1 + std::string("  product library path").size()) - (row + 1), column);
    // Every labelled row starts its text in that column; continued rows start
    // there or further in.
    std::size_t labelled = 0;
    for (std::size_t at = report.find("\n  "); at != std::string::npos; at = report.find("\n  ", at + 1)) {
        const std::size_t start = at + 1;
        const std::string line = report.substr(start, report.find('\n', start) - start);
        if (line[2] == ' ') {
            EXPECT_GE(line.find_first_not_of(' '), column) << line;
            continue;
        }
        const std::size_t labelEnd = line.find("  ", 2);
        ASSERT_NE(labelEnd, std::string::npos) << line;
        EXPECT_EQ(line.find_first_not_of(' ', labelEnd), column) << line;
        ++labelled;
    }
    EXPECT_GT(labelled, 20u);

    // Without that row the layout is the narrowest one.
    Diagnosis noPath = scratch.diagnosis;
    for (DataFolderOutcome& outcome : noPath.outcomes) {
        outcome.slp.match = SlpMatch{};
    }
    const std::string narrow = TextReport(noPath);
    EXPECT_EQ(narrow.find("product library path  "), std::string::npos);
    EXPECT_EQ(TextColumn(narrow), 21u);
}

// The rows after the report's "Verdict" heading; fails the test without one.
std::vector<std::string> VerdictRows(const std::string& report) {
    const std::size_t heading = report.find("\nVerdict\n");
    EXPECT_NE(heading, std::string::npos) << report;
    return heading == std::string::npos ? std::vector<std::string>()
                                        : TestSupport::Lines(report.substr(heading + std::string("\nVerdict\n").size()));
}

TEST(DoctorReport, TheReportEndsWithOneVerdictLineForThePluginAndEachLibrary) {
    const DoctorTestSupport::ScratchDiagnosis scratch;
    const std::string report = TextReport(scratch.diagnosis);
    const std::string noCopy = "none would load: no copy where the plug-in looks; put ZulSDKUI.dll in the SDK bin folder " +
                               U(scratch.bin) + " (where the SDK's installer puts it), or beside the plug-in in " +
                               U(scratch.plugin);
    EXPECT_EQ(VerdictRows(report),
              (std::vector<std::string>{
                  "  " + Label(report, "plug-in") + "loads: every DLL it imports is where the loader looks for the host",
                  "  " + Label(report, "ZulSDKCore.dll") + "loads " + U(scratch.binCore),
                  "  " + Label(report, "ZulSDKUI.dll") + noCopy,
                  "  " + Label(report, "BeaconCore.dll") + "loads " + U(scratch.hostBeacon),
              }));

    // Where the outcomes of the write probe differ, one line says both; where they agree, it says it once.
    Diagnosis twoWays = scratch.diagnosis;
    twoWays.folders.dataFolders = {{WriteProbeCase::Succeeds, scratch.data}, {WriteProbeCase::Fails, scratch.other}};
    twoWays.outcomes[0].dataFolder = twoWays.folders.dataFolders[0];
    twoWays.outcomes.push_back(DiagnoseOutcome(twoWays.subject, twoWays.folders, twoWays.folders.dataFolders[1]));
    LibraryDiagnosis& uiIfFails = twoWays.outcomes[1].libraries[1];
    uiIfFails.verdict = LibraryVerdict::Found;
    uiIfFails.walk = {WalkStepDiagnosis{}};
    uiIfFails.walk[0].step.file = scratch.host + L"\\ZulSDKUI.dll";
    uiIfFails.answering = 0;
    const std::vector<std::string> rows = VerdictRows(TextReport(twoWays));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], "  " + Label(report, "ZulSDKCore.dll") + "loads " + U(scratch.binCore));
    EXPECT_EQ(rows[2], "  " + Label(report, "ZulSDKUI.dll") + "if the write probe succeeds: " + noCopy +
                           "; if the write probe fails: loads " + U(scratch.host) + "\\ZulSDKUI.dll");
}

TEST(DoctorReport, AVerdictOnCopiesThatDoNotAnswerNamesTheFirstAndWhatIsWrongWithIt) {
    const DoctorTestSupport::ScratchDiagnosis scratch;
    const struct {
        StepOutcome outcome;
        const char* says;
    } cases[] = {
        {StepOutcome::NoMessageFunction,
         "has no ProcessMessage_ZulSDKUI; put a whole ZulSDKUI.dll of the SDK in its place"},
        {StepOutcome::NotLoaded, "is no 64-bit image the loader takes; put the 64-bit ZulSDKUI.dll in its place"},
    };
    for (const auto& c : cases) {
        Diagnosis diagnosis = scratch.diagnosis;
        LibraryDiagnosis& ui = diagnosis.outcomes[0].libraries[1];
        ui.verdict = LibraryVerdict::Unusable;
        WalkStepDiagnosis absent;
        absent.step.file = scratch.bin + L"\\ZulSDKUI.dll";
        WalkStepDiagnosis broken;
        broken.step.file = scratch.plugin + L"\\ZulSDKUI.dll";
        broken.exists = true;
        broken.outcome = c.outcome;
        ui.walk = {absent, broken};
        const std::vector<std::string> rows = VerdictRows(TextReport(diagnosis));
        ASSERT_EQ(rows.size(), 4u);
        const std::string expected = c.outcome == StepOutcome::NotLoaded ? "none would load: " : "none would answer commands: ";
        EXPECT_EQ(rows[2], "  " + Label(TextReport(diagnosis), "ZulSDKUI.dll") + expected + U(scratch.plugin) +
                               "\\ZulSDKUI.dll " + c.says);
    }
}

TEST(DoctorReport, AFileThatIsNoPluginGetsItsBlockAndVerdictAndNothingElse) {
    const DoctorTestSupport::ScratchDiagnosis scratch;
    const std::wstring scenario = scratch.host + L"\\scenario.json";
    ASSERT_TRUE(TestSupport::WriteFileBytes(scenario, "{\"steps\": []}\n"));
    Diagnosis diagnosis;
    diagnosis.subject = MakeSubject(scenario, scratch.host + L"\\host.exe");
    diagnosis.plugin = DiagnosePlugin(diagnosis.subject.pluginFile, diagnosis.subject.pluginFolder,
                                      diagnosis.subject.hostFolder);
    EXPECT_EQ(ExitStatusOf(diagnosis), kNotAPlugin);
    const std::string report = TextReport(diagnosis);
    const std::string says = "is no Windows DLL but a JSON text, perhaps a scenario: zul-doctor takes the plug-in's DLL "
                             "(ZULConnection.dll) first, then the host's program";
    Find(report, "\nPlug-in\n  " + Label(report, "file") + says + "\n");
    EXPECT_EQ(VerdictRows(report), std::vector<std::string>{"  " + Label(report, "plug-in") + "not a plug-in: the file " + says});
    EXPECT_EQ(report.find("Folders"), std::string::npos) << report;
    EXPECT_EQ(report.find(".dll: "), std::string::npos) << "no library block: " << report;
}

}  // namespace
