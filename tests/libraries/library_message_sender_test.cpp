// LibraryMessageSender and its wrapper against the stand-in SDK libraries, in
// scratch folders that stand for the SDK bin, data and product folders.
#include "base/windows_first.h"

#include "libraries/library_message_sender.h"

#include "json/json_text.h"
#include "json/json_value.h"
#include "json/text_conversion.h"
#include "libraries/library_message_sender_zul_sdk_wrapper.h"
#include "storage/data_folders.h"
#include "storage/path_helpers.h"
#include "support/platform_files.h"
#include "support/standin_copies.h"
#include "support/standin_journal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace TestSupport;

class LibraryMessageSenderTest : public testing::Test, protected StandInScratch {
protected:
    std::unique_ptr<LibraryMessageSenderZULSDKWrapper> MakeSender(const char* file = "ZulSDKCore.dll",
                                                                  const char* suffix = "_ZulSDKCore") {
        auto sender = std::make_unique<LibraryMessageSenderZULSDKWrapper>(file, suffix, nullptr);
        sender->SetSdkBinFolder(bin_);
        sender->SetSdkDataFolder(data_);
        return sender;
    }

    void UseScript(const std::string& text) { StandInEnvironment::UseScript(script_, text); }
    std::vector<Record> Journal() const { return ReadJournal(journal_); }
    void ClearJournal() const { DeleteFileW(journal_.c_str()); }

    // "slp.json" in the sender's data folder, with one entry for this process's product folder.
    void DeclareProductLibraryPath(const std::wstring& zul) const {
        MakeFolders(data_);
        JsonValue document;
        const std::string key = WideToUtf8(ParentFolder(ModuleFilePath(nullptr, false)));
        Member(Member(Member(document, "ProductLibraryPath"), key.c_str()), "ZUL") =
            JsonValue::FromText(WideToUtf8(zul).c_str());
        ASSERT_TRUE(WriteFileBytes(data_ + L"\\slp.json", ToJsonText(document)));
    }

    static int Send(LibraryMessageSender& sender, const char* command = "Ping") {
        JsonValue request;
        JsonValue answer;
        return sender.LoadAndSend(command, request, answer);
    }

    const std::wstring bin_ = scratch_ / L"sdk-bin";
    const std::wstring data_ = scratch_ / L"sdk-data";
    const std::wstring product_ = scratch_ / L"product";
};

// ---------------------------------------------------------------- exports

struct VariantCase {
    const wchar_t* variant;
    int firstCode;
    std::vector<std::string> callsAfterOneCommand;
    std::vector<std::string> callsAtDestruction;
};

TEST_F(LibraryMessageSenderTest, ExportVariantsInitialiseThroughInitializeExElseInitialize) {
    const VariantCase cases[] = {
        {L"full", 0, {"attach", "InitializeEx", "ProcessMessage", "FreeMessage"}, {"Finalize", "detach"}},
        {L"initialize-only", 0, {"attach", "Initialize", "ProcessMessage", "FreeMessage"}, {"detach"}},
        {L"no-free-message", 0, {"attach", "InitializeEx", "ProcessMessage"}, {"Finalize", "detach"}},
        // Counts as not loaded: initialised, then finalised and released at once.
        {L"no-process-message", 1, {"attach", "InitializeEx", "Finalize", "detach"}, {}},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.variant));
        ClearJournal();
        const std::wstring folder = bin_ + L"\\" + c.variant;
        const std::wstring copy = PlaceStandIn(folder, L"5.3.4.0", c.variant);
        auto sender = MakeSender();
        sender->SetSdkBinFolder(folder);

        EXPECT_EQ(Send(*sender), c.firstCode);
        EXPECT_EQ(Send(*sender), c.firstCode) << "the second command";
        std::vector<std::string> expected = c.callsAfterOneCommand;
        if (c.firstCode == 0) {
            // The second command goes through as well.
            expected.insert(expected.end(), c.callsAfterOneCommand.begin() + 2, c.callsAfterOneCommand.end());
        }
        std::vector<Record> records = Journal();
        EXPECT_EQ(Calls(records), expected);
        for (const Record& record : records) {
            EXPECT_TRUE(SameFile(record.Text("path"), copy)) << record.line;
        }
        if (!records.empty() && records[1].Text("call") == "InitializeEx") {
            EXPECT_EQ(records[1].Text("argument"), "");
            EXPECT_FALSE(records[1].IsNullMember("argument")) << "the empty text, never null: " << records[1].line;
        }

        sender.reset();
        expected.insert(expected.end(), c.callsAtDestruction.begin(), c.callsAtDestruction.end());
        EXPECT_EQ(Calls(Journal()), expected);
        EXPECT_FALSE(FreeLeftLoaded(copy)) << "no copy stays loaded once its sender is gone";
    }
}

