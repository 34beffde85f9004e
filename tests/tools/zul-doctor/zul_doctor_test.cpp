// zul-doctor.exe end to end under Wine: for each edge case of the library
// search the doctor runs first and must change nothing; then a sender of the
// plug-in's own code (the probe plug-in in the probe host) loads from the
// same folders, and what the doctor named must be what the stand-in's journal
// says was loaded.
#include "base/windows_first.h"

#include "doctor_test_support.h"
#include "json/json_text.h"
#include "json/json_value.h"
#include "json/text_conversion.h"
#include "support/child_process.h"
#include "support/platform_files.h"
#include "support/quellon_folders.h"
#include "support/scratch_folder.h"
#include "support/standin_copies.h"
#include "support/standin_journal.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cwchar>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace DoctorTestSupport;
using namespace TestSupport;
using Quellon::ZULDesktopSDK::AsInt;
using Quellon::ZULDesktopSDK::FindElement;
using Quellon::ZULDesktopSDK::FindMember;
using Quellon::ZULDesktopSDK::IsTrue;
using Quellon::ZULDesktopSDK::ParseJsonText;
using Quellon::ZULDesktopSDK::Size;
using Quellon::ZULDesktopSDK::Text;
using Quellon::ZULDesktopSDK::Utf8ToWide;
using Quellon::ZULDesktopSDK::WideToUtf8;

constexpr std::array<const wchar_t*, 3> kLibraries{L"ZulSDKCore", L"ZulSDKUI", L"BeaconCore"};

// A stand-in copy to place: folder (a template, see Folders::Expand), library
// (ZulSDKCore, ...), version, and a signing case (nullptr: the unsigned full copy).
struct Placement {
    const wchar_t* folder;
    const wchar_t* library;
    const wchar_t* version;
    const wchar_t* signing = nullptr;
};

// One "ProductLibraryPath" entry of "slp.json": key and "ZUL" (templates).
struct SlpEntry {
    const wchar_t* key;
    const wchar_t* zul;
};

// The folders of one case. Templates name them as {scratch}, {host},
// {plugin}, {bin} (the SDK bin folder) and {beacon} (the beacon bin folder).
struct Folders {
    std::wstring scratch;
    std::wstring host;
    std::wstring plugin;
    std::wstring bin;
    std::wstring beacon;

    std::wstring Expand(const std::wstring& text) const {
        std::wstring out = text;
        const std::pair<const wchar_t*, const std::wstring*> names[] = {
            {L"{scratch}", &scratch}, {L"{host}", &host}, {L"{plugin}", &plugin}, {L"{bin}", &bin}, {L"{beacon}", &beacon}};
        for (const auto& [name, value] : names) {
            for (std::size_t at = out.find(name); at != std::wstring::npos; at = out.find(name, at + value->size())) {
                out.replace(at, std::wcslen(name), *value);
            }
        }
        return out;
    }
};

struct SearchCase {
    const char* name;
    const wchar_t* hostFolder;  // template
    std::vector<Placement> copies;
    std::vector<SlpEntry> slp;  // none: no "slp.json"
    // The file each library (core, UI, beacon) loads; nullptr: none is found.
    std::array<const wchar_t*, 3> loads;
    // Why the core's best losing copy lost ("version", "priority", "path"); nullptr: not looked at.
    const char* coreRunnerUpLosesOn;
};

