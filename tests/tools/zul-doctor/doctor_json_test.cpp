#include "base/windows_first.h"

#include "doctor_json.h"

#include <gtest/gtest.h>

#include "json/json_text.h"
#include "json/text_conversion.h"
#include "libraries/library_trust.h"
#include "scratch_diagnosis.h"

#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace Quellon::ZULDesktopSDK::Doctor;

std::string TextOf(const JsonValue& value) { return Text(value).ToStdString(); }

// A path member compared with a path, letter case aside.
bool IsPath(const JsonValue& value, const std::wstring& path) {
    return lstrcmpiW(Utf8ToWide(TextOf(value)).c_str(), path.c_str()) == 0;
}

TEST(DoctorJson, TheDocumentHoldsTheReportsContentAndReadsBackAsWritten) {
    const DoctorTestSupport::ScratchDiagnosis scratch;
    const std::string text = ToJsonText(DiagnosisJson(scratch.diagnosis));
    JsonValue document;
    ASSERT_TRUE(ParseJsonText(text, document));
    EXPECT_EQ(ToJsonText(document), text);

    EXPECT_EQ(AsInt(FindMember(document, "exitStatus")), kUiNotFound);
    ASSERT_EQ(Size(FindMember(document, "outcomes")), 1u);
    const JsonValue& outcome = FindElement(FindMember(document, "outcomes"), 0);
    EXPECT_EQ(TextOf(FindMember(outcome, "writeProbe")), "either");
    EXPECT_TRUE(IsPath(FindMember(outcome, "sdkDataFolder"), scratch.data));
    EXPECT_EQ(AsInt(FindMember(outcome, "exitStatus")), kUiNotFound);
    const JsonValue& folders = FindMember(document, "folders");
    EXPECT_FALSE(IsTrue(FindMember(folders, "writeProbeRan")));
    EXPECT_TRUE(IsTrue(FindMember(folders, "writeAccessWithoutWriting")));
    EXPECT_EQ(TextOf(FindMember(FindElement(FindMember(folders, "sdkDataFolders"), 0), "writeProbe")), "either");
    const JsonValue& slp = FindMember(outcome, "slp");
    EXPECT_EQ(TextOf(FindMember(slp, "match")), "exact");
    EXPECT_EQ(TextOf(FindMember(slp, "zul")), "sdk");
    EXPECT_TRUE(IsTrue(FindMember(slp, "hasProductLibraryPath")));

    const JsonValue& core = FindElement(FindMember(outcome, "libraries"), 0);
    EXPECT_TRUE(IsTrue(FindMember(core, "found")));
    EXPECT_EQ(TextOf(FindMember(core, "verdict")), "found");
    const JsonValue& walk = FindMember(core, "walk");
    ASSERT_EQ(Size(walk), 2u);
    EXPECT_EQ(TextOf(FindMember(FindElement(walk, 0), "outcome")), "answers");
    EXPECT_TRUE(IsTrue(FindMember(FindMember(FindElement(walk, 0), "entryPoints"), "ProcessMessage_ZulSDKCore")));
    EXPECT_FALSE(IsTrue(FindMember(FindElement(walk, 1), "tried")));
    EXPECT_EQ(Type(FindMember(FindElement(walk, 1), "outcome")), JsonType::Null);
    EXPECT_TRUE(IsPath(FindMember(core, "loads"), scratch.binCore));
    EXPECT_TRUE(IsPath(FindElement(FindMember(core, "loadOrder"), 1), scratch.chosenCore));
    const JsonValue& candidates = FindMember(core, "candidates");
    ASSERT_EQ(Size(candidates), 2u);
    EXPECT_TRUE(IsTrue(FindMember(FindElement(candidates, 0), "winner")));
    EXPECT_EQ(Type(FindMember(FindElement(candidates, 0), "losesOn")), JsonType::Null);
    EXPECT_EQ(TextOf(FindMember(FindElement(candidates, 0), "source")), "sdkBinFolder");
    EXPECT_EQ(TextOf(FindMember(FindElement(candidates, 0), "version")), "5.3.2.0");
    EXPECT_EQ(AsInt(FindMember(FindElement(candidates, 0), "priority")), 51);
    EXPECT_EQ(TextOf(FindMember(FindElement(candidates, 1), "losesOn")), "priority");
    const JsonValue& binCopy = FindMember(core, "binCopy");
    EXPECT_TRUE(IsTrue(FindMember(binCopy, "tryBinCopyFirst")));
    EXPECT_EQ(AsInt(FindMember(FindMember(binCopy, "verdict"), "result")), 1);
    const JsonValue& primary = FindElement(FindMember(binCopy, "signatures"), 0);
    EXPECT_EQ(Utf8ToWide(TextOf(FindMember(primary, "signer"))), ExpectedSignerName());
    EXPECT_EQ(AsInt64(FindMember(primary, "trustResult")), 0);
    EXPECT_EQ(TextOf(FindMember(primary, "errorText")).rfind("Error code: 0 (0x0) - ", 0), 0u);
    const JsonValue& environment = FindMember(core, "environmentFile");
    EXPECT_EQ(TextOf(FindMember(environment, "action")), "copy");
    EXPECT_TRUE(IsPath(FindMember(environment, "shipped"), scratch.shippedEnvironment));

    const JsonValue& ui = FindElement(FindMember(outcome, "libraries"), 1);
    EXPECT_FALSE(IsTrue(FindMember(ui, "found")));
    EXPECT_EQ(TextOf(FindMember(ui, "verdict")), "notFound");
    EXPECT_FALSE(HasMember(ui, "environmentFile")) << "the mirror belongs to the core library";
    for (const char* empty : {"loads", "loadOrder", "candidates"}) {
        EXPECT_TRUE(HasMember(ui, empty)) << empty;
        EXPECT_EQ(Type(FindMember(ui, empty)), JsonType::Null) << empty << ": an empty list is null";
    }
    const JsonValue& beacon = FindElement(FindMember(outcome, "libraries"), 2);
    EXPECT_TRUE(IsPath(FindMember(beacon, "loads"), scratch.hostBeacon));
    EXPECT_EQ(TextOf(FindMember(beacon, "sdkDataFolder")), "");
}

