// The memory of a search that found no copy: what it stamps and when a stamp
// counts, that any change below a stamped path ends it, and, through senders
// in this process and in the search probe host, that a library placed in any
// candidate folder, or "slp.json" appearing or gaining its content, is found
// by the very next command while the memory held before it.
#include "base/windows_first.h"

#include "libraries/empty_search_memory.h"

#include "json/json_text.h"
#include "json/json_value.h"
#include "json/text_conversion.h"
#include "libraries/library_message_sender_zul_sdk_wrapper.h"
#include "storage/data_folders.h"
#include "storage/path_helpers.h"
#include "storage/storage_test_support.h"
#include "support/child_process.h"
#include "support/platform_files.h"
#include "support/scratch_folder.h"
#include "support/standin_copies.h"
#include "support/standin_journal.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace TestSupport;

// The path's last-write time set secondsBack into the past, as if it had not
// changed for long: what a stamp needs to count.
void Settle(const std::wstring& path, int secondsBack = 60) {
    const UniqueFile handle(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(handle) << WideToUtf8(path);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks{};
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    ticks.QuadPart -= static_cast<std::uint64_t>(secondsBack) * 10'000'000;
    const FILETIME past{ticks.LowPart, ticks.HighPart};
    ASSERT_TRUE(SetFileTime(handle.get(), nullptr, nullptr, &past)) << WideToUtf8(path);
}

SearchKey Key(const wchar_t* file = L"ZulSDKCore.dll") {
    SearchKey key;
    key.libraryFile = file;
    key.sdkBinFolder = L"C:\\bin";
    key.currentFolder = CurrentFolder();
    return key;
}

// A memory that holds the paths looked, stamped as the protocol stamps them:
// once to learn the paths, then stamps before the second search.
EmptySearchMemory Holding(const SearchKey& key, const std::vector<std::wstring>& looked) {
    EmptySearchMemory memory;
    memory.Remember(key, key, looked, {});
    std::vector<PathStamp> stamps = memory.StampsBefore(key);
    memory.Remember(key, key, looked, std::move(stamps));
    return memory;
}

TEST(EmptySearchMemory, StampsTheNearestExistingPathAtOrAboveEachPathLooked) {
    ScratchFolder scratch;
    const std::wstring folder = scratch / L"bin";
    MakeFolders(folder);
    WriteFileText(scratch / L"slp.json", "");
    Settle(folder);
    Settle(scratch / L"slp.json");
    Settle(scratch.Path());
    EmptySearchMemory memory;
    const SearchKey key = Key();
    memory.Remember(key, key, {folder + L"\\sdk\\ZulSDKCore.dll", scratch / L"slp.json"}, {});
    EXPECT_FALSE(memory.HoldsStamps()) << "a first search has no stamps taken before it";
    const std::vector<PathStamp> stamps = memory.StampsBefore(key);
    ASSERT_EQ(stamps.size(), 2u);
    for (const PathStamp& stamp : stamps) {
        SCOPED_TRACE(WideToUtf8(stamp.looked));
        EXPECT_TRUE(stamp.trusted);
        const bool file = stamp.looked == scratch / L"slp.json";
        EXPECT_EQ(stamp.stamped, file ? scratch / L"slp.json" : folder);
        EXPECT_EQ((stamp.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, !file);
    }
    EXPECT_TRUE(memory.StampsBefore(Key(L"ZulSDKUI.dll")).empty()) << "no stamps for a search with another key";
}

TEST(EmptySearchMemory, HoldsUntilSomethingChangesWhereTheSearchLooked) {
    struct Change {
        const char* name;
        void (*make)(const std::wstring& scratch);
    };
    const Change changes[] = {
        {"the file looked for appears", [](const std::wstring& s) { WriteFileText(s + L"\\bin\\ZulSDKCore.dll", "x"); }},
        {"a folder on the way appears", [](const std::wstring& s) { MakeFolder(s + L"\\bin\\sdk"); }},
        {"another file appears beside it", [](const std::wstring& s) { WriteFileText(s + L"\\bin\\readme.txt", "x"); }},
        {"a file looked at gains content", [](const std::wstring& s) { WriteFileText(s + L"\\data\\slp.json", "{}"); }},
        {"a file looked at goes", [](const std::wstring& s) { DeleteFileW((s + L"\\data\\slp.json").c_str()); }},
        {"the stamped folder is replaced by another of the same name",
         [](const std::wstring& s) {
             MoveFileW((s + L"\\bin").c_str(), (s + L"\\bin.old").c_str());
             MoveFileW((s + L"\\other").c_str(), (s + L"\\bin").c_str());
         }},
        {"a missing folder's parent gains it", [](const std::wstring& s) { MakeFolder(s + L"\\missing"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        ScratchFolder scratch;
        for (const wchar_t* name : {L"bin", L"data", L"other"}) {
            MakeFolders(scratch / name);
        }
        WriteFileText(scratch / L"data\\slp.json", "");
        WriteFileText(scratch / L"other\\ZulSDKCore.dll", "x");
        for (const wchar_t* name : {L"bin", L"data", L"data\\slp.json"}) {
            Settle(scratch / name);
        }
        Settle(scratch / L"other", 120);  // its times differ from bin's
        Settle(scratch.Path());
        const SearchKey key = Key();
        const EmptySearchMemory memory = Holding(
            key, {scratch / L"bin\\ZulSDKCore.dll", scratch / L"bin\\sdk\\ZulSDKCore.dll", scratch / L"data\\slp.json",
                  scratch / L"missing\\bin\\ZulSDKCore.dll"});
        ASSERT_TRUE(memory.HoldsStamps());
        EXPECT_TRUE(memory.StillHolds(key));
        change.make(scratch.Path());
        EXPECT_FALSE(memory.StillHolds(key));
    }
}

TEST(EmptySearchMemory, HoldsOnlyForTheSameKeyWithStampsOfTheSamePathsTakenBeforeTheSearch) {
    ScratchFolder scratch;
    MakeFolders(scratch / L"bin");
    Settle(scratch / L"bin");
    const std::vector<std::wstring> looked{scratch / L"bin\\ZulSDKCore.dll"};
    const SearchKey key = Key();
    SearchKey changedGeneration = key;
    changedGeneration.cacheGeneration = 7;
    SearchKey otherFolder = key;
    otherFolder.currentFolder = L"C:\\elsewhere";

    const EmptySearchMemory holding = Holding(key, looked);
    EXPECT_TRUE(holding.StillHolds(key));
    EXPECT_FALSE(holding.StillHolds(changedGeneration)) << "the location cache changed";
    EXPECT_FALSE(holding.StillHolds(otherFolder)) << "relative paths may name other files";

    EmptySearchMemory memory;
    memory.Remember(key, key, looked, {});
    std::vector<PathStamp> stamps = memory.StampsBefore(key);
    memory.Remember(key, changedGeneration, looked, stamps);
    EXPECT_FALSE(memory.HoldsStamps()) << "the key changed during the search";

    memory.Remember(key, key, looked, {});
    stamps = memory.StampsBefore(key);
    memory.Remember(key, key, {looked[0], scratch / L"bin\\sdk\\ZulSDKCore.dll"}, stamps);
    EXPECT_FALSE(memory.HoldsStamps()) << "the search looked at a path that has no stamp";
}

TEST(EmptySearchMemory, AStampCountsOnlyWhereAChangeMustShowInIt) {
    ScratchFolder scratch;
    MakeFolders(scratch / L"fresh");
    Settle(scratch.Path());
    const struct {
        const char* name;
        std::wstring looked;
    } cases[] = {
        {"a folder changed a moment ago", scratch / L"fresh\\ZulSDKCore.dll"},
        {"a drive that is not there", L"Q:\\sdk\\ZulSDKCore.dll"},
        {"a network path", L"\\\\srv\\share\\ZulSDKCore.dll"},
        {"a relative path", L"sdk\\ZulSDKCore.dll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchKey key = Key();
        const EmptySearchMemory memory = Holding(key, {c.looked});
        EXPECT_FALSE(memory.HoldsStamps());
        EXPECT_FALSE(memory.StillHolds(key));
    }
}

TEST(EmptySearchMemory, AStampThroughALinkDoesNotCount) {
    ScratchFolder scratch(ScratchRemoval::FromLinuxSide);  // it holds a link, which the platform's removal follows
    MakeFolders(scratch / L"target");
    Settle(scratch / L"target");
    Settle(scratch.Path());
    if (!StorageTestSupport::MakeLinuxFolderLink(scratch / L"target", scratch / L"link")) {
        GTEST_SKIP() << "no folder link can be made here: Windows links cannot be made under Wine, "
                        "and a Linux link (ln -s) could not be made either";
    }
    Settle(scratch.Path());
    const SearchKey key = Key();
    const EmptySearchMemory memory = Holding(key, {scratch / L"link\\ZulSDKCore.dll"});
    EXPECT_FALSE(memory.HoldsStamps()) << "a change of the link's target would not show in the link";
    const EmptySearchMemory direct = Holding(key, {scratch / L"target\\ZulSDKCore.dll"});
    EXPECT_TRUE(direct.HoldsStamps()) << "the same folder without the link";
}

TEST(EmptySearchMemory, ASiteIsFixedOnlyOnTheDrivesThisProcessRunsFrom) {
    EXPECT_TRUE(SiteIsFixed(TestProgramFolder(), TestProgramFolder()));
    EXPECT_FALSE(SiteIsFixed(TestProgramFolder(), L"\\\\srv\\share\\host"));
    EXPECT_FALSE(SiteIsFixed(L"Q:\\plugin", TestProgramFolder()));
    EXPECT_FALSE(SiteIsFixed(L"", TestProgramFolder()));
}

// -------------------------------------------------- through senders, in this process

class EmptySearchSenderTest : public testing::Test, protected StandInScratch {
protected:
    EmptySearchSenderTest() {
        MakeFolders(bin_);
        MakeFolders(data_);
        Settle(bin_);
        Settle(data_);
    }
    std::unique_ptr<LibraryMessageSenderZULSDKWrapper> MakeSender(const std::wstring& data) const {
        auto sender = std::make_unique<LibraryMessageSenderZULSDKWrapper>("ZulSDKCore.dll", "_ZulSDKCore", nullptr);
        sender->SetSdkBinFolder(bin_);
        sender->SetSdkDataFolder(data);
        return sender;
    }
    static int Send(LibraryMessageSender& sender) {
        JsonValue request;
        JsonValue answer;
        return sender.LoadAndSend("Ping", request, answer);
    }
    // Commands until the sender remembers its empty search; false when it never does.
    static bool SendUntilRemembered(LibraryMessageSender& sender) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Send(sender), 1);
            if (sender.RemembersAnEmptySearch()) {
                return true;
            }
        }
        return false;
    }
    // "slp.json" in data with one entry for this process's product folder.
    static void WriteSlp(const std::wstring& data, const std::wstring& zul) {
        MakeFolders(data);
        JsonValue document;
        const std::string key = WideToUtf8(ParentFolder(ModuleFilePath(nullptr, false)));
        Member(Member(Member(document, "ProductLibraryPath"), key.c_str()), "ZUL") =
            JsonValue::FromText(WideToUtf8(zul).c_str());
        WriteFileText(data + L"\\slp.json", ToJsonText(document));
    }

    const std::wstring bin_ = scratch_ / L"sdk-bin";
    const std::wstring data_ = scratch_ / L"sdk-data";
};

TEST_F(EmptySearchSenderTest, ASenderThatFoundNothingRemembersItUntilItsSetterGivesItAnotherFolder) {
    auto sender = MakeSender(data_);
    if (!SiteIsFixed(TestProgramFolder(), TestProgramFolder())) {
        GTEST_SKIP() << "the test program does not run from a local drive here, so no search is remembered";
    }
    if (!SendUntilRemembered(*sender)) {
        // The test program's own folder is a candidate folder; a build that
        // just wrote into it leaves it too fresh to stamp for a moment.
        Sleep(300);
        ASSERT_TRUE(SendUntilRemembered(*sender)) << "three commands after the folders settled";
    }
    EXPECT_EQ(Send(*sender), 1) << "answered from the memory";
    const std::wstring other = scratch_ / L"other-bin";
    const std::wstring copy = PlaceStandIn(other, L"5.3.4.0");
    sender->SetSdkBinFolder(other);
    EXPECT_EQ(Send(*sender), 0);
    EXPECT_EQ(SamePath(sender->LoadedFolder(), other), 0);
    EXPECT_FALSE(sender->RemembersAnEmptySearch());
}

TEST_F(EmptySearchSenderTest, AnotherSendersNewSlpFolderEndsTheMemoryOfASenderWithoutOne) {
    if (!SiteIsFixed(TestProgramFolder(), TestProgramFolder())) {
        GTEST_SKIP() << "the test program does not run from a local drive here, so no search is remembered";
    }
    // As the beacon's sender: no data folder of its own, so it searches with
    // whatever "slp.json" the core's sender set last.
    auto beaconLike = MakeSender(L"");
    auto coreLike = MakeSender(data_);
    EXPECT_EQ(Send(*coreLike), 1);
    if (!SendUntilRemembered(*beaconLike)) {
        Sleep(300);
        ASSERT_TRUE(SendUntilRemembered(*beaconLike));
    }
    const std::wstring product = scratch_ / L"product";
    const std::wstring copy = PlaceStandIn(product, L"5.3.4.0");
    const std::wstring otherData = scratch_ / L"other-data";
    WriteSlp(otherData, product);
    coreLike->SetSdkDataFolder(otherData);
    EXPECT_EQ(Send(*coreLike), 0) << "the core-like sender reads the new slp.json";
    EXPECT_EQ(Send(*beaconLike), 0) << "and the other sender's next command follows it";
    EXPECT_EQ(SamePath(beaconLike->LoadedFolder(), product), 0);
}

// ------------------------------------------- through the search probe host

// One change between two commands of a host whose senders found nothing.
struct Placement {
    const char* name;
    // Folder templates: {host}, {plugin}, {bin}, {data}, {scratch}.
    const wchar_t* binFolder;       // the sender's SDK bin folder
    const wchar_t* slpBefore;       // "slp.json" before the change: nullptr none, "" empty, else its "ZUL" for the host
    const wchar_t* placeCopyIn;     // a stand-in copy is copied there...
    const wchar_t* slpAfter;        // ...or, when this is set, "slp.json" gets this "ZUL" for the host
    const wchar_t* prepared;        // a folder that holds a copy from the start, for slpAfter
    const wchar_t* loadedFolder;    // where the third command loads from
};

void PrintTo(const Placement& placement, std::ostream* out) { *out << placement.name; }

class PlacedWhileRunningTest : public testing::TestWithParam<Placement>, protected StandInScratch {
protected:
    std::wstring Expand(const wchar_t* text) const {
        std::wstring out = text;
        const std::pair<const wchar_t*, std::wstring> names[] = {
            {L"{host}", scratch_ / L"host"}, {L"{plugin}", scratch_ / L"plugin"}, {L"{bin}", scratch_ / L"sdk-bin"},
            {L"{data}", scratch_ / L"sdk-data"}, {L"{scratch}", scratch_.Path()}};
        for (const auto& [name, value] : names) {
            for (std::size_t at = out.find(name); at != std::wstring::npos; at = out.find(name, at + value.size())) {
                out.replace(at, std::wcslen(name), value);
            }
        }
        return out;
    }
    static std::string SlpText(const std::wstring& host, const std::wstring& zul) {
        JsonValue document;
        Member(Member(Member(document, "ProductLibraryPath"), WideToUtf8(host).c_str()), "ZUL") =
            JsonValue::FromText(WideToUtf8(zul).c_str());
        return ToJsonText(document);
    }
};

TEST_P(PlacedWhileRunningTest, TheNextCommandFindsWhatWasPlacedWhileTheMemoryHeld) {
    const Placement& p = GetParam();
    const std::wstring host = scratch_ / L"host";
    const std::wstring plugin = scratch_ / L"plugin";
    const std::wstring data = scratch_ / L"sdk-data";
    const std::wstring hostProgram = CopyFromTestProgramFolder(L"search_probe_host.exe", host);
    const std::wstring pluginModule = CopyFromTestProgramFolder(L"sender_probe_plugin.dll", plugin);
    MakeFolders(data);
    MakeFolders(scratch_ / L"sdk-bin");
    if (p.slpBefore != nullptr) {
        WriteFileText(data + L"\\slp.json", *p.slpBefore == L'\0' ? std::string() : SlpText(host, Expand(p.slpBefore)));
    }
    if (p.prepared != nullptr) {
        PlaceStandIn(Expand(p.prepared), L"5.3.4.0");
    }
    // What the host copies in between: a stand-in copy, or a new "slp.json".
    std::wstring from;
    std::wstring to;
    if (p.slpAfter != nullptr) {
        from = scratch_ / L"slp-after.json";
        WriteFileText(from, SlpText(host, Expand(p.slpAfter)));
        to = data + L"\\slp.json";
    } else {
        from = StandInPath(L"full", L"5.3.4.0", L"ZulSDKCore");
        to = Expand(p.placeCopyIn) + L"\\ZulSDKCore.dll";
    }
    const std::wstring result = scratch_ / L"result.txt";
    const ProbeOutput output = RunProbeProgram(
        hostProgram,
        L"\"" + pluginModule + L"\" \"" + Expand(p.binFolder) + L"\" \"" + data + L"\" \"" + result + L"\" \"" + from +
            L"\" \"" + to + L"\"",
        result, "search probe host");
    ASSERT_EQ(output.exitCode, 0u) << output.result;
    std::istringstream text(output.result);
    int first = -1;
    int second = -1;
    int remembered = -1;
    int third = -1;
    text >> first >> second >> remembered >> third;
    std::string loaded;
    std::getline(text >> std::ws, loaded);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(remembered, 1) << "the sender answered from its memory before the change";
    EXPECT_EQ(third, 0) << "the command after the change loads the library";
    EXPECT_EQ(SamePath(Utf8ToWide(loaded), Expand(p.loadedFolder)), 0) << loaded;
    const std::vector<Record> records = ReadJournal(journal_);
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(SameFile(records.front().Text("path"), Expand(p.loadedFolder) + L"\\ZulSDKCore.dll"))
        << records.front().line;
}

const Placement kPlacements[] = {
    {"a copy next to the host", L"{bin}", nullptr, L"{host}", nullptr, nullptr, L"{host}"},
    {"a copy next to the plug-in", L"{bin}", nullptr, L"{plugin}", nullptr, nullptr, L"{plugin}"},
    {"a copy in the SDK bin folder", L"{bin}", nullptr, L"{bin}", nullptr, nullptr, L"{bin}"},
    {"a copy in an SDK bin folder that did not exist", L"{scratch}\\later\\bin", nullptr, L"{scratch}\\later\\bin",
     nullptr, nullptr, L"{scratch}\\later\\bin"},
    {"a copy under an absolute product library path that did not exist", L"{bin}", L"{scratch}\\product", L"{scratch}\\product",
     nullptr, nullptr, L"{scratch}\\product"},
    {"a copy under a relative product library path, below the host", L"{bin}", L"sdk", L"{host}\\sdk", nullptr, nullptr,
     L"{host}\\sdk"},
    {"a copy in the SDK bin folder below a relative product library path", L"{bin}", L"sdk", L"{bin}\\sdk", nullptr,
     nullptr, L"{bin}\\sdk"},
    {"slp.json appears naming a folder with a copy", L"{bin}", nullptr, nullptr, L"{scratch}\\product",
     L"{scratch}\\product", L"{scratch}\\product"},
    {"an empty slp.json gains an entry naming a folder with a copy", L"{bin}", L"", nullptr, L"{scratch}\\product",
     L"{scratch}\\product", L"{scratch}\\product"},
};

std::string PlacementName(const testing::TestParamInfo<Placement>& info) {
    std::string name;
    for (const char* c = info.param.name; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += *c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Places, PlacedWhileRunningTest, testing::ValuesIn(kPlacements), PlacementName);

}  // namespace