const std::vector<SearchCase>& SearchCases() {
    static const std::vector<SearchCase> cases = {
        {"version comes before priority", L"{scratch}\\host",
         {{L"{host}", L"ZulSDKCore", L"5.3.4.0"}, {L"{scratch}\\product", L"ZulSDKCore", L"5.3.2.0"}},
         {{L"{host}", L"{scratch}\\product"}},
         {L"{host}\\ZulSDKCore.dll", nullptr, nullptr}, "version"},
        {"the SDK bin folder (51) over the plug-in's folder (1), the beacon bin folder likewise", L"{scratch}\\host",
         {{L"{bin}", L"ZulSDKCore", L"5.3.4.0"}, {L"{plugin}", L"ZulSDKCore", L"5.3.4.0"},
          {L"{beacon}", L"BeaconCore", L"5.3.2.0"}, {L"{plugin}", L"BeaconCore", L"5.3.2.0"}},
         {},
         {L"{bin}\\ZulSDKCore.dll", nullptr, L"{beacon}\\BeaconCore.dll"}, "priority"},
        {"the product library path (100) over the SDK bin folder (51), for the beacon too", L"{scratch}\\host",
         {{L"{scratch}\\product", L"ZulSDKCore", L"5.3.4.0"}, {L"{bin}", L"ZulSDKCore", L"5.3.4.0"},
          {L"{scratch}\\product", L"BeaconCore", L"5.3.4.0"}, {L"{beacon}", L"BeaconCore", L"5.3.4.0"}},
         {{L"{host}", L"{scratch}\\product"}},
         {L"{scratch}\\product\\ZulSDKCore.dll", nullptr, L"{scratch}\\product\\BeaconCore.dll"}, "priority"},
        {"the plug-in's folder (1) over the host's folder (0)", L"{scratch}\\host",
         {{L"{plugin}", L"ZulSDKCore", L"5.3.2.0"}, {L"{host}", L"ZulSDKCore", L"5.3.2.0"},
          {L"{plugin}", L"ZulSDKUI", L"6.0.0.0"}, {L"{host}", L"ZulSDKUI", L"6.0.0.0"}},
         {},
         {L"{plugin}\\ZulSDKCore.dll", L"{plugin}\\ZulSDKUI.dll", nullptr}, "priority"},
        {"without an exact entry the first prefix entry in byte order is used", L"{scratch}\\apps\\prod\\bin",
         {{L"{scratch}\\lib-a", L"ZulSDKCore", L"5.3.2.0"}, {L"{scratch}\\lib-b", L"ZulSDKCore", L"5.3.2.0"}},
         {{L"{scratch}\\apps\\prod", L"{scratch}\\lib-b"}, {L"{scratch}\\apps", L"{scratch}\\lib-a"}},
         {L"{scratch}\\lib-a\\ZulSDKCore.dll", nullptr, nullptr}, nullptr},
        {"an exact entry for the host's folder wins over every prefix entry", L"{scratch}\\apps\\prod\\bin",
         {{L"{scratch}\\lib-a", L"ZulSDKCore", L"5.3.2.0"}, {L"{scratch}\\lib-c", L"ZulSDKCore", L"5.3.2.0"}},
         {{L"{scratch}\\apps", L"{scratch}\\lib-a"}, {L"{host}", L"{scratch}\\lib-c"}},
         {L"{scratch}\\lib-c\\ZulSDKCore.dll", nullptr, nullptr}, nullptr},
        {"a relative \"ZUL\" is looked for below the key's folder joined with it once more, then in it",
         L"{scratch}\\host",
         {{L"{host}\\sdk\\sdk", L"ZulSDKCore", L"5.3.2.0"}, {L"{host}\\sdk", L"ZulSDKCore", L"5.3.2.0"},
          {L"{plugin}\\sdk", L"ZulSDKCore", L"5.3.2.0"}, {L"{host}\\sdk", L"ZulSDKUI", L"5.3.2.0"},
          {L"{plugin}\\sdk", L"ZulSDKUI", L"5.3.4.0"}},
         {{L"{host}", L"sdk"}},
         {L"{host}\\sdk\\sdk\\ZulSDKCore.dll", L"{plugin}\\sdk\\ZulSDKUI.dll", nullptr}, "priority"},
        {"a newer bin copy the search did not see is loaded first when signed by the expected signer",
         L"{scratch}\\host",
         {{L"{bin}\\sdk", L"ZulSDKCore", L"5.3.2.0"}, {L"{bin}", L"ZulSDKCore", L"5.3.4.0", L"expected"},
          {L"{bin}\\sdk", L"ZulSDKUI", L"5.3.2.0"}, {L"{bin}", L"ZulSDKUI", L"5.3.4.0", L"expected"}},
         {{L"{host}", L"sdk"}},
         {L"{bin}\\ZulSDKCore.dll", L"{bin}\\ZulSDKUI.dll", nullptr}, nullptr},
        {"a newer bin copy signed by another publisher is not tried", L"{scratch}\\host",
         {{L"{bin}\\sdk", L"ZulSDKCore", L"5.3.2.0"}, {L"{bin}", L"ZulSDKCore", L"5.3.4.0", L"other"}},
         {{L"{host}", L"sdk"}},
         {L"{bin}\\sdk\\ZulSDKCore.dll", nullptr, nullptr}, nullptr},
        {"a newer unsigned bin copy is not tried", L"{scratch}\\host",
         {{L"{bin}\\sdk", L"ZulSDKCore", L"5.3.2.0"}, {L"{bin}", L"ZulSDKCore", L"5.3.4.0", L"unsigned"}},
         {{L"{host}", L"sdk"}},
         {L"{bin}\\sdk\\ZulSDKCore.dll", nullptr, nullptr}, nullptr},
    };
    return cases;
}

