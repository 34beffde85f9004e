// The registry of the three shared senders as a host process sees it: the
// registry's statics live once per module, so every case loads the probe
// plug-in in a fresh probe host. The stand-in SDK libraries lie beside the
// plug-in; the journal shows their calls. The Quellon folders under the real
// known folders (the Wine prefix's) are put back after each test.
#include "base/windows_first.h"

#include "libraries/library_registry.h"

#include "json/text_conversion.h"
#include "registry_test_support.h"
#include "support/platform_files.h"
#include "support/quellon_folders.h"
#include "support/standin_copies.h"
#include "support/standin_journal.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace RegistryTestSupport;
using namespace TestSupport;
using Quellon::ZULDesktopSDK::WideToUtf8;

class LibraryRegistry : public testing::Test, protected StandInScratch {
protected:
    RegistryProbeResult Run(const std::wstring& steps, const wchar_t* ending = L"return") {
        return RunRegistryProbe(host_, plugin_, steps, ending);
    }

    void ShipBesidePlugin(const std::string& content) {
        MakeFolders(plugin_);
        ASSERT_TRUE(WriteFileBytes(plugin_ + L"\\zuldesktopsdk.env", content));
    }

    void PlaceAllStandIns() {
        for (const StandInLibrary& library : kStandInLibraries) {
            PlaceStandIn(plugin_, L"5.3.4.0", L"full", library.name);
        }
    }

    QuellonFoldersSetAside guard_;
    const QuellonPaths& paths_ = guard_.Paths();
    const std::wstring host_ = scratch_ / L"host";
    const std::wstring plugin_ = scratch_ / L"plugin";
};

struct ConcurrentCase {
    const char* name;
    bool folderInTheMirrorsPlace;  // every start-up then fails to copy, and so writes a reload request
};

TEST_F(LibraryRegistry, SixteenThreadsAtOnceGetOneCoreSenderAndTheStartUpRunsOnce) {
    const ConcurrentCase cases[] = {
        // A second start-up would fail to copy again and write a second request.
        {"a copy that fails every time", true},
        // A second start-up would find the files equal: the mirror and the request are each written once.
        {"a first mirror", false},
    };
    for (const ConcurrentCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShipBesidePlugin("A=1\n");
        RemoveTree(paths_.mirror);
        RemoveTree(paths_.reload);
        MakeFolders(paths_.message);
        if (c.folderInTheMirrorsPlace) {
            MakeFolders(paths_.mirror + L"\\in-the-way");
        }
        FolderWatch dataWatch(paths_.data);
        FolderWatch messageWatch(paths_.message);
        ASSERT_TRUE(dataWatch.Armed() && messageWatch.Armed());

        const RegistryProbeResult probe = Run(L"core16,core");

        ASSERT_EQ(probe.exitCode, 0u);
        const std::vector<std::wstring> concurrent = Fields(probe.Answer(L"core16"));
        ASSERT_EQ(concurrent.size(), 2u);
        EXPECT_EQ(concurrent[0], L"1") << "different senders";
        EXPECT_EQ(concurrent[1], Fields(probe.Answer(L"core"))[0]) << "a later call returns the same sender";
        ASSERT_TRUE(dataWatch.Drain());
        ASSERT_TRUE(messageWatch.Drain());
        EXPECT_EQ(messageWatch.Count(FILE_ACTION_ADDED, L"InternalMessage.json.user.saving"), 1)
            << "reload requests written";
        // Every copy, failed or not, goes through its temporary beside the mirror.
        EXPECT_EQ(dataWatch.Count(FILE_ACTION_ADDED, L"zuldesktopsdk.env.saving"), 1) << "mirror copies";
        EXPECT_EQ(IsFolderPath(paths_.mirror) ? "<folder>" : ReadFileBytes(paths_.mirror),
                  c.folderInTheMirrorsPlace ? "<folder>" : "A=1\n");
        EXPECT_EQ(ReadFileBytes(paths_.reload), ExpectedReloadRequest(probe.pid));
    }
}

TEST_F(LibraryRegistry, TheUiAndBeaconSendersNeverRunTheStartUp) {
    ShipBesidePlugin("A=1\n");

    const RegistryProbeResult withoutCore = Run(L"ui,beacon,ui,beacon");

    ASSERT_EQ(withoutCore.exitCode, 0u);
    EXPECT_FALSE(Exists(paths_.mirror));
    EXPECT_FALSE(Exists(paths_.reload));

    // The same folders with the core sender: the start-up had something to do.
    const RegistryProbeResult withCore = Run(L"ui,beacon,core");
    ASSERT_EQ(withCore.exitCode, 0u);
    EXPECT_EQ(ReadFileBytes(paths_.mirror), "A=1\n");
    EXPECT_EQ(ReadFileBytes(paths_.reload), ExpectedReloadRequest(withCore.pid));
}

struct FolderCase {
    const wchar_t* step;
    std::wstring bin;
    std::wstring data;
};

