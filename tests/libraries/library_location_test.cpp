// The sender's library search and loading (FindLibraryFolder, LoadFromFolder)
// against stand-in copies: in this process, whose own folder and host folder
// are the test program's, and through the probe host and plug-in, copied into
// scratch folders that stand for the host's folder and the plug-in's folder.
#include "base/windows_first.h"

#include "libraries/library_message_sender.h"

#include "json/json_text.h"
#include "json/json_value.h"
#include "json/text_conversion.h"
#include "libraries/library_message_sender_zul_sdk_wrapper.h"
#include "libraries/product_library_path_cache.h"
#include "sender_test_support.h"
#include "storage/data_folders.h"
#include "storage/path_helpers.h"
#include "../storage/storage_test_support.h"
#include "support/platform_files.h"
#include "support/process_tokens.h"
#include "support/quellon_folders.h"
#include "support/scratch_folder.h"
#include "support/standin_copies.h"
#include "support/standin_journal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace SenderTestSupport;
using namespace TestSupport;

// "slp.json" in dataFolder with one entry: productFolder -> zul.
void WriteSlp(const std::wstring& dataFolder, const std::wstring& productFolder, const std::wstring& zul) {
    MakeFolders(dataFolder);
    JsonValue document;
    Member(Member(Member(document, "ProductLibraryPath"), WideToUtf8(productFolder).c_str()), "ZUL") =
        JsonValue::FromText(WideToUtf8(zul).c_str());
    ASSERT_TRUE(WriteFileBytes(dataFolder + L"\\slp.json", ToJsonText(document)));
}

std::wstring ThisProcessProductFolder() { return ParentFolder(ModuleFilePath(nullptr, false)); }

class LibraryLocationTest : public testing::Test, protected StandInScratch {
protected:
    std::unique_ptr<LibraryMessageSenderZULSDKWrapper> MakeSender() const {
        auto sender = std::make_unique<LibraryMessageSenderZULSDKWrapper>("ZulSDKCore.dll", "_ZulSDKCore", nullptr);
        sender->SetSdkBinFolder(bin_);
        sender->SetSdkDataFolder(data_);
        return sender;
    }
    static int Send(LibraryMessageSender& sender) {
        JsonValue request;
        JsonValue answer;
        return sender.LoadAndSend("Ping", request, answer);
    }
    // The file the journal says was loaded (every record names it); "" without records.
    std::string LoadedFile() const {
        const std::vector<Record> records = ReadJournal(journal_);
        return records.empty() ? std::string() : records.front().Text("path");
    }

    const std::wstring bin_ = scratch_ / L"sdk-bin";
    const std::wstring data_ = scratch_ / L"sdk-data";
    const std::wstring product_ = scratch_ / L"product";
};

TEST_F(LibraryLocationTest, WithoutAnyCopyTheSearchAnswersThisModulesFolder) {
    auto sender = MakeSender();
    EXPECT_EQ(SamePath(sender->FindLibraryFolder(false, nullptr), TestProgramFolder()), 0);
    const std::wstring file = sender->FindLibraryFolder(true, nullptr);
    EXPECT_EQ(SamePath(file, TestProgramFolder() + L"\\ZulSDKCore.dll"), 0);
    EXPECT_FALSE(Exists(file));
}

TEST_F(LibraryLocationTest, CandidateInputsComeFromTheSenderTheCacheAndThisProcess) {
    WriteSlp(data_, ThisProcessProductFolder(), product_);
    auto sender = MakeSender();
    const std::string explicitFolder = WideToUtf8(scratch_ / L"explicit");
    const CandidateSearchInputs inputs = sender->CandidateInputs(explicitFolder.c_str());
    EXPECT_EQ(inputs.libraryFile, L"ZulSDKCore.dll");
    EXPECT_EQ(inputs.productLibraryPath, product_);
    EXPECT_EQ(inputs.productFolderKey, ThisProcessProductFolder());
    EXPECT_EQ(inputs.explicitFolder, scratch_ / L"explicit");
    EXPECT_EQ(inputs.sdkBinFolder, bin_);
    EXPECT_EQ(SamePath(inputs.thisModuleFolder, TestProgramFolder()), 0);
    EXPECT_EQ(SamePath(inputs.hostFolder, TestProgramFolder()), 0);
    EXPECT_EQ(ProductLibraryPathCache::Instance().SlpFolder(), data_);
}

