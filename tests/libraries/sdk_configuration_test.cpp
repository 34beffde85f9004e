// The SDK configuration start-up as a host process runs it: a fresh probe
// process per start creates the core sender, whose first creation mirrors the
// shipped environment file into the real SDK data folder (the Wine prefix's)
// and asks for a reload. The host's and the plug-in's folders are scratch
// folders; the Quellon folders are put back after each test.
#include "base/windows_first.h"

#include "libraries/sdk_configuration.h"

#include "json/json_text.h"
#include "json/json_value.h"
#include "json/text_conversion.h"
#include "registry_test_support.h"
#include "support/platform_files.h"
#include "support/quellon_folders.h"
#include "support/scratch_folder.h"
#include "support/standin_journal.h"

#include <gtest/gtest.h>
#include <knownfolders.h>

#include <string>

namespace {

using namespace RegistryTestSupport;
using namespace TestSupport;

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr char kMissingFile[] = "<missing>";
constexpr char kFolderInTheWay[] = "<folder>";

class SdkConfigurationStartUp : public testing::Test {
protected:
    // The start-up of one host process: the core sender's first creation.
    RegistryProbeResult Start() {
        RegistryProbeResult probe = RunRegistryProbe(host_, plugin_, L"core", L"return");
        EXPECT_EQ(probe.exitCode, 0u);
        EXPECT_EQ(Fields(probe.Answer(L"core")).size(), 3u) << "the core sender was created";
        return probe;
    }

    // Ships content as the environment file in folder; null removes it.
    static void Ship(const std::wstring& folder, const char* content) {
        const std::wstring file = folder + L"\\zuldesktopsdk.env";
        if (content == nullptr) {
            DeleteFileW(file.c_str());
            return;
        }
        MakeFolders(folder);
        ASSERT_TRUE(WriteFileBytes(file, content));
    }

    // The mirror's state: its content, kMissingFile or kFolderInTheWay.
    std::string Mirror() const {
        if (IsFolderPath(paths_.mirror)) {
            return kFolderInTheWay;
        }
        return Exists(paths_.mirror) ? ReadFileBytes(paths_.mirror) : kMissingFile;
    }

    std::string ReloadRequest() const {
        return Exists(paths_.reload) ? ReadFileBytes(paths_.reload) : kMissingFile;
    }

    // Sets up the mirror before a start: content, kMissingFile or kFolderInTheWay.
    void PlaceMirror(const std::string& state) const {
        RemoveTree(paths_.mirror);
        if (state == kMissingFile) {
            return;
        }
        MakeFolders(paths_.data);
        if (state == kFolderInTheWay) {
            MakeFolders(paths_.mirror);
            ASSERT_TRUE(WriteFileBytes(paths_.mirror + L"\\inside.txt", "in the way"));
            return;
        }
        ASSERT_TRUE(WriteFileBytes(paths_.mirror, state));
    }