TEST(DoctorJson, AMachineWideDataFolderSaysWhetherThisProcessWouldMakeIt) {
    const DoctorTestSupport::ScratchDiagnosis scratch;
    Diagnosis diagnosis = scratch.diagnosis;
    DataFileUse& folderUse = diagnosis.outcomes[0].mirror.plan.folderUse;
    const auto folderJson = [&diagnosis] {
        const JsonValue document = DiagnosisJson(diagnosis);
        const JsonValue& core = FindElement(FindMember(FindElement(FindMember(document, "outcomes"), 0), "libraries"), 0);
        return FindMember(FindMember(core, "environmentFile"), "dataFolderMachineWide");
    };
    EXPECT_EQ(Type(folderJson()), JsonType::Null) << "a per-user data folder";
    folderUse.machineWide = true;
    folderUse.checked = true;
    folderUse.toMake = true;
    const JsonValue toMake = folderJson();
    EXPECT_TRUE(IsTrue(FindMember(toMake, "toMake"))) << ToJsonText(toMake);
    EXPECT_TRUE(IsTrue(FindMember(toMake, "usable")));
    EXPECT_EQ(Type(FindMember(toMake, "reason")), JsonType::Null);
}

TEST(DoctorJson, ThePluginCheckAndTheVerdictsAreMembersOfTheirOwn) {
    const DoctorTestSupport::ScratchDiagnosis scratch;
    JsonValue document;
    ASSERT_TRUE(ParseJsonText(ToJsonText(DiagnosisJson(scratch.diagnosis)), document));
    const JsonValue& plugin = FindMember(document, "pluginCheck");
    EXPECT_EQ(TextOf(FindMember(plugin, "kind")), "plugin");
    EXPECT_TRUE(IsTrue(FindMember(plugin, "isPlugin")));
    EXPECT_TRUE(IsTrue(FindMember(plugin, "loads")));
    EXPECT_TRUE(IsTrue(FindMember(plugin, "exportsConnect")));
    EXPECT_EQ(AsInt(FindMember(plugin, "machine")), 0x8664);
    EXPECT_EQ(TextOf(FindMember(plugin, "verdict")), "loads: every DLL it imports is where the loader looks for the host");
    bool kernel32 = false;
    for (std::size_t i = 0; i < Size(FindMember(plugin, "imports")); ++i) {
        const JsonValue& library = FindElement(FindMember(plugin, "imports"), static_cast<int>(i));
        EXPECT_TRUE(IsTrue(FindMember(library, "found"))) << ToJsonText(library);
        if (lstrcmpiW(Utf8ToWide(TextOf(FindMember(library, "library"))).c_str(), L"KERNEL32.dll") == 0) {
            kernel32 = true;
            EXPECT_EQ(TextOf(FindMember(library, "where")), "systemFolder");
        }
    }
    EXPECT_TRUE(kernel32) << ToJsonText(plugin);
    EXPECT_EQ(TextOf(FindMember(FindElement(FindMember(plugin, "searchOrder"), 0), "place")), "hostFolder");

    const JsonValue& verdicts = FindMember(document, "verdicts");
    ASSERT_EQ(Size(verdicts), 3u);
    EXPECT_TRUE(IsPath(FindMember(FindElement(verdicts, 0), "loads"), scratch.binCore));
    EXPECT_TRUE(IsTrue(FindMember(FindElement(verdicts, 0), "foundInEveryOutcome")));
    EXPECT_EQ(TextOf(FindMember(FindElement(verdicts, 0), "text")), "loads " + TextOf(FindMember(FindElement(verdicts, 0), "loads")));
    const JsonValue& ui = FindElement(verdicts, 1);
    EXPECT_EQ(TextOf(FindMember(ui, "library")), "ZulSDKUI.dll");
    EXPECT_FALSE(IsTrue(FindMember(ui, "foundInEveryOutcome")));
    EXPECT_EQ(Type(FindMember(ui, "loads")), JsonType::Null);
    EXPECT_EQ(TextOf(FindMember(ui, "text")).rfind("none would load: no copy where the plug-in looks; put ZulSDKUI.dll in ", 0), 0u);
}

