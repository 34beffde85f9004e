#include "storage/data_folders.h"

#include <gtest/gtest.h>

#include "storage/account_tests.h"
#include "storage/file_system.h"
#include "storage/path_helpers.h"
#include "storage_test_support.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <set>
#include <thread>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(towlower(c));
    }
    return text;
}

bool EndsWithNoCase(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() && Lower(text.substr(text.size() - tail.size())) == Lower(tail);
}

// The test program's own path, read without the code under test.
std::wstring ExecutablePath() {
    wchar_t buffer[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return NormalizePath(buffer);
}

FolderKind Code(std::uint32_t value) { return static_cast<FolderKind>(value); }

TEST(GetFolder, AnswersEveryFolderCode) {
    const std::wstring exe = ExecutablePath();
    ASSERT_TRUE(EndsWithNoCase(exe, L"\\storage_folder_tests.exe")) << exe;
    struct {
        std::uint32_t code;
        std::wstring expected;
    } const cases[] = {
        {0, KnownFolderPath(FOLDERID_LocalAppData)},
        {1, KnownFolderPath(FOLDERID_RoamingAppData)},
        {2, KnownFolderPath(FOLDERID_ProgramData)},
        {3, exe},
        {4, exe},  // the storage code is linked into the test program itself
        {5, exe},
        {6, exe},
        {7, ParentFolder(exe)},
        {8, ParentFolder(exe)},
        {9, KnownFolderPath(FOLDERID_ProgramFilesCommon)},
        {10, L""},
        {11, L""},
        {0xFFFFFFFF, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFolder(Code(c.code), false), c.expected) << "code " << c.code;
        EXPECT_EQ(GetFolder(Code(c.code), true), c.expected) << "code " << c.code << " with create";
    }
    for (std::uint32_t code : {0u, 1u, 2u, 9u}) {
        EXPECT_FALSE(GetFolder(Code(code), false).empty()) << code;
        EXPECT_TRUE(IsFolder(GetFolder(Code(code), true))) << code;
    }
}

TEST(GetFolder, KnownFoldersAreTheOnesWineDocuments) {
    if (!TestSupport::RunningUnderWine()) {
        GTEST_SKIP() << "the expected folder names are Wine's";
    }
    EXPECT_TRUE(EndsWithNoCase(GetFolder(FolderKind::LocalAppData, false), L"\\AppData\\Local"));
    EXPECT_TRUE(EndsWithNoCase(GetFolder(FolderKind::RoamingAppData, false), L"\\AppData\\Roaming"));
    EXPECT_EQ(Lower(GetFolder(FolderKind::ProgramData, false)), L"c:\\programdata");
    EXPECT_EQ(Lower(GetFolder(FolderKind::CommonProgramFiles, false)), L"c:\\program files\\common files");
}

TEST(GetFolder, CreateOnAFilePathStillReturnsThePath) {
    const std::wstring exe = GetFolder(FolderKind::HostExecutable, true);
    EXPECT_EQ(exe, ExecutablePath());
    EXPECT_TRUE(PathExists(exe));
    EXPECT_FALSE(IsFolder(exe)) << "the executable is left a file";
}

TEST(KnownFolderPath, UnknownFolderGivesAnEmptyPath) {
    const GUID unknown = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(KnownFolderPath(unknown), L"");
}

TEST(ModuleFilePath, NamesModulesByHandleByAddressAndByProcess) {
    const std::wstring exe = ExecutablePath();
    EXPECT_EQ(ModuleFilePath(nullptr, false), exe);
    EXPECT_EQ(ModuleFilePath(nullptr, true), exe);
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    ASSERT_NE(kernel32, nullptr);
    EXPECT_TRUE(EndsWithNoCase(ModuleFilePath(kernel32, false), L"\\kernel32.dll"));
    const void* insideKernel32 = reinterpret_cast<const void*>(GetProcAddress(kernel32, "GetTickCount"));
    EXPECT_TRUE(EndsWithNoCase(ModuleFilePath(insideKernel32, true), L"\\kernel32.dll"));
    EXPECT_EQ(ModuleFilePath(GetCurrentProcess(), false), exe) << "a process handle names the process image";
    const StorageTestSupport::UniqueHandle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentProcessId()));
    ASSERT_TRUE(process);
    EXPECT_EQ(ModuleFilePath(process.get(), false), exe);
}

TEST(ModuleFilePath, AddressOutsideEveryModuleGivesAnEmptyPath) {
    const std::vector<int> heap(16, 0);
    EXPECT_EQ(ModuleFilePath(heap.data(), true), L"");
}

TEST(ModuleFilePath, LookupFromInsideALibraryLeavesItUnloadable) {
    using Probe = int (*)(wchar_t*, int);
    HMODULE library = LoadLibraryW(L"storage_module_probe.dll");
    ASSERT_NE(library, nullptr) << GetLastError();
    wchar_t expected[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(library, expected, MAX_PATH), 0u);
    const auto probe =
        reinterpret_cast<Probe>(reinterpret_cast<void*>(GetProcAddress(library, "ProbeThisModulePath")));
    ASSERT_NE(probe, nullptr);
    wchar_t path[1024] = {};
    ASSERT_GT(probe(path, 1024), 0);
    ASSERT_GT(probe(path, 1024), 0);  // two lookups, so that a kept reference would show
    EXPECT_EQ(std::wstring(path), NormalizePath(expected));
    EXPECT_TRUE(EndsWithNoCase(path, L"\\storage_module_probe.dll"));

    ASSERT_TRUE(FreeLibrary(library));
    EXPECT_EQ(GetModuleHandleW(L"storage_module_probe.dll"), nullptr)
        << "one FreeLibrary after one LoadLibrary unloads the library";
}