// One case's folders in a scratch folder and the known folders, with the
// probe host and plug-in copied in.
class DoctorCase : private StandInScratch {
public:
    explicit DoctorCase(const SearchCase& c) {
        folders_.scratch = scratch_.Path();
        folders_.bin = quellon_.Paths().sdkBin;
        folders_.beacon = quellon_.Paths().beaconBin;
        folders_.host = folders_.Expand(c.hostFolder);
        folders_.plugin = folders_.scratch + L"\\plugin";
        host_ = CopyFromTestProgramFolder(L"doctor_probe_host.exe", folders_.host);
        plugin_ = CopyFromTestProgramFolder(L"doctor_probe_plugin.dll", folders_.plugin);
        for (const Placement& copy : c.copies) {
            const std::wstring folder = folders_.Expand(copy.folder);
            if (copy.signing != nullptr) {
                PlaceSignedCopy(folder, copy.signing, copy.version, copy.library);
            } else {
                PlaceStandIn(folder, copy.version, L"full", copy.library);
            }
        }
        if (!c.slp.empty()) {
            JsonValue document;
            for (const SlpEntry& entry : c.slp) {
                const std::string key = WideToUtf8(folders_.Expand(entry.key));
                Member(Member(Member(document, "ProductLibraryPath"), key.c_str()), "ZUL") =
                    JsonValue::FromText(WideToUtf8(folders_.Expand(entry.zul)).c_str());
            }
            MakeFolders(quellon_.Paths().data);
            EXPECT_TRUE(WriteFileBytes(quellon_.Paths().data + L"\\slp.json", ToJsonText(document)));
        }
        // A change the doctor made right after this set-up must not share its
        // file-system tick with the set-up's own, or a folder's time would hide it.
        Sleep(50);
    }

    const Folders& Paths() const { return folders_; }
    const std::wstring& Host() const { return host_; }
    const std::wstring& Plugin() const { return plugin_; }
    const std::wstring& Journal() const { return journal_; }
    const QuellonPaths& QuellonFolders() const { return quellon_.Paths(); }
    std::wstring Output(const wchar_t* name) const { return output_ / name; }

    Snapshot TakeSnapshot() const { return DoctorTestSupport::TakeSnapshot({scratch_.Path()}, quellon_.Paths()); }

    // The doctor with the given options before the plug-in and host paths.
    ProgramRun RunDoctor(const std::wstring& options) const {
        return RunProgram(DoctorProgram(), options + L" " + Quote(plugin_) + L" " + Quote(host_),
                          Output(L"doctor.txt"));
    }

    // The probe host: one command to each library; the three codes.
    std::array<int, 3> RunSenders() const {
        std::array<int, 3> codes{-9, -9, -9};
        const std::wstring result = Output(L"probe-result.txt");
        const ProgramRun run = RunProgram(host_, Quote(plugin_) + L" " + Quote(result), Output(L"probe.txt"));
        EXPECT_EQ(run.exitCode, 0u) << run.output;
        const std::string text = ReadFileBytes(result);
        if (sscanf(text.c_str(), "%d %d %d", &codes[0], &codes[1], &codes[2]) != 3) {
            ADD_FAILURE() << "the probe host wrote " << text;
        }
        return codes;
    }

private:
    QuellonFoldersSetAside quellon_;
    ScratchFolder output_;  // outside every snapshot
    Folders folders_;
    std::wstring host_;
    std::wstring plugin_;
};

// The path of library's first "attach" record in the journal; "" without one.
std::wstring LoadedByJournal(const std::vector<Record>& records, const wchar_t* library) {
    for (const Record& record : records) {
        if (record.Text("call") == "attach" && Utf8ToWide(record.Text("library")) == library) {
            return Utf8ToWide(record.Text("path"));
        }
    }
    return std::wstring();
}