TEST(DoctorJson, AFileThatIsNoPluginHasNoFoldersOutcomesOrVerdicts) {
    const DoctorTestSupport::ScratchDiagnosis scratch;
    Diagnosis diagnosis;
    diagnosis.subject = MakeSubject(scratch.binCore, scratch.host + L"\\host.exe");
    diagnosis.plugin =
        DiagnosePlugin(diagnosis.subject.pluginFile, diagnosis.subject.pluginFolder, diagnosis.subject.hostFolder);
    JsonValue document;
    ASSERT_TRUE(ParseJsonText(ToJsonText(DiagnosisJson(diagnosis)), document));
    EXPECT_EQ(AsInt(FindMember(document, "exitStatus")), kNotAPlugin);
    for (const char* none : {"folders", "outcomes", "verdicts"}) {
        EXPECT_TRUE(HasMember(document, none)) << none;
        EXPECT_EQ(Type(FindMember(document, none)), JsonType::Null) << none;
    }
    const JsonValue& plugin = FindMember(document, "pluginCheck");
    EXPECT_EQ(TextOf(FindMember(plugin, "kind")), "notThePlugin");
    EXPECT_EQ(TextOf(FindMember(plugin, "sdkLibrary")), "ZulSDKCore.dll");
    EXPECT_FALSE(IsTrue(FindMember(plugin, "exportsConnect")));
    EXPECT_EQ(Type(FindMember(plugin, "imports")), JsonType::Null) << "a file that is no plug-in has its imports left alone";
    EXPECT_EQ(TextOf(FindMember(plugin, "verdict")).rfind("not a plug-in: the file is the SDK library ZulSDKCore.dll", 0), 0u);
}

}  // namespace