TEST_F(LibraryLocationTest, AnExplicitFolderIsSearchedWithItsOwnPriority) {
    const std::wstring explicitFolder = scratch_ / L"explicit";
    PlaceStandIn(explicitFolder, L"5.3.4.0");
    PlaceStandIn(bin_, L"5.3.4.0");
    auto sender = MakeSender();
    EXPECT_EQ(sender->FindLibraryFolder(false, nullptr), bin_) << "51 over 50";
    sender->SetSdkBinFolder(L"");
    EXPECT_EQ(sender->FindLibraryFolder(false, WideToUtf8(explicitFolder).c_str()), explicitFolder);
}

TEST_F(LibraryLocationTest, SlpEntriesExactAndPrefixNameTheFolderThatIsLoaded) {
    struct SlpCase {
        const char* name;
        std::wstring key;
    };
    const SlpCase cases[] = {
        {"exact entry for the host's folder", ThisProcessProductFolder()},
        {"prefix entry above it", ParentFolder(ThisProcessProductFolder())},
    };
    for (const SlpCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder round;
        const std::wstring data = round / L"sdk-data";
        const std::wstring product = round / L"product";
        const std::wstring copy = PlaceStandIn(product, L"5.3.2.0");
        PlaceStandIn(bin_, L"5.3.2.0");
        WriteSlp(data, c.key, product);
        DeleteFileW(journal_.c_str());
        auto sender = MakeSender();
        sender->SetSdkDataFolder(data);
        EXPECT_EQ(Send(*sender), 0);
        EXPECT_TRUE(SameFile(LoadedFile(), copy)) << LoadedFile() << ": 100 over 51";
    }
}

TEST_F(LibraryLocationTest, ChangingTheDataFolderInLetterCaseOnlyKeepsTheSlpDocument) {
    const std::wstring first = scratch_ / L"first";
    const std::wstring second = scratch_ / L"second";
    PlaceStandIn(first, L"5.3.4.0");
    const std::wstring secondCopy = PlaceStandIn(second, L"5.3.4.0");
    WriteSlp(data_, ThisProcessProductFolder(), first);
    auto sender = MakeSender();
    EXPECT_EQ(SamePath(sender->FindLibraryFolder(false, nullptr), first), 0);

    WriteSlp(data_, ThisProcessProductFolder(), second);
    std::wstring upper = data_;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    sender->SetSdkDataFolder(upper);
    EXPECT_EQ(SamePath(sender->FindLibraryFolder(false, nullptr), first), 0) << "the document read before is kept";

    sender->SetSdkDataFolder(scratch_ / L"elsewhere");
    WriteSlp(scratch_ / L"elsewhere", ThisProcessProductFolder(), second);
    EXPECT_EQ(SamePath(sender->FindLibraryFolder(false, nullptr), second), 0);
    EXPECT_EQ(Send(*sender), 0);
    EXPECT_TRUE(SameFile(LoadedFile(), secondCopy));
}

TEST_F(LibraryLocationTest, TheNewestCopyInTheBinFolderIsChosenByTheSearchItself) {
    PlaceStandIn(product_, L"5.3.4.0");
    const std::wstring binCopy = PlaceSignedCopy(bin_, L"unsigned", L"6.0.0.0");
    WriteSlp(data_, ThisProcessProductFolder(), product_);
    auto sender = MakeSender();
    EXPECT_EQ(Send(*sender), 0);
    EXPECT_TRUE(SameFile(LoadedFile(), binCopy)) << "the chosen copy is loaded without a signature check";
}