// ------------------------------------------------------------------ status

struct StatusCase {
    int status;
    const wchar_t* variant;
    int code;             // of the first and of every later command
    bool blocked;         // IsLoadBlocked afterwards
    bool stillLoaded;
    std::vector<std::string> calls;  // after two commands
};

TEST_F(LibraryMessageSenderTest, InitialisationStatusDecidesWhetherTheLibraryIsUsedReleasedOrTriedAgain) {
    const StatusCase cases[] = {
        {12, L"full", 12, true, false, {"attach", "InitializeEx", "Finalize", "detach"}},
        {5, L"full", 0, false, true,
         {"attach", "InitializeEx", "ProcessMessage", "FreeMessage", "ProcessMessage", "FreeMessage"}},
        {1, L"full", 0, true, true,
         {"attach", "InitializeEx", "ProcessMessage", "FreeMessage", "ProcessMessage", "FreeMessage"}},
        {8, L"full", 0, true, true,
         {"attach", "InitializeEx", "ProcessMessage", "FreeMessage", "ProcessMessage", "FreeMessage"}},
        // Without a message function the copy is released at once, finalised first.
        {1, L"no-process-message", 1, true, false, {"attach", "InitializeEx", "Finalize", "detach"}},
        {8, L"no-process-message", 8, true, false, {"attach", "InitializeEx", "Finalize", "detach"}},
        {12, L"no-process-message", 12, true, false, {"attach", "InitializeEx", "Finalize", "detach"}},
        {5, L"no-process-message", 5, false, false, {"attach", "InitializeEx", "Finalize", "detach"}},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.status) + " " + WideToUtf8(c.variant));
        ClearJournal();
        UseScript("{\"ZulSDKCore\": {\"initializeStatus\": " + std::to_string(c.status) + "}}");
        const std::wstring folder = bin_ + L"\\" + std::to_wstring(c.status) + c.variant;
        const std::wstring copy = PlaceStandIn(folder, L"5.3.4.0", c.variant);
        auto sender = MakeSender();
        sender->SetSdkBinFolder(folder);

        EXPECT_EQ(Send(*sender), c.code);
        EXPECT_EQ(sender->Status(), c.status);
        EXPECT_EQ(Send(*sender), c.code);
        EXPECT_EQ(sender->IsLoadBlocked(), c.blocked);
        EXPECT_EQ(sender->EnsureLoaded() == 0, c.stillLoaded);
        EXPECT_EQ(sender->State(), c.stillLoaded ? SenderState::Loaded
                                                 : (c.blocked ? SenderState::Blocked : SenderState::Idle));
        EXPECT_EQ(Calls(Journal()), c.calls);
        if (c.status == 12 && c.variant == std::wstring(L"full")) {
            EXPECT_EQ(sender->LoadedFolder(), L"") << "a released library leaves no loaded folder";
        }
        sender.reset();
        EXPECT_FALSE(FreeLeftLoaded(copy)) << "no copy stays loaded once its sender is gone";
    }
}

// ---------------------------------------------------------------- finding

TEST_F(LibraryMessageSenderTest, AMissingFileIsSearchedForAgainOnEveryCommand) {
    auto sender = MakeSender();
    EXPECT_EQ(Send(*sender), 1);
    EXPECT_EQ(sender->Status(), 0);
    EXPECT_FALSE(sender->IsLoadBlocked());
    EXPECT_EQ(SamePath(sender->LoadedFolder(), TestProgramFolder() + L"\\ZulSDKCore.dll"), 0)
        << "without any copy the search answers this module's folder, and the file is missing there";
    EXPECT_EQ(Send(*sender), 1);

    const std::wstring copy = PlaceStandIn(bin_, L"5.3.2.0");
    EXPECT_EQ(Send(*sender), 0) << "the next command searches again and finds the new copy";
    const std::vector<Record> records = Journal();
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(SameFile(records[0].Text("path"), copy)) << records[0].line;
    EXPECT_EQ(SamePath(sender->LoadedFolder(), bin_), 0);
}