    QuellonFoldersSetAside guard_;
    const QuellonPaths& paths_ = guard_.Paths();
    ScratchFolder scratch_;
    const std::wstring host_ = scratch_ / L"host";
    const std::wstring plugin_ = scratch_ / L"plugin";
};

struct StartCase {
    const char* name;
    const char* besidePlugin;  // shipped beside the plug-in; null: none
    const char* besideHost;    // shipped beside the host executable; null: none
    std::string mirrorBefore;
    std::string mirrorAfter;
    bool reloadRequest;
    bool markLeft = false;  // the pending mark that a start killed after its change leaves
};

TEST_F(SdkConfigurationStartUp, TheFirstCoreSenderMirrorsTheShippedFileAndAsksForAReloadWhenItChanged) {
    const std::string bomText = std::string(kBom) + "H=1\n";
    const StartCase cases[] = {
        {"shipped beside the host, no mirror yet", nullptr, "H=1\n", kMissingFile, "H=1\n", true},
        {"beside the plug-in and beside the host: the plug-in's copy", "P=1\n", "H=1\n", kMissingFile, "P=1\n", true},
        {"beside the plug-in only", "P=1\n", nullptr, kMissingFile, "P=1\n", true},
        {"an older mirror is overwritten", nullptr, "H=2\n", "H=1\nOLD=1\n", "H=2\n", true},
        {"equal files", nullptr, "H=1\n", "H=1\n", "H=1\n", false},
        {"a byte-order mark is a difference too: the mirror takes the shipped bytes", nullptr, bomText.c_str(),
         "H=1\n", bomText, true},
        {"nothing shipped any more: the mirror goes", nullptr, nullptr, "H=1\n", kMissingFile, true},
        {"nothing shipped, nothing mirrored", nullptr, nullptr, kMissingFile, kMissingFile, false},
        {"the copy fails (a folder in the mirror's place): the reload request is still written", nullptr, "H=1\n",
         kFolderInTheWay, kFolderInTheWay, true},
        {"an earlier start changed the mirror and was killed before its request: the request is made", nullptr,
         "H=1\n", "H=1\n", "H=1\n", true, true},
        {"an earlier start deleted the mirror and was killed before its request: the request is made", nullptr,
         nullptr, kMissingFile, kMissingFile, true, true},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ship(plugin_, c.besidePlugin);
        Ship(host_, c.besideHost);
        PlaceMirror(c.mirrorBefore);
        RemoveTree(paths_.reload);
        if (c.markLeft) {
            MakeFolders(paths_.data);
            ASSERT_TRUE(WriteFileBytes(paths_.mirror + L".pending", ""));
        }

        const RegistryProbeResult probe = Start();

        EXPECT_EQ(Mirror(), c.mirrorAfter);
        EXPECT_EQ(ReloadRequest(), c.reloadRequest ? ExpectedReloadRequest(probe.pid) : kMissingFile)
            << "the request names the process that ran the start-up";
        EXPECT_FALSE(Exists(paths_.reload + L".saving"));
        EXPECT_FALSE(Exists(paths_.mirror + L".pending")) << "no pending mark outlives the request";
    }
}

struct NextStartCase {
    const char* name;
    bool removeShippedFile;  // between the first and the second start
};

TEST_F(SdkConfigurationStartUp, TheStartAfterAChangeFindsNothingToDoAndWritesNothing) {
    const NextStartCase cases[] = {
        {"after the first mirror", false},
        {"after the mirror was deleted", true},
    };
    for (const NextStartCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ship(host_, "H=1\n");
        PlaceMirror(kMissingFile);
        RemoveTree(paths_.reload);
        RegistryProbeResult changed = Start();
        ASSERT_EQ(Mirror(), "H=1\n");
        if (c.removeShippedFile) {
            Ship(host_, nullptr);
            changed = Start();
            ASSERT_EQ(Mirror(), kMissingFile);
        }
        const std::string mirror = Mirror();
        const std::string reload = ReloadRequest();
        ASSERT_EQ(reload, ExpectedReloadRequest(changed.pid));

        FolderWatch dataWatch(paths_.data);
        FolderWatch messageWatch(paths_.message);
        ASSERT_TRUE(dataWatch.Armed() && messageWatch.Armed());
        Start();
        ASSERT_TRUE(dataWatch.Drain());
        ASSERT_TRUE(messageWatch.Drain());

        EXPECT_EQ(dataWatch.CountAny({L"zuldesktopsdk.env"}), 0) << "the mirror was not touched";
        EXPECT_EQ(messageWatch.CountAny({L"InternalMessage.json.user", L"InternalMessage.json.user.saving"}), 0)
            << "no reload request was written";
        EXPECT_EQ(Mirror(), mirror);
        EXPECT_EQ(ReloadRequest(), reload);

        // The watches see writes in both folders: the silence above is real.
        for (FolderWatch* watch : {&dataWatch, &messageWatch}) {
            const std::wstring& folder = watch == &dataWatch ? paths_.data : paths_.message;
            ASSERT_TRUE(WriteFileBytes(folder + L"\\watch-check.tmp", "x"));
            DeleteFileW((folder + L"\\watch-check.tmp").c_str());
            ASSERT_TRUE(watch->Drain());
            EXPECT_GT(watch->CountAny({L"watch-check.tmp", L"watch-check.tmp.writing"}), 0);
        }
    }
}

// Whether this process runs as LocalSystem (S-1-5-18), asked of Windows directly.
bool RunsAsLocalSystem() {
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID system = nullptr;
    if (!AllocateAndInitializeSid(&authority, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system)) {
        return false;
    }
    BOOL member = FALSE;
    const bool asked = CheckTokenMembership(nullptr, system, &member) != FALSE;
    FreeSid(system);
    return asked && member != FALSE;
}

TEST_F(SdkConfigurationStartUp, ALocalSystemProcessMirrorsIntoProgramDataAndAsksForTheReloadInItsOwnProfile) {
    if (!RunsAsLocalSystem()) {
        GTEST_SKIP() << "the test process does not run as LocalSystem (under Wine it is an elevated administrator); "
                        "the mirror's own tests show the data folder and the message folder chosen apart";
    }
    const std::wstring machineData = KnownFolder(FOLDERID_ProgramData) + L"\\Quellon\\ZULSDK";
    const std::wstring machineMirror = machineData + L"\\zuldesktopsdk.env";
    const bool dataExisted = Exists(machineData);
    const bool mirrorExisted = Exists(machineMirror);
    const std::string savedMirror = mirrorExisted ? ReadFileBytes(machineMirror) : std::string();
    DeleteFileW(machineMirror.c_str());
    Ship(host_, "S=1\n");

    const RegistryProbeResult probe = Start();

    EXPECT_EQ(Exists(machineMirror) ? ReadFileBytes(machineMirror) : kMissingFile, "S=1\n");
    EXPECT_EQ(ReloadRequest(), ExpectedReloadRequest(probe.pid));
    EXPECT_FALSE(Exists(paths_.mirror)) << "nothing is mirrored into the per-user folder";
    DeleteFileW(machineMirror.c_str());
    if (mirrorExisted) {
        EXPECT_TRUE(WriteFileBytes(machineMirror, savedMirror));
    } else if (!dataExisted) {
        RemoveTree(machineData);
    }
}

TEST_F(SdkConfigurationStartUp, ThePlanSaysWhatTheNextStartWillDoWithoutDoingIt) {
    // In this process: this module and the host are the test program, so the
    // environment file is shipped beside it.
    const std::wstring shipped = TestProgramFolder() + L"\\zuldesktopsdk.env";
    ASSERT_FALSE(Exists(shipped)) << "a file left beside the test program";
    ASSERT_TRUE(WriteFileBytes(shipped, "T=1\n"));
    PlaceMirror("T=0\n");

    const Quellon::ZULDesktopSDK::SdkConfigurationMirrorPlan plan = Quellon::ZULDesktopSDK::PlanSdkConfiguration();

    DeleteFileW(shipped.c_str());
    EXPECT_TRUE(SameFile(Quellon::ZULDesktopSDK::WideToUtf8(plan.source), shipped));
    EXPECT_TRUE(SameFile(Quellon::ZULDesktopSDK::WideToUtf8(plan.target), paths_.mirror));
    EXPECT_TRUE(SameFile(Quellon::ZULDesktopSDK::WideToUtf8(plan.reloadRequest), paths_.reload));
    EXPECT_EQ(plan.action, Quellon::ZULDesktopSDK::MirrorAction::Copy);
    EXPECT_EQ(Mirror(), "T=0\n") << "planning copies nothing";
    EXPECT_EQ(ReloadRequest(), kMissingFile) << "planning asks for no reload";
}

TEST_F(SdkConfigurationStartUp, WithoutAShippedCopyTheSearchAnswersThisModulesFolder) {
    const std::wstring expected = TestProgramFolder() + L"\\zuldesktopsdk.env";
    ASSERT_FALSE(Exists(expected));
    EXPECT_TRUE(SameFile(Quellon::ZULDesktopSDK::WideToUtf8(Quellon::ZULDesktopSDK::FindShippedSdkConfiguration()),
                         expected));
}

TEST(ShippedSdkConfigurationSearch, LooksFromTheGivenSiteWithTheGivenCache) {
    using namespace Quellon::ZULDesktopSDK;
    ScratchFolder scratch;
    const std::wstring plugin = scratch / L"plugin";
    const std::wstring host = scratch / L"host";
    const std::wstring product = scratch / L"product";
    for (const std::wstring& folder : {plugin, host, product}) {
        MakeFolders(folder);
        WriteFileText(folder + L"\\zuldesktopsdk.env", "env\n");
    }
    ProductLibraryPathCache cache;
    const SearchSite site{plugin, host};
    const LibrarySearch fresh = SearchShippedSdkConfiguration(site, cache);
    EXPECT_EQ(fresh.chosenFile, plugin + L"\\zuldesktopsdk.env") << "the plug-in's folder (1) over the host's (0)";
    EXPECT_EQ(fresh.inputs.sdkBinFolder, L"");
    EXPECT_EQ(fresh.inputs.productLibraryPath, L"") << "a fresh cache knows no product library path";
    EXPECT_EQ(cache.SlpFolder(), L"") << "the start-up's sender has no data folder to set";

    // A cache that an earlier search gave a product library path: it comes first (100).
    const std::wstring data = scratch / L"data";
    MakeFolders(data);
    JsonValue document;
    Member(Member(Member(document, "ProductLibraryPath"), WideToUtf8(host).c_str()), "ZUL") =
        JsonValue::FromText(WideToUtf8(product).c_str());
    WriteFileText(data + L"\\slp.json", ToJsonText(document));
    cache.SetSlpFolder(data);
    EXPECT_EQ(SearchShippedSdkConfiguration(site, cache).chosenFile, product + L"\\zuldesktopsdk.env");
}

}  // namespace