TEST_F(LibraryLocationTest, ANewerBinCopyHiddenFromTheSearchIsLoadedFirstOnlyWhenSignedByTheExpectedSigner) {
    struct SigningCase {
        const wchar_t* signing;
        bool binCopyLoaded;
    };
    const SigningCase cases[] = {{L"expected", true}, {L"other", false}, {L"unsigned", false}};
    for (const SigningCase& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.signing));
        // A relative product library path: the bin folder is searched below it
        // first, so the search chooses bin\sdk and never sees the newer copy in bin.
        ScratchFolder round;
        const std::wstring bin = round / L"sdk-bin";
        const std::wstring data = round / L"sdk-data";
        const std::wstring chosenCopy = PlaceStandIn(bin + L"\\sdk", L"5.3.2.0");
        const std::wstring binCopy = PlaceSignedCopy(bin, c.signing, L"5.3.4.0");
        WriteSlp(data, ThisProcessProductFolder(), L"sdk");
        DeleteFileW(journal_.c_str());
        auto sender = MakeSender();
        sender->SetSdkBinFolder(bin);
        sender->SetSdkDataFolder(data);
        EXPECT_EQ(SamePath(sender->FindLibraryFolder(false, nullptr), bin + L"\\sdk"), 0);
        EXPECT_EQ(Send(*sender), 0);
        EXPECT_TRUE(SameFile(LoadedFile(), c.binCopyLoaded ? binCopy : chosenCopy)) << LoadedFile();
        EXPECT_EQ(SamePath(sender->LoadedFolder(), c.binCopyLoaded ? bin : bin + L"\\sdk"), 0);
        EXPECT_EQ(CountOf(ReadJournal(journal_), "attach"), 1u) << "one copy is loaded";
    }
}

TEST_F(LibraryLocationTest, ATrustedBinCopyWithoutAMessageFunctionIsReleasedBeforeTheChosenFolderIsTried) {
    const std::wstring chosenCopy = PlaceStandIn(bin_ + L"\\sdk", L"5.3.2.0");
    const std::wstring binCopy = CopyInto(
        TestProgramFolder() + L"\\sender-test-copies\\signed-no-process-message\\ZulSDKCore.dll", bin_, L"ZulSDKCore.dll");
    WriteSlp(data_, ThisProcessProductFolder(), L"sdk");
    auto sender = MakeSender();
    EXPECT_EQ(Send(*sender), 0);
    const std::vector<Record> records = ReadJournal(journal_);
    EXPECT_EQ(Calls(records), (std::vector<std::string>{"attach", "InitializeEx", "Finalize", "detach", "attach",
                                                        "InitializeEx", "ProcessMessage", "FreeMessage"}));
    ASSERT_EQ(records.size(), 8u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(SameFile(records[i].Text("path"), binCopy)) << records[i].line;
    }
    EXPECT_TRUE(SameFile(records[4].Text("path"), chosenCopy)) << records[4].line;
    EXPECT_EQ(SamePath(sender->LoadedFolder(), bin_ + L"\\sdk"), 0);
    EXPECT_FALSE(FreeLeftLoaded(binCopy)) << "the passed-over copy is no longer loaded";
}

TEST_F(LibraryLocationTest, ATrustedBinCopyThatRefusesInitialisationEndsTheAttempt) {
    StandInEnvironment::UseScript(script_, R"({"ZulSDKCore": {"initializeStatus": 12}})");
    PlaceStandIn(bin_ + L"\\sdk", L"5.3.2.0");
    const std::wstring binCopy = PlaceSignedCopy(bin_, L"expected", L"5.3.4.0");
    WriteSlp(data_, ThisProcessProductFolder(), L"sdk");
    auto sender = MakeSender();
    EXPECT_EQ(Send(*sender), 12);
    const std::vector<Record> records = ReadJournal(journal_);
    EXPECT_EQ(Calls(records), (std::vector<std::string>{"attach", "InitializeEx", "Finalize", "detach"}))
        << "the chosen folder is not tried after the bin copy's process function was resolved";
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(SameFile(records.front().Text("path"), binCopy));
    EXPECT_EQ(sender->LoadedFolder(), L"");
    EXPECT_EQ(Send(*sender), 12);
}