TEST_F(LibraryMessageSenderTest, AFileThatCannotBeLoadedIsNotTriedAgainWhileTheSearchChoosesIt) {
    MakeFolders(bin_);
    ASSERT_TRUE(WriteFileBytes(bin_ + L"\\ZulSDKCore.dll", "not a library"));
    auto sender = MakeSender();
    EXPECT_EQ(Send(*sender), 1);
    EXPECT_EQ(SamePath(sender->LoadedFolder(), bin_), 0) << "the folder is remembered although loading failed";

    // A loadable copy in the same folder: the search still chooses that folder,
    // so the sender does not try it.
    PlaceStandIn(bin_, L"5.3.2.0");
    EXPECT_EQ(Send(*sender), 1);
    EXPECT_EQ(Send(*sender), 1);
    EXPECT_TRUE(Journal().empty());

    // A newer copy elsewhere makes the search choose another folder.
    const std::wstring productCopy = PlaceStandIn(product_, L"5.3.4.0");
    DeclareProductLibraryPath(product_);
    EXPECT_EQ(Send(*sender), 0);
    const std::vector<Record> records = Journal();
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(SameFile(records[0].Text("path"), productCopy)) << records[0].line;
}

TEST_F(LibraryMessageSenderTest, LoadFromAMissingFolderReleasesTheLoadedLibraryFirst) {
    PlaceStandIn(bin_, L"5.3.4.0");
    auto sender = MakeSender();
    ASSERT_EQ(Send(*sender), 0);
    EXPECT_FALSE(sender->LoadFromFolder(scratch_ / L"no such folder"));
    EXPECT_EQ(Calls(Journal()),
              (std::vector<std::string>{"attach", "InitializeEx", "ProcessMessage", "FreeMessage", "Finalize", "detach"}));
    EXPECT_EQ(sender->LoadedFolder(), L"");
}

// --------------------------------------------------------------- commands

TEST_F(LibraryMessageSenderTest, ANullAnswerGivesTwoAndIsStillHandedToFreeMessage) {
    UseScript(R"({"ZulSDKCore": {"commands": {"Nothing": {"null": true}, "Five": {"json": {"_returnCode": 5}}}}})");
    PlaceStandIn(bin_, L"5.3.4.0");
    auto sender = MakeSender();
    EXPECT_EQ(Send(*sender, "Nothing"), 2);
    EXPECT_EQ(Send(*sender, "Five"), 5);
    std::vector<Record> freed;
    for (Record& record : Journal()) {
        if (record.Text("call") == "FreeMessage") {
            freed.push_back(std::move(record));
        }
    }
    ASSERT_EQ(freed.size(), 2u);
    EXPECT_TRUE(freed[0].Flag("pointerNull")) << freed[0].line;
    EXPECT_FALSE(freed[1].Flag("pointerNull")) << freed[1].line;
    EXPECT_TRUE(freed[1].Flag("known")) << "the answer's own pointer goes back: " << freed[1].line;
}

// -------------------------------------------------------------- lifecycle

TEST_F(LibraryMessageSenderTest, UnloadFinalizesAndFreesKeepsTheStatusAndTheNextCommandLoadsAgain) {
    UseScript(R"({"ZulSDKCore": {"initializeStatus": 5}})");
    PlaceStandIn(bin_, L"5.3.4.0");
    auto sender = MakeSender();
    ASSERT_EQ(Send(*sender), 0);
    sender->Unload();
    EXPECT_EQ(sender->Status(), 5);
    EXPECT_EQ(sender->LoadedFolder(), L"");
    sender->Unload();  // nothing more to release
    EXPECT_EQ(Calls(Journal()),
              (std::vector<std::string>{"attach", "InitializeEx", "ProcessMessage", "FreeMessage", "Finalize", "detach"}));

    ClearJournal();
    EXPECT_EQ(Send(*sender), 0);
    sender.reset();
    EXPECT_EQ(Calls(Journal()), (std::vector<std::string>{"attach", "InitializeEx", "ProcessMessage", "FreeMessage",
                                                          "Finalize", "detach"}));
}

