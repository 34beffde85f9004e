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
#include "libraries/made_pe_image.h"
#include "support/child_process.h"
#include "support/platform_files.h"
#include "support/process_tokens.h"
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
using Quellon::ZULDesktopSDK::JsonType;
using Quellon::ZULDesktopSDK::Type;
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

    // The doctor with the given options before the plug-in and host paths;
    // settings may run it under another token, as the host would run.
    ProgramRun RunDoctor(const std::wstring& options, const ChildSettings& settings = ChildSettings()) const {
        return RunProgram(DoctorProgram(), options + L" " + Quote(plugin_) + L" " + Quote(host_),
                          Output(L"doctor.txt"), settings);
    }

    // The probe host: one command to each library; the three codes.
    std::array<int, 3> RunSenders(const ChildSettings& settings = ChildSettings()) const {
        std::array<int, 3> codes{-9, -9, -9};
        const std::wstring result = Output(L"probe-result.txt");
        const ProgramRun run =
            RunProgram(host_, Quote(plugin_) + L" " + Quote(result), Output(L"probe.txt"), settings);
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

// The outcome of the report for the write probe's answer probe ("succeeds",
// "fails", "either" or "ran"); fails the test when there is none.
const JsonValue& OutcomeFor(const JsonValue& report, const char* probe) {
    const JsonValue& outcomes = FindMember(report, "outcomes");
    for (std::size_t i = 0; i < Size(outcomes); ++i) {
        const JsonValue& outcome = FindElement(outcomes, static_cast<int>(i));
        if (Text(FindMember(outcome, "writeProbe")).ToStdString() == probe) {
            return outcome;
        }
    }
    ADD_FAILURE() << "no outcome for a write probe that " << probe << " in " << ToJsonText(report);
    return FindMember(report, "no such member");
}

// The exit statuses of every outcome, or-ed: what the doctor's exit status must be.
int EveryOutcomesStatus(const JsonValue& report) {
    int status = 0;
    const JsonValue& outcomes = FindMember(report, "outcomes");
    for (std::size_t i = 0; i < Size(outcomes); ++i) {
        status |= AsInt(FindMember(FindElement(outcomes, static_cast<int>(i)), "exitStatus"));
    }
    return status;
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
    // The plug-in's write probe succeeds in these folders: that outcome is what it then does.
    const JsonValue& outcome = OutcomeFor(report, "succeeds");
    const JsonValue& libraries = FindMember(outcome, "libraries");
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
    EXPECT_EQ(AsInt(FindMember(outcome, "exitStatus")), notFound);
    EXPECT_EQ(AsInt(FindMember(report, "exitStatus")), EveryOutcomesStatus(report));
    EXPECT_EQ(doctor.exitCode, static_cast<DWORD>(EveryOutcomesStatus(report))) << doctor.output;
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
    const char* action;          // "copy", "delete", "request" or "nothing"
    bool markLeft = false;       // the pending mark of a start killed after its change lies beside the mirror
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
        {"a change whose reload request a kill cut off gets its request", {{L"{host}", "env=same\n"}}, "env=same\n",
         {}, L"{host}\\zuldesktopsdk.env", "request", true},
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
    if (c.markLeft) {
        ASSERT_TRUE(WriteFileBytes(mirror + L".pending", ""));
    }
    Sleep(50);

    const Snapshot before = setup.TakeSnapshot();
    const ProgramRun doctor = setup.RunDoctor(L"--json");
    EXPECT_EQ(SnapshotChanges(before, setup.TakeSnapshot()), "");
    const JsonValue report = ParseDoctorJson(doctor);
    const JsonValue& environment =
        FindMember(FindElement(FindMember(OutcomeFor(report, "succeeds"), "libraries"), 0), "environmentFile");
    EXPECT_EQ(Text(FindMember(environment, "action")).ToStdString(), c.action) << doctor.output;
    EXPECT_EQ(IsTrue(FindMember(environment, "shippedExists")), c.mirrored != nullptr);
    EXPECT_EQ(IsTrue(FindMember(environment, "reloadOwed")), c.markLeft);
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
    EXPECT_FALSE(Exists(mirror + L".pending"));

    const JsonValue again = ParseDoctorJson(setup.RunDoctor(L"--json"));
    EXPECT_EQ(Text(FindMember(FindMember(FindElement(FindMember(OutcomeFor(again, "succeeds"), "libraries"), 0),
                                         "environmentFile"),
                              "action"))
                  .ToStdString(),
              "nothing")
        << "the start that followed left nothing to do";
}

std::string MirrorCaseName(const testing::TestParamInfo<MirrorCase>& info) { return TestNameOf(info.param.name); }

INSTANTIATE_TEST_SUITE_P(StartUps, DoctorMirrorTest, testing::ValuesIn(MirrorCases()), MirrorCaseName);

// ------------------------------------------ the layouts where doctor and plug-in once disagreed

// The journal records of one library's copy at path, in order.
std::vector<Record> RecordsOf(const std::vector<Record>& records, const std::wstring& path) {
    std::vector<Record> of;
    for (const Record& record : records) {
        if (SameFile(record.Text("path"), path)) {
            of.push_back(record);
        }
    }
    return of;
}

std::wstring TextPath(const JsonValue& value) { return Utf8ToWide(Text(value).ToStdString()); }

TEST(ZulDoctorLayouts, ATrustedNewerBinCopyWithoutAMessageFunctionIsPassedOverReleasedAndNotNamed) {
    const SearchCase c{"bin copy without a message function", L"{scratch}\\host",
                       {{L"{bin}\\sdk", L"ZulSDKCore", L"5.3.2.0"}}, {{L"{host}", L"sdk"}}, {}, nullptr};
    DoctorCase setup(c);
    const std::wstring binCopy = CopyInto(TestProgramFolder() + L"\\sender-test-copies\\signed-no-process-message\\ZulSDKCore.dll",
                                          setup.Paths().bin, L"ZulSDKCore.dll");
    const std::wstring chosenCopy = setup.Paths().bin + L"\\sdk\\ZulSDKCore.dll";

    const JsonValue report = ParseDoctorJson(setup.RunDoctor(L"--json"));
    const JsonValue& core = FindElement(FindMember(OutcomeFor(report, "succeeds"), "libraries"), 0);
    EXPECT_EQ(Text(FindMember(core, "verdict")).ToStdString(), "found");
    EXPECT_TRUE(SamePathText(TextPath(FindMember(core, "loads")), chosenCopy)) << ToJsonText(core);
    const JsonValue& walk = FindMember(core, "walk");
    ASSERT_EQ(Size(walk), 2u) << ToJsonText(core);
    EXPECT_TRUE(SamePathText(TextPath(FindMember(FindElement(walk, 0), "file")), binCopy));
    EXPECT_EQ(Text(FindMember(FindElement(walk, 0), "outcome")).ToStdString(), "noMessageFunction");
    EXPECT_FALSE(IsTrue(FindMember(FindMember(FindElement(walk, 0), "entryPoints"), "ProcessMessage_ZulSDKCore")));
    EXPECT_EQ(Text(FindMember(FindElement(walk, 1), "outcome")).ToStdString(), "answers");

    const std::array<int, 3> codes = setup.RunSenders();
    EXPECT_EQ(codes[0], 0);
    const std::vector<Record> journal = ReadJournal(setup.Journal());
    EXPECT_TRUE(SamePathText(LoadedByJournal(journal, L"ZulSDKCore"), binCopy)) << "the bin copy is tried first";
    const std::vector<Record> bin = RecordsOf(journal, binCopy);
    EXPECT_EQ(Calls(bin), (std::vector<std::string>{"attach", "InitializeEx", "Finalize", "detach"}))
        << "released, with Finalize before its detach";
    ASSERT_EQ(bin.size(), 4u);
    EXPECT_FALSE(bin[3].Flag("processExit")) << "freed by the sender, not at the end of the process";
    const std::vector<Record> chosen = RecordsOf(journal, chosenCopy);
    ASSERT_GE(chosen.size(), 3u);
    EXPECT_EQ(chosen[0].Text("call"), "attach");
    EXPECT_EQ(chosen[2].Text("call"), "ProcessMessage") << "the chosen copy answers the command";
    // The bin copy went before the chosen copy came.
    std::size_t binDetach = journal.size();
    std::size_t chosenAttach = journal.size();
    for (std::size_t i = 0; i < journal.size(); ++i) {
        if (SameFile(journal[i].Text("path"), binCopy) && journal[i].Text("call") == "detach") {
            binDetach = i;
        }
        if (SameFile(journal[i].Text("path"), chosenCopy) && journal[i].Text("call") == "attach" && chosenAttach == journal.size()) {
            chosenAttach = i;
        }
    }
    EXPECT_LT(binDetach, chosenAttach);
}

TEST(ZulDoctorLayouts, AChosenCopyWithoutAMessageFunctionIsUnusableAndKeepsItsExitBit) {
    const SearchCase c{"chosen copy without a message function", L"{scratch}\\host",
                       {{L"{plugin}", L"ZulSDKCore", L"5.3.2.0"}}, {{L"{host}", L"{scratch}\\product"}}, {}, nullptr};
    DoctorCase setup(c);
    const std::wstring productCopy = PlaceStandIn(setup.Paths().scratch + L"\\product", L"5.3.4.0", L"no-process-message");
    const std::wstring pluginCopy = setup.Paths().plugin + L"\\ZulSDKCore.dll";

    const ProgramRun doctor = setup.RunDoctor(L"--json");
    const JsonValue report = ParseDoctorJson(doctor);
    const JsonValue& outcome = OutcomeFor(report, "succeeds");
    const JsonValue& core = FindElement(FindMember(outcome, "libraries"), 0);
    EXPECT_EQ(Text(FindMember(core, "verdict")).ToStdString(), "unusable") << ToJsonText(core);
    EXPECT_FALSE(IsTrue(FindMember(core, "found")));
    EXPECT_EQ(Type(FindMember(core, "loads")), JsonType::Null);
    EXPECT_EQ(Text(FindMember(FindElement(FindMember(core, "walk"), 0), "outcome")).ToStdString(), "noMessageFunction");
    EXPECT_EQ(AsInt(FindMember(outcome, "exitStatus")) & 1, 1) << "the core's bit stays set";
    EXPECT_EQ(doctor.exitCode & 1u, 1u);
    const ProgramRun text = setup.RunDoctor(L"");
    EXPECT_NE(text.output.find("ZulSDKCore.dll: unusable: no copy of its load walk answers commands, so every command returns 1"),
              std::string::npos)
        << text.output;

    const std::array<int, 3> codes = setup.RunSenders();
    EXPECT_EQ(codes[0], 1) << "every command returns 1";
    const std::vector<Record> journal = ReadJournal(setup.Journal());
    EXPECT_EQ(Calls(RecordsOf(journal, productCopy)), (std::vector<std::string>{"attach", "InitializeEx", "Finalize", "detach"}));
    EXPECT_TRUE(RecordsOf(journal, pluginCopy).empty()) << "no other copy is tried";
}

// The user's data folder (made when missing) set unwritable with the Linux
// immutable flag, so that the plug-in's write probe sends a host to
// ProgramData's data folder, and the two hosts to send there: this elevated
// process's account and its limited linked token's.
class HostsInProgramData {
public:
    explicit HostsInProgramData(const DoctorCase& setup)
        : folder_(Made(setup.QuellonFolders().data)), unwritable_(folder_), limited_(ProcessLinkedToken()) {
        Sleep(50);  // as DoctorCase's: no later change may share the set-up's file-system tick
        unprivileged_.token = limited_.primary.get();
    }

    // Why a privileged host is not shown here; "" when it is.
    std::string WhyNotShown() const {
        if (!unwritable_.Made()) {
            return "no way to make a folder unwritable here: Wine keeps no ACLs, the tests run as root, "
                   "and the Linux immutable flag (chattr +i) could not be set on " +
                   Narrow(folder_);
        }
        if (!ProcessTokenIsElevated()) {
            return "the test process is not elevated, as it is under Wine: the privileged host is not shown";
        }
        return "";
    }

    // How to run an unprivileged host; null without a limited linked token.
    const ChildSettings* Unprivileged() const {
        return limited_.primary && !limited_.elevated ? &unprivileged_ : nullptr;
    }

private:
    static std::wstring Made(const std::wstring& folder) {
        MakeFolders(folder);
        return folder;
    }

    std::wstring folder_;
    ImmutableFolder unwritable_;
    LinkedToken limited_;
    ChildSettings unprivileged_;
};

// Under Wine the test process is elevated, so ProgramData's "slp.json",
// which Wine gives its own user and opens to Everyone, is ignored as a
// privileged host must ignore it; a host started with the limited linked
// token still uses it, as every host did before.
TEST(ZulDoctorLayouts, AnUnwritableUserDataFolderSendsThePluginToProgramDatasSlpWhichOnlyAnUnprivilegedHostUses) {
    const SearchCase c{"unwritable user data folder", L"{scratch}\\host", {}, {{L"{host}", L"{scratch}\\user-product"}},
                       {}, nullptr};
    DoctorCase setup(c);
    const std::wstring userCopy = PlaceStandIn(setup.Paths().scratch + L"\\user-product", L"5.3.4.0");
    const std::wstring machineCopy = PlaceStandIn(setup.Paths().scratch + L"\\machine-product", L"5.3.4.0");
    const std::wstring machineData = setup.QuellonFolders().programData + L"\\Quellon\\ZULSDK";
    MakeFolders(machineData);
    JsonValue slp;
    Member(Member(Member(slp, "ProductLibraryPath"), WideToUtf8(setup.Paths().host).c_str()), "ZUL") =
        JsonValue::FromText(WideToUtf8(setup.Paths().scratch + L"\\machine-product").c_str());
    ASSERT_TRUE(WriteFileBytes(machineData + L"\\slp.json", ToJsonText(slp)));
    // The plug-in's probe writes its file into the user's data folder: nothing may be made there.
    const HostsInProgramData hosts(setup);
    if (!hosts.WhyNotShown().empty()) {
        GTEST_SKIP() << hosts.WhyNotShown();
    }

    const Snapshot before = setup.TakeSnapshot();
    const JsonValue both = ParseDoctorJson(setup.RunDoctor(L"--json"));
    EXPECT_EQ(SnapshotChanges(before, setup.TakeSnapshot()), "") << "without --write-probe nothing is written";
    EXPECT_TRUE(IsTrue(FindMember(FindMember(both, "folders"), "privileged")));
    ASSERT_EQ(Size(FindMember(both, "outcomes")), 2u) << ToJsonText(both);
    const JsonValue& succeeds = OutcomeFor(both, "succeeds");
    const JsonValue& fails = OutcomeFor(both, "fails");
    EXPECT_TRUE(SamePathText(TextPath(FindMember(succeeds, "sdkDataFolder")), setup.QuellonFolders().data));
    EXPECT_TRUE(SamePathText(TextPath(FindMember(fails, "sdkDataFolder")), machineData));
    EXPECT_TRUE(SamePathText(TextPath(FindMember(FindElement(FindMember(succeeds, "libraries"), 0), "loads")), userCopy));
    const JsonValue& machineWide = FindMember(FindMember(fails, "slp"), "machineWide");
    EXPECT_TRUE(IsTrue(FindMember(machineWide, "checked"))) << ToJsonText(machineWide);
    EXPECT_FALSE(IsTrue(FindMember(machineWide, "usable")));
    EXPECT_EQ(Text(FindMember(machineWide, "reason")).ToStdString().rfind("is owned by ", 0), 0u)
        << ToJsonText(machineWide);
    EXPECT_EQ(Type(FindMember(FindElement(FindMember(fails, "libraries"), 0), "loads")), JsonType::Null)
        << "the machine-wide entry is ignored: no copy is left";
    const ProgramRun text = setup.RunDoctor(L"");
    EXPECT_NE(text.output.find("exists, not read\n  machine-wide"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("ignored as if absent: " + Narrow(machineData) + "\\slp.json is owned by "),
              std::string::npos)
        << text.output;

    const JsonValue probed = ParseDoctorJson(setup.RunDoctor(L"--json --write-probe"));
    ASSERT_EQ(Size(FindMember(probed, "outcomes")), 1u);
    const JsonValue& ran = OutcomeFor(probed, "ran");
    EXPECT_TRUE(SamePathText(TextPath(FindMember(ran, "sdkDataFolder")), machineData));
    EXPECT_EQ(Type(FindMember(FindElement(FindMember(ran, "libraries"), 0), "loads")), JsonType::Null);
    std::array<int, 3> codes = setup.RunSenders();
    EXPECT_EQ(codes[0], 1) << "no copy for the privileged host";
    EXPECT_EQ(LoadedByJournal(ReadJournal(setup.Journal()), L"ZulSDKCore"), L"");

    if (hosts.Unprivileged() == nullptr) {
        GTEST_SKIP() << "no limited linked token to run an unprivileged host with";
    }
    const ChildSettings& unprivileged = *hosts.Unprivileged();
    const JsonValue plain = ParseDoctorJson(setup.RunDoctor(L"--json --write-probe", unprivileged));
    EXPECT_FALSE(IsTrue(FindMember(FindMember(plain, "folders"), "privileged")));
    EXPECT_FALSE(IsTrue(FindMember(FindMember(plain, "folders"), "writeProbeSucceeded")));
    const JsonValue& plainRan = OutcomeFor(plain, "ran");
    EXPECT_TRUE(SamePathText(TextPath(FindMember(plainRan, "sdkDataFolder")), machineData));
    EXPECT_TRUE(IsTrue(FindMember(FindMember(FindMember(plainRan, "slp"), "machineWide"), "usable")));
    const std::wstring named = TextPath(FindMember(FindElement(FindMember(plainRan, "libraries"), 0), "loads"));
    EXPECT_TRUE(SamePathText(named, machineCopy));
    codes = setup.RunSenders(unprivileged);
    EXPECT_EQ(codes[0], 0);
    EXPECT_TRUE(SamePathText(LoadedByJournal(ReadJournal(setup.Journal()), L"ZulSDKCore"), named))
        << "the unprivileged plug-in loads what the unprivileged doctor named";
}

// A host sent to ProgramData by an unwritable user data folder, with the
// machine-wide data folder not made yet and an environment file to mirror.
// Under Wine the elevated host is privileged and ProgramData is Wine's own
// user's, so it may not make the folder there (Windows' ProgramData, owned by
// SYSTEM, passes: shown over the verdict's reader in the storage tests); a host
// with the limited linked token makes it and mirrors, as every host did before.
TEST(ZulDoctorLayouts, AMissingMachineWideDataFolderIsMadeOnlyWhereNoOtherAccountMayReplaceAFolderAbove) {
    const SearchCase c{"missing machine-wide data folder", L"{scratch}\\host", {}, {}, {}, nullptr};
    DoctorCase setup(c);
    const std::wstring machineData = setup.QuellonFolders().programData + L"\\Quellon\\ZULSDK";
    ASSERT_TRUE(WriteFileBytes(setup.Paths().plugin + L"\\zuldesktopsdk.env", "env=1\n"));
    const HostsInProgramData hosts(setup);
    if (!hosts.WhyNotShown().empty()) {
        GTEST_SKIP() << hosts.WhyNotShown();
    }

    const Snapshot before = setup.TakeSnapshot();
    const JsonValue privileged = ParseDoctorJson(setup.RunDoctor(L"--json --write-probe"));
    const JsonValue& ran = OutcomeFor(privileged, "ran");
    EXPECT_TRUE(SamePathText(TextPath(FindMember(ran, "sdkDataFolder")), machineData));
    const JsonValue& environment = FindMember(FindElement(FindMember(ran, "libraries"), 0), "environmentFile");
    const JsonValue& folderUse = FindMember(environment, "dataFolderMachineWide");
    EXPECT_TRUE(IsTrue(FindMember(folderUse, "checked"))) << ToJsonText(folderUse);
    EXPECT_FALSE(IsTrue(FindMember(folderUse, "usable")));
    EXPECT_FALSE(IsTrue(FindMember(folderUse, "toMake")));
    EXPECT_TRUE(SamePathText(TextPath(FindMember(folderUse, "refusedPath")), setup.QuellonFolders().programData))
        << "the folder above it decides";
    EXPECT_EQ(Text(FindMember(folderUse, "reason")).ToStdString().rfind("is owned by ", 0), 0u);
    EXPECT_EQ(Text(FindMember(environment, "action")).ToStdString(), "nothing");
    const ProgramRun text = setup.RunDoctor(L"--write-probe");
    EXPECT_NE(text.output.find("data folder ignored as if absent: " + Narrow(setup.QuellonFolders().programData) +
                               " is owned by "),
              std::string::npos)
        << text.output;
    static_cast<void>(setup.RunSenders());  // the codes do not matter here: no SDK library is placed
    EXPECT_EQ(SnapshotChanges(before, setup.TakeSnapshot()), "") << "nothing is made in ProgramData, no request written";

    if (hosts.Unprivileged() == nullptr) {
        GTEST_SKIP() << "no limited linked token to run an unprivileged host with";
    }
    const ChildSettings& unprivileged = *hosts.Unprivileged();
    const JsonValue plain = ParseDoctorJson(setup.RunDoctor(L"--json --write-probe", unprivileged));
    const JsonValue& plainEnvironment =
        FindMember(FindElement(FindMember(OutcomeFor(plain, "ran"), "libraries"), 0), "environmentFile");
    EXPECT_TRUE(IsTrue(FindMember(FindMember(plainEnvironment, "dataFolderMachineWide"), "usable")));
    EXPECT_FALSE(IsTrue(FindMember(FindMember(plainEnvironment, "dataFolderMachineWide"), "checked")));
    EXPECT_EQ(Text(FindMember(plainEnvironment, "action")).ToStdString(), "copy");
    static_cast<void>(setup.RunSenders(unprivileged));
    EXPECT_EQ(ReadFileBytes(machineData + L"\\zuldesktopsdk.env"), "env=1\n");
}

TEST(ZulDoctor, TheTextReportNamesTheLoadedCopyFirstAndWhyTheOthersLost) {
    const SearchCase& c = SearchCases().front();  // version comes before priority
    DoctorCase setup(c);
    const ProgramRun doctor = setup.RunDoctor(L"--write-probe");
    EXPECT_EQ(doctor.exitCode, static_cast<DWORD>(2 | 4)) << "no UI and no beacon copy";
    const std::string& text = doctor.output;
    EXPECT_NE(text.find("write probe (as the plug-in runs it"), std::string::npos) << text;
    EXPECT_EQ(text.find("== "), std::string::npos) << "the probe ran: one data folder, no outcome headings";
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
        {L"--help", 0, "usage: zul-doctor.exe [--json] [--write-probe] <plug-in dll> [<host exe>]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.arguments));
        const ProgramRun doctor = RunProgram(DoctorProgram(), c.arguments, output / L"doctor.txt");
        EXPECT_EQ(doctor.exitCode, c.status) << doctor.output;
        EXPECT_NE(doctor.output.find(c.says), std::string::npos) << doctor.output;
        EXPECT_NE(doctor.output.find("Exit status: 0 every library would answer commands"), std::string::npos);
    }
}

TEST(ZulDoctor, VersionPrintsTheReleaseAndStatus0) {
    ScratchFolder output;
    const ProgramRun doctor = RunProgram(DoctorProgram(), L"--version", output / L"doctor.txt");
    EXPECT_EQ(doctor.exitCode, 0u) << doctor.output;
    EXPECT_EQ(doctor.output, "zul-doctor " ZUL_EXPECTED_VERSION " (ZULConnection " ZUL_EXPECTED_VERSION ")\n");
}

// ------------------------------------------ the file given as the plug-in, and what it imports

// A file the user may give where the plug-in belongs, made in folder; its path.
struct GivenFileCase {
    const char* name;
    std::wstring (*make)(const std::wstring& folder);
    DWORD status;
    const char* kind;
    const char* says;  // in both reports
};

std::wstring Written(const std::wstring& path, const std::string& content) {
    EXPECT_TRUE(WriteFileBytes(path, content));
    return path;
}

std::wstring MadeImage(const std::wstring& path, bool sixtyFour, std::uint16_t machine) {
    MadePeImage::DllTables tables;
    tables.exportTable = true;
    tables.exports = {"?Connect@ZULConnection@MOR@@SA?AW4ZULConnectionStatusEnum@2@_NAEBVUTF8String@2@1@Z",
                      "?Disconnect@ZULConnection@MOR@@SAXXZ"};
    tables.imports = {"KERNEL32.dll"};
    const MadePeImage::Image image = MadePeImage::MakeDll(tables, sixtyFour, machine);
    return Written(path, std::string(image.bytes.begin(), image.bytes.end()));
}

const GivenFileCase kGivenFiles[] = {
    {"a scenario",
     [](const std::wstring& f) { return Written(f + L"\\demo-scenario.json", "{\n    \"steps\": []\n}\n"); }, 16,
     "notAnImage",
     "is no Windows DLL but a JSON text, perhaps a scenario: zul-doctor takes the plug-in's DLL (ZULConnection.dll) "
     "first, then the host's program"},
    {"a text", [](const std::wstring& f) { return Written(f + L"\\README.txt", "Put the plug-in beside the host.\n"); },
     16, "notAnImage", "is no Windows DLL but a text"},
    {"the host's program, given first",
     [](const std::wstring& f) { return CopyInto(TestProgramFolder() + L"\\doctor_probe_host.exe", f, L"host.exe"); },
     16, "program", "is a Windows program, not a DLL (the host, perhaps)"},
    {"an SDK library given in its place", [](const std::wstring& f) { return PlaceStandIn(f, L"5.3.4.0"); }, 16,
     "notThePlugin",
     "is the SDK library ZulSDKCore.dll, not the plug-in: it does not export "
     "?Connect@ZULConnection@MOR@@SA?AW4ZULConnectionStatusEnum@2@_NAEBVUTF8String@2@1@Z and "
     "?Disconnect@ZULConnection@MOR@@SAXXZ"},
    {"another DLL", [](const std::wstring& f) { return PlaceZulDep(f); }, 16, "notThePlugin",
     "is a 64-bit DLL but not the plug-in: it does not export ?Connect@"},
    {"a 32-bit build of the plug-in",
     [](const std::wstring& f) { return MadeImage(f + L"\\ZULConnection.dll", false, 0x14C); }, 16, "otherMachine",
     "is a DLL for another machine (0x014C) than x64, which a 64-bit host cannot load"},
    {"an empty file", [](const std::wstring& f) { return Written(f + L"\\ZULConnection.dll", ""); }, 16, "unreadable",
     "is no plug-in: it cannot be read or is empty"},
    {"a file that does not exist", [](const std::wstring& f) { return f + L"\\ZULConnection.dll"; }, 8, "missing",
     "does not exist: check the path given for the plug-in's DLL (ZULConnection.dll)"},
    {"a folder",
     [](const std::wstring& f) {
         MakeFolders(f + L"\\plugin");
         return f + L"\\plugin";
     },
     8, "folder", "is a folder, not the plug-in's DLL: give the path of ZULConnection.dll in it"},
};

void PrintTo(const GivenFileCase& c, std::ostream* out) { *out << c.name; }

class DoctorGivenFileTest : public testing::TestWithParam<GivenFileCase> {};

TEST_P(DoctorGivenFileTest, AFileThatIsNoPluginIsSaidToBeSoInBothReportsWithItsOwnStatus) {
    const GivenFileCase& c = GetParam();
    ScratchFolder scratch;
    ScratchFolder output;
    const std::wstring host = CopyInto(TestProgramFolder() + L"\\doctor_probe_host.exe", scratch / L"host", L"host.exe");
    const std::wstring given = c.make(scratch.Path());
    const std::wstring arguments = Quote(given) + L" " + Quote(host);

    const ProgramRun text = RunProgram(DoctorProgram(), arguments, output / L"doctor.txt");
    EXPECT_EQ(text.exitCode, c.status) << text.output;
    if (c.status == 16) {
        EXPECT_NE(text.output.find("  plug-in            " + Narrow(given) + "\n"), std::string::npos) << text.output;
        const std::size_t block = text.output.find("\nPlug-in\n  file  ");
        ASSERT_NE(block, std::string::npos) << text.output;
        const std::size_t label = block + std::string("\nPlug-in\n").size();
        EXPECT_EQ(text.output.find(c.says, block), text.output.find_first_not_of(' ', label + std::string("  file").size()))
            << "the file row says what the file is: " << text.output;
        const std::size_t verdict = text.output.find("\nVerdict\n  plug-in  ");
        ASSERT_NE(verdict, std::string::npos) << text.output;
        EXPECT_NE(text.output.find("not a plug-in: the file " + std::string(c.says), verdict), std::string::npos)
            << text.output;
        EXPECT_EQ(text.output.find("\nFolders\n"), std::string::npos) << "nothing else is diagnosed: " << text.output;
    } else {
        EXPECT_NE(text.output.find("zul-doctor: no plug-in file: " + Narrow(given) + " " + c.says), std::string::npos)
            << text.output;
        EXPECT_NE(text.output.find("usage: zul-doctor.exe"), std::string::npos) << text.output;
    }

    const ProgramRun json = RunProgram(DoctorProgram(), L"--json " + arguments, output / L"doctor.json");
    EXPECT_EQ(json.exitCode, c.status);
    const JsonValue report = ParseDoctorJson(json);  // the document alone, also with status 8
    EXPECT_EQ(AsInt(FindMember(report, "exitStatus")), static_cast<int>(c.status));
    const JsonValue& plugin = FindMember(report, "pluginCheck");
    EXPECT_EQ(Text(FindMember(plugin, "kind")).ToStdString(), c.kind) << json.output;
    EXPECT_FALSE(IsTrue(FindMember(plugin, "isPlugin")));
    EXPECT_NE(Text(FindMember(plugin, "description")).ToStdString().find(c.says), std::string::npos) << json.output;
    EXPECT_TRUE(SamePathText(TextPath(FindMember(plugin, "file")), given));
    EXPECT_EQ(Type(FindMember(report, "outcomes")), JsonType::Null);
    EXPECT_EQ(Type(FindMember(report, "verdicts")), JsonType::Null);
}

std::string GivenFileCaseName(const testing::TestParamInfo<GivenFileCase>& info) { return TestNameOf(info.param.name); }

INSTANTIATE_TEST_SUITE_P(GivenFiles, DoctorGivenFileTest, testing::ValuesIn(kGivenFiles), GivenFileCaseName);

// Where the framework's mor_api-i.dll lies beside the real plug-in and a host.
struct ImportCase {
    const char* name;
    const wchar_t* morApiFolder;  // template ({scratch}, {host}, {plugin}); nullptr: nowhere
    const wchar_t* morApiName;
    bool pluginBesideHost;        // the plug-in in the host's own folder
    const char* foundWhere;       // the doctor's word; nullptr: not found, the plug-in cannot load
    bool besidePlugin = false;    // the doctor names the copy beside the plug-in that the loader passes over
};

const ImportCase kImportCases[] = {
    {"beside the host", L"{host}", L"mor_api-i.dll", false, "hostFolder"},
    {"nowhere", nullptr, L"mor_api-i.dll", false, nullptr},
    {"renamed beside the host", L"{host}", L"mor_api-i.dll.old", false, nullptr},
    {"beside the plug-in only, where the loader does not look", L"{plugin}", L"mor_api-i.dll", false, nullptr, true},
    {"in a folder on PATH", L"{scratch}\\path", L"mor_api-i.dll", false, "path"},
    {"with the plug-in in the host's folder", L"{host}", L"mor_api-i.dll", true, "hostFolder"},
};

void PrintTo(const ImportCase& c, std::ostream* out) { *out << c.name; }

class DoctorImportTest : public testing::TestWithParam<ImportCase> {};

// The doctor's answer is held to the loader's: a host in the same folder, with
// the same PATH and an empty current folder, loads the plug-in by its path.
TEST_P(DoctorImportTest, TheDoctorSaysThePluginCannotLoadExactlyWhenTheLoaderRefusesItAndNamesTheMissingDll) {
    const ImportCase& c = GetParam();
    ScratchFolder scratch;
    ScratchFolder output;
    ScratchFolder current;
    Folders folders;
    folders.scratch = scratch.Path();
    folders.host = scratch / L"host";
    folders.plugin = c.pluginBesideHost ? folders.host : scratch / L"plugin";
    const std::wstring host = CopyInto(TestProgramFolder() + L"\\doctor_probe_host.exe", folders.host, L"host.exe");
    const std::wstring plugin = CopyFromTestProgramFolder(L"ZULConnection.dll", folders.plugin);
    if (c.morApiFolder != nullptr) {
        static_cast<void>(CopyInto(TestProgramFolder() + L"\\mor_api-i.dll", folders.Expand(c.morApiFolder), c.morApiName));
    }
    wchar_t system[MAX_PATH] = {};
    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    ChildSettings settings;
    settings.currentFolder = current.Path();
    settings.path = std::wstring(system) + L";" + windows + L";" + folders.Expand(L"{scratch}\\path");
    const bool loads = c.foundWhere != nullptr;

    const ProbeOutput loader =
        RunProbeProgram(host, L"--load " + Quote(plugin) + L" " + Quote(output / L"load.txt"), output / L"load.txt",
                        "probe host", settings);
    ASSERT_EQ(loader.exitCode, 0u);
    EXPECT_EQ(loader.result, loads ? "0\n" : "126\n") << "Windows' loader itself: 126 is ERROR_MOD_NOT_FOUND";

    const ProgramRun doctor = RunProgram(DoctorProgram(), L"--json " + Quote(plugin) + L" " + Quote(host),
                                         output / L"doctor.json", settings);
    const JsonValue report = ParseDoctorJson(doctor);
    const JsonValue& check = FindMember(report, "pluginCheck");
    EXPECT_EQ(Text(FindMember(check, "kind")).ToStdString(), "plugin") << "the built plug-in is a plug-in";
    EXPECT_EQ(IsTrue(FindMember(check, "loads")), loads) << ToJsonText(check);
    EXPECT_EQ(AsInt(FindMember(report, "exitStatus")) & 32, loads ? 0 : 32);
    EXPECT_EQ(AsInt(FindMember(report, "exitStatus")) & 16, 0);
    EXPECT_EQ(doctor.exitCode, static_cast<DWORD>(AsInt(FindMember(report, "exitStatus"))));
    const JsonValue* morApi = nullptr;
    const JsonValue& imports = FindMember(check, "imports");
    for (std::size_t i = 0; i < Size(imports); ++i) {
        const JsonValue& library = FindElement(imports, static_cast<int>(i));
        if (Text(FindMember(library, "library")).ToStdString() == "mor_api-i.dll") {
            morApi = &library;
        } else {
            EXPECT_TRUE(IsTrue(FindMember(library, "found"))) << ToJsonText(library);
        }
    }
    ASSERT_NE(morApi, nullptr) << ToJsonText(check);
    EXPECT_EQ(IsTrue(FindMember(*morApi, "found")), loads);
    if (loads) {
        EXPECT_EQ(Text(FindMember(*morApi, "where")).ToStdString(), c.foundWhere);
        EXPECT_TRUE(SamePathText(TextPath(FindMember(*morApi, "file")),
                                 folders.Expand(c.morApiFolder) + L"\\mor_api-i.dll"));
    }
    EXPECT_EQ(Type(FindMember(*morApi, "besidePlugin")) != JsonType::Null, c.besidePlugin) << ToJsonText(*morApi);

    const ProgramRun text = RunProgram(DoctorProgram(), Quote(plugin) + L" " + Quote(host), output / L"doctor.txt", settings);
    EXPECT_EQ(text.exitCode, doctor.exitCode);
    const std::size_t verdict = text.output.find("\nVerdict\n  plug-in  ");
    ASSERT_NE(verdict, std::string::npos) << text.output;
    if (loads) {
        EXPECT_NE(text.output.find("loads: every DLL it imports is where the loader looks for the host", verdict),
                  std::string::npos)
            << text.output;
    } else {
        EXPECT_NE(text.output.find("mor_api-i.dll: NOT FOUND beside the host, in the system folders or on PATH"),
                  std::string::npos)
            << text.output;
        EXPECT_NE(text.output.find("cannot load: Windows does not find mor_api-i.dll, which it imports; put it beside "
                                   "the host's program (or in a folder on PATH)",
                                   verdict),
                  std::string::npos)
            << text.output;
        EXPECT_EQ(text.output.find(", not beside the plug-in", verdict) != std::string::npos, c.besidePlugin);
    }
}

std::string ImportCaseName(const testing::TestParamInfo<ImportCase>& info) { return TestNameOf(info.param.name); }

INSTANTIATE_TEST_SUITE_P(MorApi, DoctorImportTest, testing::ValuesIn(kImportCases), ImportCaseName);

TEST(ZulDoctor, TheTextReportEndsWithAVerdictLineForThePluginAndEachLibrary) {
    const SearchCase& c = SearchCases().front();  // version comes before priority: the core alone
    DoctorCase setup(c);
    const ProgramRun doctor = setup.RunDoctor(L"--write-probe");
    const std::vector<std::string> lines = Lines(doctor.output);
    ASSERT_GE(lines.size(), 5u) << doctor.output;
    const std::vector<std::string> last(lines.end() - 5, lines.end());
    EXPECT_EQ(last[0], "Verdict") << doctor.output;
    const char* labels[] = {"  plug-in  ", "  ZulSDKCore.dll  ", "  ZulSDKUI.dll  ", "  BeaconCore.dll  "};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(last[static_cast<std::size_t>(i) + 1].rfind(labels[i], 0), 0u) << last[static_cast<std::size_t>(i) + 1];
    }
    const auto textOf = [](const std::string& line) { return line.substr(line.find_first_not_of(' ', line.find("  ", 2))); };
    EXPECT_EQ(textOf(last[1]), "loads: every DLL it imports is where the loader looks for the host");
    EXPECT_EQ(textOf(last[2]), "loads " + WideToUtf8(setup.Paths().host) + "\\ZulSDKCore.dll");
    // The places to put a copy, the most preferred first: the product library path that slp.json gives.
    const std::string product = " in the product library path " + WideToUtf8(setup.Paths().scratch) +
                                "\\product that slp.json names for the host, ";
    const std::string plugin = " (where the SDK's installer puts it), or beside the plug-in in " +
                               WideToUtf8(setup.Paths().plugin);
    EXPECT_EQ(textOf(last[3]), "none would load: no copy where the plug-in looks; put ZulSDKUI.dll" + product +
                                   "the SDK bin folder " + WideToUtf8(setup.Paths().bin) + plugin);
    EXPECT_EQ(textOf(last[4]), "none would load: no copy where the plug-in looks; put BeaconCore.dll" + product +
                                   "the beacon bin folder " + WideToUtf8(setup.Paths().beacon) + plugin);

    // The same lines are the JSON document's verdicts.
    const JsonValue report = ParseDoctorJson(setup.RunDoctor(L"--json --write-probe"));
    const JsonValue& verdicts = FindMember(report, "verdicts");
    ASSERT_EQ(Size(verdicts), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Text(FindMember(FindElement(verdicts, i), "text")).ToStdString(),
                  textOf(last[static_cast<std::size_t>(i) + 2]));
    }
    EXPECT_EQ(Text(FindMember(FindMember(report, "pluginCheck"), "verdict")).ToStdString(), textOf(last[1]));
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