TEST_F(LibraryLocationTest, TheCopyNextToThisModuleWinsOverTheHostsOnEqualVersions) {
    const std::wstring host = scratch_ / L"host";
    const std::wstring plugin = scratch_ / L"plugin";
    const std::wstring pluginCopy = PlaceStandIn(plugin, L"5.3.4.0");
    PlaceStandIn(host, L"5.3.4.0");
    const ProbeResult probe = RunProbe(host, plugin, L"", L"", L"free");
    ASSERT_EQ(probe.exitCode, 0u);
    EXPECT_EQ(probe.code, 0);
    EXPECT_EQ(SamePath(probe.loadedFolder, plugin), 0);
    EXPECT_TRUE(SameFile(LoadedFile(), pluginCopy)) << LoadedFile();
}

TEST_F(LibraryLocationTest, TheHostsNewerCopyWinsOverAnOlderProductLibraryPath) {
    const std::wstring host = scratch_ / L"host";
    const std::wstring plugin = scratch_ / L"plugin";
    const std::wstring hostCopy = PlaceStandIn(host, L"5.3.4.0");
    PlaceStandIn(product_, L"5.3.2.0");
    WriteSlp(data_, host, product_);
    const ProbeResult probe = RunProbe(host, plugin, L"", data_, L"free");
    ASSERT_EQ(probe.exitCode, 0u);
    EXPECT_EQ(probe.code, 0);
    EXPECT_TRUE(SameFile(LoadedFile(), hostCopy)) << LoadedFile();
}

TEST_F(LibraryLocationTest, ARelativeProductLibraryPathIsTakenFromTheMatchedKey) {
    struct RelativeCase {
        const char* name;
        bool prefixEntry;  // the entry names the folder above the host's, not the host's own
    };
    for (const RelativeCase& c : {RelativeCase{"exact entry", false}, RelativeCase{"prefix entry", true}}) {
        SCOPED_TRACE(c.name);
        ScratchFolder round;
        const std::wstring host = round / L"apps\\host";
        const std::wstring key = c.prefixEntry ? round / L"apps" : host;
        const std::wstring data = round / L"sdk-data";
        const std::wstring copy = PlaceStandIn(key + L"\\sdk", L"5.3.2.0");
        WriteSlp(data, key, L"sdk");
        DeleteFileW(journal_.c_str());
        const ProbeResult probe = RunProbe(host, round / L"plugin", L"", data, L"free");
        ASSERT_EQ(probe.exitCode, 0u);
        EXPECT_EQ(probe.code, 0);
        EXPECT_TRUE(SameFile(LoadedFile(), copy)) << LoadedFile();
        EXPECT_EQ(SamePath(probe.loadedFolder, key + L"\\sdk"), 0);
    }
}

// This process's PATH with folder in front of it.
std::wstring PathWithFolderFirst(const std::wstring& folder) {
    wchar_t path[32767] = {};
    const DWORD units = GetEnvironmentVariableW(L"PATH", path, 32767);
    return folder + L";" + std::wstring(path, units < 32767 ? units : 0);
}

// The library's own imports (zuldep.dll, which the imports-dep variant
// imports) are looked for in its folder and the system's, never in the host's
// current folder or on PATH. A refusing zuldep.dll there makes a library
// whose loader picked it fail to load; a working one there stands for a
// planted copy that would have been loaded.
TEST_F(LibraryLocationTest, ALibrarysOwnImportsComeFromItsFolderNeverFromTheCurrentFolderOrPath) {
    struct ImportCase {
        const char* name;
        bool besideTheLibrary;    // a working zuldep.dll beside the plug-in's copy
        bool plantedRefuses;      // the copies in the current folder and on PATH refuse to attach
        int code;
    };
    const ImportCase cases[] = {
        {"its own copy, not the planted ones", true, true, 0},
        {"no copy of its own: the planted ones are not loaded", false, false, 1},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder round;
        const std::wstring host = round / L"host";
        const std::wstring plugin = round / L"plugin";
        const std::wstring current = round / L"current";
        const std::wstring onPath = round / L"on-path";
        const std::wstring copy = PlaceStandIn(plugin, L"5.3.4.0", L"imports-dep");
        if (c.besideTheLibrary) {
            PlaceZulDep(plugin);
        }
        PlaceZulDep(current, c.plantedRefuses);
        PlaceZulDep(onPath, c.plantedRefuses);
        ChildSettings settings;
        settings.currentFolder = current;
        settings.path = PathWithFolderFirst(onPath);
        DeleteFileW(journal_.c_str());
        const ProbeResult probe = RunProbe(host, plugin, L"", L"", L"free", settings);
        ASSERT_EQ(probe.exitCode, 0u);
        EXPECT_EQ(probe.code, c.code);
        const std::vector<Record> records = ReadJournal(journal_);
        if (c.code == 0) {
            ASSERT_FALSE(records.empty());
            EXPECT_TRUE(SameFile(records.front().Text("path"), copy)) << records.front().line;
        } else {
            EXPECT_TRUE(records.empty()) << "the library never attached: " << records.front().line;
        }
    }
}