TEST_F(LibraryMessageSenderTest, UnloadingALibraryWhoseStatusBlocksLeavesTheSenderBlocked) {
    for (const int status : {1, 8}) {
        SCOPED_TRACE(status);
        ClearJournal();
        UseScript("{\"ZulSDKCore\": {\"initializeStatus\": " + std::to_string(status) + "}}");
        const std::wstring folder = bin_ + L"\\" + std::to_wstring(status);
        PlaceStandIn(folder, L"5.3.4.0");
        auto sender = MakeSender();
        sender->SetSdkBinFolder(folder);
        ASSERT_EQ(Send(*sender), 0);
        EXPECT_EQ(sender->State(), SenderState::Loaded);
        sender->Unload();
        EXPECT_EQ(sender->State(), SenderState::Blocked);
        EXPECT_EQ(Send(*sender), status);
        EXPECT_EQ(CountOf(Journal(), "attach"), 1u) << "no new attempt";
    }
}

struct NameCase {
    const char* file;
    const char* suffix;
    const char* processName;
    const char* initializeExName;
};

TEST_F(LibraryMessageSenderTest, ExportNamesCarryTheGivenOrTheDerivedSuffix) {
    const NameCase cases[] = {
        {"ZulSDKCore.dll", nullptr, "ProcessMessage_ZulSDKCore", "InitializeEx_ZulSDKCore"},
        {"libZulSDKUI.dll", nullptr, "ProcessMessage_ZulSDKUI", "InitializeEx_ZulSDKUI"},
        {"ZulSDKCore.dll", "_Given", "ProcessMessage_Given", "InitializeEx_Given"},
        {"ZulSDKCore.dll", "", "ProcessMessage", "InitializeEx"},
        {nullptr, nullptr, "ProcessMessage", "InitializeEx"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.file ? c.file : "(null)") + " / " + (c.suffix ? c.suffix : "(null)"));
        const LibraryMessageSender sender(c.file, c.suffix, nullptr);
        EXPECT_EQ(sender.ProcessName(), c.processName);
        EXPECT_EQ(sender.InitializeExName(), c.initializeExName);
        const std::string suffix = sender.ProcessName().substr(std::string("ProcessMessage").size());
        EXPECT_EQ(sender.InitializeName(), "Initialize" + suffix);
        EXPECT_EQ(sender.FinalizeName(), "Finalize" + suffix);
        EXPECT_EQ(sender.FreeName(), "FreeMessage" + suffix);
    }
}

TEST_F(LibraryMessageSenderTest, ConstructionTakesTheBinFolderAndLoadsNothing) {
    const std::string bin = WideToUtf8(bin_);
    PlaceStandIn(bin_, L"5.3.4.0");
    {
        const LibraryMessageSender sender("ZulSDKCore.dll", "_ZulSDKCore", bin.c_str());
        EXPECT_EQ(sender.SdkBinFolder(), bin_);
        EXPECT_EQ(sender.SdkDataFolder(), L"");
        EXPECT_EQ(sender.LibraryFile(), L"ZulSDKCore.dll");
        EXPECT_EQ(sender.LoadedFolder(), L"");
    }
    EXPECT_TRUE(Journal().empty());
}

// ------------------------------------------------------------ concurrency

// Starts threads that each send one "Ping" after startDelayMs * index
// milliseconds, and collects when each one started and finished.
struct ThreadRun {
    DWORD threadId = 0;
    ULONGLONG startedMs = 0;
    ULONGLONG finishedMs = 0;
    int code = -1;
};

std::vector<ThreadRun> SendFromThreads(LibraryMessageSender& sender, int threads, DWORD startDelayMs) {
    std::vector<ThreadRun> runs(static_cast<std::size_t>(threads));
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            ready.fetch_add(1);
            while (!go.load()) {
                std::this_thread::yield();
            }
            if (startDelayMs > 0) {
                Sleep(startDelayMs * static_cast<DWORD>(t));
            }
            ThreadRun& run = runs[static_cast<std::size_t>(t)];
            run.threadId = GetCurrentThreadId();
            run.startedMs = GetTickCount64();
            JsonValue request;
            JsonValue answer;
            run.code = sender.LoadAndSend("Ping", request, answer);
            run.finishedMs = GetTickCount64();
        });
    }
    while (ready.load() < threads) {
        std::this_thread::yield();
    }
    go.store(true);
    for (std::thread& worker : workers) {
        worker.join();
    }
    return runs;
}

// A script whose reading takes long: the stand-in reads and parses it inside
// its initialisation, so that initialisation stays busy while threads arrive.
std::string SlowScript(const std::string& section, bool endsInError) {
    return "{\"padding\": \"" + std::string(48u * 1024u * 1024u, 'x') + "\", " + section + "}" +
           (endsInError ? " and then junk" : "");
}