TEST_F(LibraryRegistry, EachSenderIsCreatedOnceWithTheFoldersOfItsLibrary) {
    const FolderCase cases[] = {
        {L"core", paths_.sdkBin, paths_.data},
        {L"ui", paths_.sdkBin, paths_.data},
        {L"beacon", paths_.beaconBin, L""},
    };
    const RegistryProbeResult probe = Run(L"core,ui,beacon,beacon,ui,core");
    ASSERT_EQ(probe.exitCode, 0u);
    std::set<std::wstring> senders;
    for (const FolderCase& c : cases) {
        const std::vector<std::wstring> first = Fields(probe.Answer(c.step, 0));
        const std::vector<std::wstring> second = Fields(probe.Answer(c.step, 1));
        ASSERT_EQ(first.size(), 3u) << probe.Answer(c.step);
        EXPECT_EQ(second, first) << "the same sender, folders unchanged";
        EXPECT_EQ(first[1], c.bin) << "bin folder of " << WideToUtf8(c.step);
        EXPECT_EQ(first[2], c.data) << "data folder of " << WideToUtf8(c.step);
        senders.insert(first[0]);
    }
    EXPECT_EQ(senders.size(), 3u) << "one sender per library";
    EXPECT_FALSE(Exists(paths_.beaconBin)) << "no folder is created";
}

TEST_F(LibraryRegistry, UnloadAllSendersOnAFreshProcessCreatesTheSendersAndRunsTheStartUpWithoutLoading) {
    ShipBesidePlugin("A=1\n");
    PlaceAllStandIns();

    const RegistryProbeResult probe = Run(L"unload-all,core,ui,beacon", L"free");

    ASSERT_EQ(probe.exitCode, 0u);
    EXPECT_EQ(probe.Answer(L"unload-all"), L"done");
    EXPECT_EQ(ReadFileBytes(paths_.mirror), "A=1\n") << "the core sender was created with its start-up";
    EXPECT_EQ(ReadFileBytes(paths_.reload), ExpectedReloadRequest(probe.pid));
    for (const wchar_t* step : {L"core", L"ui", L"beacon"}) {
        EXPECT_EQ(Fields(probe.Answer(step)).size(), 3u) << WideToUtf8(step);
    }
    EXPECT_TRUE(ReadJournal(journal_).empty()) << "creating a sender loads nothing, nor does unloading it";
}

struct UnloadCase {
    const char* name;
    const wchar_t* steps;
    const wchar_t* ending;
    std::vector<std::string> finalized;  // the libraries' "Finalize" calls, in order
    bool processExit;
};

TEST_F(LibraryRegistry, TheSendersAreReleasedBeaconUiCoreAndNeverAfterTheirLibrariesDetach) {
    const std::wstring sendAll = L"send-core,send-ui,send-beacon";
    const UnloadCase cases[] = {
        {"FreeLibrary of the plug-in: beacon, UI, core", sendAll.c_str(), L"free",
         {"BeaconCore", "ZulSDKUI", "ZulSDKCore"}, false},
        {"ExitProcess with the plug-in loaded: the libraries are detached and never called again", sendAll.c_str(),
         L"exit", {}, true},
        {"UnloadAllSenders: UI, core, beacon, and nothing more at FreeLibrary",
         L"send-core,send-ui,send-beacon,unload-all", L"free", {"ZulSDKUI", "ZulSDKCore", "BeaconCore"}, false},
    };
    PlaceAllStandIns();
    for (const UnloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(journal_.c_str());

        const RegistryProbeResult probe = Run(c.steps, c.ending);

        ASSERT_EQ(probe.exitCode, 0u);
        for (const wchar_t* step : {L"send-core", L"send-ui", L"send-beacon"}) {
            const std::vector<std::wstring> sent = Fields(probe.Answer(step));
            ASSERT_EQ(sent.size(), 2u) << probe.Answer(step);
            EXPECT_EQ(sent[0], L"0") << WideToUtf8(step) << " code";
            EXPECT_TRUE(SameFile(WideToUtf8(sent[1]), plugin_)) << "loaded from " << WideToUtf8(sent[1]);
        }
        const std::vector<Record> records = ReadJournal(journal_);
        EXPECT_EQ(CountOf(records, "attach"), 3u);
        EXPECT_EQ(CountOf(records, "detach"), 3u);
        std::vector<std::string> finalized;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Record& record = records[i];
            EXPECT_FALSE(record.Flag("afterDetach")) << record.line;
            if (record.Text("call") == "detach") {
                EXPECT_EQ(record.Flag("processExit"), c.processExit) << record.line;
            }
            if (record.Text("call") != "Finalize") {
                continue;
            }
            finalized.push_back(record.Text("library"));
            bool detachedLater = false;
            for (std::size_t j = i + 1; j < records.size(); ++j) {
                detachedLater = detachedLater || (records[j].Text("call") == "detach" &&
                                                  records[j].Text("library") == record.Text("library"));
            }
            EXPECT_TRUE(detachedLater) << "finalised before its detach: " << record.line;
        }
        EXPECT_EQ(finalized, c.finalized);
    }
}

}  // namespace