TEST_F(LibraryLocationTest, ATrustedBinCopyTakesItsOwnImportsFromTheBinFolder) {
    const std::wstring host = scratch_ / L"host";
    const std::wstring plugin = scratch_ / L"plugin";
    const std::wstring current = scratch_ / L"current";
    PlaceStandIn(bin_ + L"\\sdk", L"5.3.4.0");
    const std::wstring binCopy = PlaceSignedCopy(bin_, L"expected\\imports-dep", L"6.0.0.0");
    PlaceZulDep(bin_);
    PlaceZulDep(current, true);
    WriteSlp(data_, host, L"sdk");
    ChildSettings settings;
    settings.currentFolder = current;
    const ProbeResult probe = RunProbe(host, plugin, bin_, data_, L"free", settings);
    ASSERT_EQ(probe.exitCode, 0u);
    EXPECT_EQ(probe.code, 0);
    EXPECT_EQ(SamePath(probe.loadedFolder, bin_), 0) << "the newer, trusted bin copy, with the bin folder's zuldep.dll";
    EXPECT_TRUE(SameFile(LoadedFile(), binCopy)) << LoadedFile();
}

// An entry of "slp.json" whose key or path names a folder only through the
// host's current folder or drive: the search would rank one copy and the
// loader, given that text, look for another. The entry is refused, and the
// copies of the other folders are loaded as though it were not there.
TEST_F(LibraryLocationTest, AnSlpEntryThatNamesItsFolderThroughTheCurrentFolderIsRefused) {
    struct NotFullCase {
        const char* name;
        bool relativeKey;  // the key "apps" with "ZUL" "sdk"; else the host's own key with a path on the current drive
    };
    for (const NotFullCase& c : {NotFullCase{"relative key", true}, NotFullCase{"path on the current drive", false}}) {
        SCOPED_TRACE(c.name);
        ScratchFolder round;
        const std::wstring host = round / L"apps\\host";
        const std::wstring data = round / L"sdk-data";
        PlaceStandIn(round / L"apps\\sdk", L"6.0.0.0");  // where the text leads from the current folder
        PlaceStandIn(host + L"\\apps\\sdk", L"5.3.2.0");  // where a loader given the text would look first
        const std::wstring hostCopy = PlaceStandIn(host, L"5.3.4.0");
        if (c.relativeKey) {
            WriteSlp(data, L"apps", L"sdk");
        } else {
            WriteSlp(data, host, round.Path().substr(2) + L"\\apps\\sdk");
        }
        ChildSettings settings;
        settings.currentFolder = round.Path();
        DeleteFileW(journal_.c_str());
        const ProbeResult probe = RunProbe(host, round / L"plugin", L"", data, L"free", settings);
        ASSERT_EQ(probe.exitCode, 0u);
        EXPECT_EQ(probe.code, 0);
        EXPECT_EQ(SamePath(probe.loadedFolder, host), 0);
        EXPECT_TRUE(SameFile(LoadedFile(), hostCopy)) << LoadedFile();
    }
}

// The test process is elevated, with a limited linked token to start an
// unprivileged host with: as under Wine. Empty otherwise.
LinkedToken LimitedToken() {
    LinkedToken linked = ProcessLinkedToken();
    if (!ProcessTokenIsElevated() || linked.elevated) {
        linked.primary.reset();
    }
    return linked;
}

constexpr char kNeedsTwoTokens[] =
    "the test needs an elevated process with a limited linked token, to run the host both privileged and not "
    "(as under Wine)";