// How many threads began sending while the loading thread was inside its
// first command, i.e. while the library was being loaded and initialised.
int ArrivalsDuringLoad(const std::vector<ThreadRun>& runs, DWORD loaderThreadId) {
    const ThreadRun* loader = nullptr;
    for (const ThreadRun& run : runs) {
        loader = run.threadId == loaderThreadId ? &run : loader;
    }
    if (loader == nullptr) {
        return 0;
    }
    int arrivals = 0;
    for (const ThreadRun& run : runs) {
        arrivals += &run != loader && run.startedMs > loader->startedMs && run.startedMs < loader->finishedMs ? 1 : 0;
    }
    return arrivals;
}

TEST_F(LibraryMessageSenderTest, SixteenThreadsSendingTheFirstCommandAtOnceLoadAndInitialiseOnce) {
    PlaceStandIn(bin_, L"5.3.4.0");
    auto sender = MakeSender();
    const std::vector<ThreadRun> runs = SendFromThreads(*sender, 16, 0);
    for (const ThreadRun& run : runs) {
        EXPECT_EQ(run.code, 0);
    }
    const std::vector<Record> records = Journal();
    EXPECT_EQ(CountOf(records, "attach"), 1u);
    EXPECT_EQ(CountOf(records, "InitializeEx"), 1u);
    EXPECT_EQ(CountOf(records, "Initialize"), 0u);
    EXPECT_EQ(CountOf(records, "ProcessMessage"), 16u);
    EXPECT_EQ(CountOf(records, "FreeMessage"), 16u);
}

TEST_F(LibraryMessageSenderTest, NoCommandReachesTheLibraryBeforeItsInitialisationHasReturned) {
    // The script ends in junk, so the stand-in's initialisation reports one
    // "scriptError" as the last thing it does before it returns.
    UseScript(SlowScript("\"ZulSDKCore\": {}", true));
    PlaceStandIn(bin_, L"5.3.4.0");
    auto sender = MakeSender();
    const std::vector<ThreadRun> runs = SendFromThreads(*sender, 16, 5);
    for (const ThreadRun& run : runs) {
        EXPECT_EQ(run.code, 0);
    }
    const std::vector<Record> records = Journal();
    std::size_t initialize = records.size();
    std::size_t returned = records.size();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].Text("call") == "InitializeEx") {
            initialize = i;
        } else if (records[i].Text("call") == "scriptError" && initialize < records.size() &&
                   records[i].Number("tid") == records[initialize].Number("tid")) {
            returned = i;
            break;
        }
    }
    ASSERT_LT(returned, records.size()) << "the initialisation's end is not in the journal";
    for (std::size_t i = 0; i < returned; ++i) {
        EXPECT_NE(records[i].Text("call"), "ProcessMessage") << "a command before initialisation returned: "
                                                             << records[i].line;
    }
    EXPECT_EQ(CountOf(records, "ProcessMessage"), 16u);
    EXPECT_EQ(CountOf(records, "InitializeEx"), 1u);
    const int arrivals = ArrivalsDuringLoad(runs, static_cast<DWORD>(records[initialize].Number("tid")));
    std::printf("threads that began sending while the library was initialised: %d of 15\n", arrivals);
    EXPECT_GT(arrivals, 0) << "no thread arrived during the initialisation, so the case was not exercised";
}

TEST_F(LibraryMessageSenderTest, WithStatusTwelveNoThreadIsInsideProcessMessageWhenTheLibraryIsReleased) {
    UseScript(SlowScript(R"("ZulSDKCore": {"initializeStatus": 12, "commands": {"Ping": {"sleepMs": 300}}})", false));
    PlaceStandIn(bin_, L"5.3.4.0");
    auto sender = MakeSender();
    const std::vector<ThreadRun> runs = SendFromThreads(*sender, 16, 5);
    for (const ThreadRun& run : runs) {
        EXPECT_EQ(run.code, 12);
    }
    const std::vector<Record> records = Journal();
    EXPECT_EQ(Calls(records), (std::vector<std::string>{"attach", "InitializeEx", "Finalize", "detach"}))
        << "a refused library gets no command at all";
    ASSERT_GE(records.size(), 2u);
    const int arrivals = ArrivalsDuringLoad(runs, static_cast<DWORD>(records[1].Number("tid")));
    std::printf("threads that began sending while the library was initialised: %d of 15\n", arrivals);
    EXPECT_GT(arrivals, 0) << "no thread arrived during the initialisation, so the case was not exercised";
}

}  // namespace