bool SamePathText(const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

JsonValue ParseDoctorJson(const ProgramRun& run) {
    JsonValue document;
    EXPECT_TRUE(ParseJsonText(run.output, document)) << run.output;
    return document;
}

void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

class DoctorSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(DoctorSearchTest, TheDoctorNamesWhatThePluginsSenderThenLoadsAndChangesNothing) {
    const SearchCase& c = GetParam();
    DoctorCase setup(c);
    const Snapshot before = setup.TakeSnapshot();
    const ProgramRun doctor = setup.RunDoctor(L"--json");
    const Snapshot after = setup.TakeSnapshot();
    EXPECT_EQ(SnapshotChanges(before, after), "");
    EXPECT_FALSE(Exists(setup.Journal())) << "the doctor loaded an SDK library: " << ReadFileBytes(setup.Journal());

    const JsonValue report = ParseDoctorJson(doctor);
    const JsonValue& libraries = FindMember(report, "libraries");
    ASSERT_EQ(Size(libraries), 3u) << doctor.output;
    int notFound = 0;
    for (int i = 0; i < 3; ++i) {
        const JsonValue& library = FindElement(libraries, i);
        SCOPED_TRACE(WideToUtf8(kLibraries[i]));
        EXPECT_EQ(Text(FindMember(library, "library")).ToStdString(), WideToUtf8(kLibraries[i]) + ".dll");
        if (c.loads[i] == nullptr) {
            EXPECT_FALSE(IsTrue(FindMember(library, "found")));
            notFound |= 1 << i;
        } else {
            EXPECT_TRUE(SamePathText(Utf8ToWide(Text(FindMember(library, "loads")).ToStdString()),
                                     setup.Paths().Expand(c.loads[i])))
                << Text(FindMember(library, "loads")).ToStdString();
        }
    }
    EXPECT_EQ(doctor.exitCode, static_cast<DWORD>(notFound)) << doctor.output;
    EXPECT_EQ(AsInt(FindMember(report, "exitStatus")), notFound);
    if (c.coreRunnerUpLosesOn != nullptr) {
        const JsonValue& runnerUp = FindElement(FindMember(FindElement(libraries, 0), "candidates"), 1);
        EXPECT_EQ(Text(FindMember(runnerUp, "losesOn")).ToStdString(), c.coreRunnerUpLosesOn) << doctor.output;
    }

    const std::array<int, 3> codes = setup.RunSenders();
    const std::vector<Record> journal = ReadJournal(setup.Journal());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(WideToUtf8(kLibraries[i]));
        const std::wstring loaded = LoadedByJournal(journal, kLibraries[i]);
        const JsonValue& library = FindElement(libraries, i);
        if (c.loads[i] == nullptr) {
            EXPECT_EQ(codes[i], 1) << "no copy: the sender's command returns 1";
            EXPECT_EQ(loaded, L"");
        } else {
            EXPECT_EQ(codes[i], 0);
            EXPECT_TRUE(SamePathText(loaded, Utf8ToWide(Text(FindMember(library, "loads")).ToStdString())))
                << "the sender loaded " << WideToUtf8(loaded);
        }
    }
}