// A machine-wide "slp.json" that another account may have written chooses
// the copy of an unprivileged host, as before, and never of a privileged one.
// Under Wine every file is its own user's and open to Everyone, so the
// elevated host always refuses it; the answer for a file that only trusted
// accounts may write is shown through the seam (ProductLibraryPathCacheTest).
TEST_F(LibraryLocationTest, AMachineWideSlpJsonThatOthersMayWriteChoosesNoCopyOfAPrivilegedHost) {
    const LinkedToken limited = LimitedToken();
    if (!limited.primary) {
        GTEST_SKIP() << kNeedsTwoTokens;
    }
    const QuellonFoldersSetAside quellon;
    const std::wstring machineData = quellon.Paths().programData + L"\\Quellon\\ZULSDK";
    const std::wstring host = scratch_ / L"host";
    const std::wstring plugin = scratch_ / L"plugin";
    const std::wstring pluginCopy = PlaceStandIn(plugin, L"5.3.4.0");
    const std::wstring machineCopy = PlaceStandIn(scratch_ / L"machine-product", L"6.0.0.0");
    WriteSlp(machineData, host, scratch_ / L"machine-product");

    const ProbeResult privileged = RunProbe(host, plugin, L"", machineData, L"free");
    ASSERT_EQ(privileged.exitCode, 0u);
    EXPECT_EQ(privileged.code, 0);
    EXPECT_TRUE(SameFile(LoadedFile(), pluginCopy)) << "the newer copy the file names is not loaded: " << LoadedFile();

    DeleteFileW(journal_.c_str());
    ChildSettings unprivileged;
    unprivileged.token = limited.primary.get();
    const ProbeResult plain = RunProbe(host, plugin, L"", machineData, L"free", unprivileged);
    ASSERT_EQ(plain.exitCode, 0u);
    EXPECT_EQ(plain.code, 0);
    EXPECT_TRUE(SameFile(LoadedFile(), machineCopy)) << "unchanged for an unprivileged host: " << LoadedFile();
}

// A machine-wide data folder that is a link is refused by every process:
// a delete or copy there would act where the link points.
TEST_F(LibraryLocationTest, AMachineWideDataFolderThatIsALinkIsRefusedByEveryHost) {
    const QuellonFoldersSetAside quellon;
    const std::wstring machineData = quellon.Paths().programData + L"\\Quellon\\ZULSDK";
    const std::wstring host = scratch_ / L"host";
    const std::wstring plugin = scratch_ / L"plugin";
    const std::wstring elsewhere = scratch_ / L"elsewhere";
    const std::wstring pluginCopy = PlaceStandIn(plugin, L"5.3.4.0");
    PlaceStandIn(scratch_ / L"machine-product", L"6.0.0.0");
    WriteSlp(elsewhere, host, scratch_ / L"machine-product");
    MakeFolders(quellon.Paths().programData + L"\\Quellon");
    if (!StorageTestSupport::MakeLinuxFolderLink(elsewhere, machineData)) {
        GTEST_SKIP() << "no folder link can be made here (links are made with Z:\\bin\\ln under Wine)";
    }
    const LinkedToken limited = LimitedToken();
    ChildSettings unprivileged;
    unprivileged.token = limited.primary.get();
    for (const ChildSettings& settings : {ChildSettings(), unprivileged}) {
        SCOPED_TRACE(settings.token != nullptr ? "unprivileged" : "this process's token");
        DeleteFileW(journal_.c_str());
        const ProbeResult probe = RunProbe(host, plugin, L"", machineData, L"free", settings);
        ASSERT_EQ(probe.exitCode, 0u);
        EXPECT_EQ(probe.code, 0);
        EXPECT_TRUE(SameFile(LoadedFile(), pluginCopy)) << LoadedFile();
        if (!limited.primary) {
            break;  // no unprivileged token to run the host with
        }
    }
    // Removed from the Linux side: Wine's removal would follow the link.
    ASSERT_TRUE(StartLinuxProgram(L"Z:\\bin\\rm", {UnixPath(machineData)}));
    EXPECT_TRUE(WaitFor([&] { return GetFileAttributesW(machineData.c_str()) == INVALID_FILE_ATTRIBUTES; }));
}

}  // namespace