TEST(ToDrivePath, LeavesPathsWithoutAMappedRootUnchanged) {
    for (const wchar_t* path : {L"", L"x", L"C:\\a", L"\\\\srv\\share\\x", L"a\\b", L"\\x", L"C:"}) {
        EXPECT_EQ(ToDrivePath(path), path) << ::testing::PrintToString(std::wstring(path));
    }
}

TEST(ToDrivePath, RewritesTheFirstMatchingRootOntoItsDrive) {
    const MappedDriveTable table{
        {L"\\\\srv\\share", L"E:"}, {L"\\\\srv\\share2", L"F:"}, {L"\\\\srv\\deep\\folder", L"G:"}};
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"\\\\srv\\share\\a\\b.txt", L"E:\\a\\b.txt"},
        {L"\\\\srv\\share", L"E:"},
        {L"\\\\srv\\share\\", L"E:"},
        {L"\\\\srv\\share2\\a", L"F:\\a"},
        {L"\\\\srv\\share22\\a", L"\\\\srv\\share22\\a"},
        {L"\\\\srv\\deep\\folder\\x", L"G:\\x"},
        {L"\\\\SRV\\share\\a", L"\\\\SRV\\share\\a"},  // case-sensitive
        {L"\\\\other\\share\\a", L"\\\\other\\share\\a"},
        {L"C:\\srv\\share", L"C:\\srv\\share"},
        {L"x", L"x"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(ToDrivePath(path, table), expected) << ::testing::PrintToString(std::wstring(path));
    }
}

TEST(ToDrivePath, MapsAMappedNetworkDriveBack) {
    const std::wstring drive = StorageTestSupport::FirstMappedDrive();
    if (drive.empty()) {
        GTEST_SKIP() << "no mapped network drive here, and none can be made under Wine";
    }
    std::wstring unc = drive;
    ASSERT_TRUE(ToUniversalName(unc));
    EXPECT_EQ(ToDrivePath(unc + L"\\x"), drive + L"\\x");
    EXPECT_EQ(BuildMappedDriveTable().count(unc), 1u);
}

TEST(BuildMappedDriveTable, IsEmptyWithoutMappedDrives) {
    if (!StorageTestSupport::FirstMappedDrive().empty()) {
        GTEST_SKIP() << "this machine has mapped drives";
    }
    EXPECT_TRUE(BuildMappedDriveTable().empty());
}

TEST(SdkDataFolder, IsThePerUserFolderForAnOrdinaryOrElevatedUser) {
    if (IsLocalSystem(0)) {
        GTEST_SKIP() << "the test process runs as LocalSystem";
    }
    const std::wstring expected = GetFolder(FolderKind::RoamingAppData, false) + L"\\Quellon\\ZULSDK";
    const bool existed = PathExists(expected);
    EXPECT_EQ(SdkDataFolder(nullptr), expected) << "administrator: " << IsAdministrator(0);
    EXPECT_EQ(SdkDataFolder("slp.json"), expected + L"\\slp.json");
    EXPECT_EQ(SdkDataFolder("caf\xC3\xA9.env"), expected + L"\\caf\u00e9.env");
    EXPECT_EQ(SdkDataFolder(""), expected);
    EXPECT_EQ(PathExists(expected), existed) << "the folder is not created here";
}

TEST(SdkDataFolder, LocalSystemGetsTheMachineWideFolder) {
    if (!IsLocalSystem(0)) {
        GTEST_SKIP() << "the test process does not run as LocalSystem (under Wine it is an elevated "
                        "administrator); ChooseSdkDataFolder's cases show the choice";
    }
    EXPECT_EQ(SdkDataFolder(nullptr), KnownFolderPath(FOLDERID_ProgramData) + L"\\Quellon\\ZULSDK");
}

TEST(SdkDataFolder, ConcurrentFirstUsesAllGetTheSameFolder) {
    std::vector<std::thread> threads;
    std::vector<std::wstring> answers(8);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        threads.emplace_back([&answers, i] { answers[i] = SdkDataFolder(nullptr); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(answers[0].empty());
    EXPECT_EQ(std::set<std::wstring>(answers.begin(), answers.end()).size(), 1u);
    EXPECT_TRUE(EndsWithNoCase(answers[0], L"\\Quellon\\ZULSDK"));
}

TEST(SdkBinFolders, AreUnderCommonFiles) {
    const std::wstring common = GetFolder(FolderKind::CommonProgramFiles, false);
    EXPECT_EQ(SdkBinFolder(nullptr), common + L"\\Quellon\\ZulDesktopSDK\\bin");
    EXPECT_EQ(SdkBinFolder(L""), common + L"\\Quellon\\ZulDesktopSDK\\bin");
    EXPECT_EQ(SdkBinFolder(L"ZulSDKCore.dll"), common + L"\\Quellon\\ZulDesktopSDK\\bin\\ZulSDKCore.dll");
    EXPECT_EQ(BeaconBinFolder(nullptr), common + L"\\Quellon\\ZulBeaconClient\\bin");
    EXPECT_EQ(BeaconBinFolder(L"BeaconCore.dll"), common + L"\\Quellon\\ZulBeaconClient\\bin\\BeaconCore.dll");
    EXPECT_FALSE(PathExists(common + L"\\Quellon\\ZulBeaconClient")) << "nothing is created";
}

}  // namespace