// A description in letters, digits and underscores, as a test name.
std::string TestNameOf(const char* description) {
    std::string name;
    for (const char* c = description; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += *c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    return name;
}

std::string CaseName(const testing::TestParamInfo<SearchCase>& info) { return TestNameOf(info.param.name); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, DoctorSearchTest, testing::ValuesIn(SearchCases()), CaseName);

// One start of the configuration mirror: where environment files are shipped
// and what the mirror holds before it.
struct MirrorCase {
    const char* name;
    std::vector<std::pair<const wchar_t*, const char*>> shipped;  // folder template, content
    const char* mirrorBefore;    // nullptr: no mirror
    std::vector<SlpEntry> slp;
    const wchar_t* mirrored;     // the shipped file the doctor names (template); nullptr: none
    const char* action;          // "copy", "delete" or "nothing"
};

void PrintTo(const MirrorCase& c, std::ostream* out) { *out << c.name; }

const std::vector<MirrorCase>& MirrorCases() {
    static const std::vector<MirrorCase> cases = {
        {"a file shipped next to the host is mirrored on the first start", {{L"{host}", "env=host\n"}}, nullptr, {},
         L"{host}\\zuldesktopsdk.env", "copy"},
        {"the plug-in's copy (1) is mirrored over the host's (0)",
         {{L"{host}", "env=host\n"}, {L"{plugin}", "env=plugin\n"}}, "env=old\n", {},
         L"{plugin}\\zuldesktopsdk.env", "copy"},
        {"a shipped file equal to the mirror needs nothing", {{L"{host}", "env=same\n"}}, "env=same\n", {},
         L"{host}\\zuldesktopsdk.env", "nothing"},
        {"a mirror whose shipped file is gone is deleted", {}, "env=left\n", {}, nullptr, "delete"},
        {"a file under the product library path is not seen at the core sender's creation",
         {{L"{scratch}\\product", "env=product\n"}}, nullptr, {{L"{host}", L"{scratch}\\product"}}, nullptr,
         "nothing"},
    };
    return cases;
}

class DoctorMirrorTest : public testing::TestWithParam<MirrorCase> {};

TEST_P(DoctorMirrorTest, TheDoctorSaysWhatTheNextStartDoesAndThatStartDoesIt) {
    const MirrorCase& c = GetParam();
    SearchCase search{c.name, L"{scratch}\\host", {}, c.slp, {nullptr, nullptr, nullptr}, nullptr};
    DoctorCase setup(search);
    const std::wstring mirror = setup.QuellonFolders().data + L"\\zuldesktopsdk.env";
    const std::wstring reload = setup.QuellonFolders().data + L"\\JSON\\InternalMessage.json.user";
    std::string shippedContent;
    for (const auto& [folder, content] : c.shipped) {
        const std::wstring file = setup.Paths().Expand(folder) + L"\\zuldesktopsdk.env";
        MakeFolders(setup.Paths().Expand(folder));
        ASSERT_TRUE(WriteFileBytes(file, content));
        if (c.mirrored != nullptr && SamePathText(file, setup.Paths().Expand(c.mirrored))) {
            shippedContent = content;
        }
    }
    if (c.mirrorBefore != nullptr) {
        MakeFolders(setup.QuellonFolders().data);
        ASSERT_TRUE(WriteFileBytes(mirror, c.mirrorBefore));
    }
    Sleep(50);

    const Snapshot before = setup.TakeSnapshot();
    const ProgramRun doctor = setup.RunDoctor(L"--json");
    EXPECT_EQ(SnapshotChanges(before, setup.TakeSnapshot()), "");
    const JsonValue report = ParseDoctorJson(doctor);
    const JsonValue& environment = FindMember(FindElement(FindMember(report, "libraries"), 0), "environmentFile");
    EXPECT_EQ(Text(FindMember(environment, "action")).ToStdString(), c.action) << doctor.output;
    EXPECT_EQ(IsTrue(FindMember(environment, "shippedExists")), c.mirrored != nullptr);
    if (c.mirrored != nullptr) {
        EXPECT_TRUE(SamePathText(Utf8ToWide(Text(FindMember(environment, "shipped")).ToStdString()),
                                 setup.Paths().Expand(c.mirrored)))
            << doctor.output;
    }
    EXPECT_TRUE(SamePathText(Utf8ToWide(Text(FindMember(environment, "mirror")).ToStdString()), mirror));
    EXPECT_TRUE(SamePathText(Utf8ToWide(Text(FindMember(environment, "reloadRequest")).ToStdString()), reload));

    static_cast<void>(setup.RunSenders());  // the codes do not matter here: no SDK library is placed
    const std::string action = c.action;
    if (action == "copy") {
        EXPECT_EQ(ReadFileBytes(mirror), shippedContent);
    } else if (action == "delete") {
        EXPECT_FALSE(Exists(mirror));
    } else {
        EXPECT_EQ(Exists(mirror), c.mirrorBefore != nullptr);
        if (c.mirrorBefore != nullptr) {
            EXPECT_EQ(ReadFileBytes(mirror), c.mirrorBefore);
        }
    }
    EXPECT_EQ(Exists(reload), action != "nothing") << "a reload request follows every change";

    const JsonValue again = ParseDoctorJson(setup.RunDoctor(L"--json"));
    EXPECT_EQ(Text(FindMember(FindMember(FindElement(FindMember(again, "libraries"), 0), "environmentFile"), "action"))
                  .ToStdString(),
              "nothing")
        << "the start that followed left nothing to do";
}

std::string MirrorCaseName(const testing::TestParamInfo<MirrorCase>& info) { return TestNameOf(info.param.name); }

INSTANTIATE_TEST_SUITE_P(StartUps, DoctorMirrorTest, testing::ValuesIn(MirrorCases()), MirrorCaseName);

TEST(ZulDoctor, TheTextReportNamesTheLoadedCopyFirstAndWhyTheOthersLost) {
    const SearchCase& c = SearchCases().front();  // version comes before priority
    DoctorCase setup(c);
    const ProgramRun doctor = setup.RunDoctor(L"");
    EXPECT_EQ(doctor.exitCode, static_cast<DWORD>(2 | 4)) << "no UI and no beacon copy";
    const std::string& text = doctor.output;
    const std::size_t block = text.find("ZulSDKCore.dll: found, loads " + WideToUtf8(setup.Paths().host) + "\\ZulSDKCore.dll");
    ASSERT_NE(block, std::string::npos) << text;
    const std::size_t winner = text.find("winner ", block);
    const std::size_t lost = text.find("lost ", block);
    ASSERT_NE(winner, std::string::npos) << text;
    ASSERT_NE(lost, std::string::npos) << text;
    EXPECT_LT(winner, lost);
    EXPECT_NE(text.find("5.3.2.0, priority 100, product library path: lower file version", lost), std::string::npos)
        << text;
    EXPECT_NE(text.find("ZulSDKUI.dll: not found"), std::string::npos);
    EXPECT_NE(text.find("BeaconCore.dll: not found"), std::string::npos);
}

TEST(ZulDoctor, WithoutAHostPathTheDoctorStandsInForItsOwnProcess) {
    ScratchFolder scratch;
    ScratchFolder output;
    const std::wstring plugin = CopyFromTestProgramFolder(L"doctor_probe_plugin.dll", scratch / L"plugin");
    const ProgramRun doctor = RunProgram(DoctorProgram(), L"--json " + Quote(plugin), output / L"doctor.txt");
    const JsonValue report = ParseDoctorJson(doctor);
    const JsonValue& subject = FindMember(report, "subject");
    EXPECT_TRUE(SamePathText(Utf8ToWide(Text(FindMember(subject, "host")).ToStdString()), DoctorProgram()));
    EXPECT_TRUE(SamePathText(Utf8ToWide(Text(FindMember(subject, "pluginFolder")).ToStdString()), scratch / L"plugin"));
    EXPECT_EQ(static_cast<int>(doctor.exitCode), AsInt(FindMember(report, "exitStatus")));
}

TEST(ZulDoctor, AWrongCommandLineOrAFileThatIsNotThereGivesStatus8AndTheUsage) {
    ScratchFolder scratch;
    ScratchFolder output;
    const std::wstring plugin = CopyFromTestProgramFolder(L"doctor_probe_plugin.dll", scratch / L"plugin");
    const struct {
        std::wstring arguments;
        DWORD status;
        const char* says;
    } cases[] = {
        {L"", 8, "the plug-in's path is missing"},
        {L"--verbose " + Quote(plugin), 8, "unknown option --verbose"},
        {Quote(scratch / L"missing.dll"), 8, "no plug-in file"},
        {Quote(scratch / L"plugin"), 8, "no plug-in file"},
        {Quote(plugin) + L" " + Quote(scratch / L"missing.exe"), 8, "no host file"},
        {Quote(plugin) + L" " + Quote(plugin) + L" " + Quote(plugin), 8, "more than a plug-in and a host path"},
        {L"--help", 0, "usage: zul-doctor.exe [--json] <plug-in dll> [<host exe>]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.arguments));
        const ProgramRun doctor = RunProgram(DoctorProgram(), c.arguments, output / L"doctor.txt");
        EXPECT_EQ(doctor.exitCode, c.status) << doctor.output;
        EXPECT_NE(doctor.output.find(c.says), std::string::npos) << doctor.output;
        EXPECT_NE(doctor.output.find("Exit status: 0 every library would be found"), std::string::npos);
    }
}

TEST(DoctorSnapshot, SeesAProbeFileThatWasWrittenAndDeletedAgain) {
    // What the doctor must not do, done here: the plug-in's write probe in the SDK data folder.
    QuellonFoldersSetAside quellon;
    MakeFolders(quellon.Paths().data);
    Sleep(50);
    const Snapshot before = TakeSnapshot({}, quellon.Paths());
    const std::wstring probe = quellon.Paths().data + L"\\canWrite1.2";
    ASSERT_TRUE(WriteFileBytes(probe, "canWrite1.2"));
    ASSERT_TRUE(DeleteFileW(probe.c_str()));
    EXPECT_NE(SnapshotChanges(before, TakeSnapshot({}, quellon.Paths())), "");
}

}  // namespace
