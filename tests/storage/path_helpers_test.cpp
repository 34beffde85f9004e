#include "storage/path_helpers.h"

#include <array>

#include <gtest/gtest.h>

#include "storage_test_support.h"
#include "support/network_name_fake.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
using StorageTestSupport::ScratchFolder;

std::wstring Show(const std::wstring& text) { return L"'" + text + L"'"; }

struct TwoIn {
    const wchar_t* first;
    const wchar_t* second;
    const wchar_t* expected;
};

TEST(PathJoin, JoinsOneComponentWithoutTrailingSeparators) {
    const TwoIn cases[] = {
        {L".\\x", L"y", L".\\x\\y"},      {L"D:\\x\\\\", L"", L"D:\\x"},   {L"D:\\", L"", L"D:"},
        {L"D:\\a", L"b\\", L"D:\\a\\b"},  {L"D:\\a", L"b", L"D:\\a\\b"},   {L"D:\\a/", L"b", L"D:\\a\\b"},
        {L"D:", L"b", L"D:\\b"},          {L"", L"b", L"b"},               {L"", L"", L""},
        {L"\\\\", L"", L"\\\\"},          {L".", L"y", L".\\y"},           {L".\\x\\", L"y", L".\\x\\y"},
        {L".\\x", L"\\y", L".\\x\\y"},    {L"..\\x", L"y", L"..\\x\\y"},   {L".\\x", L"", L".\\x"},
        {L"D:\\a\\b", L"..\\c", L"D:\\a\\c"},  // PathAppendW canonicalises what it appends
        {L"\\\\srv\\share", L"x", L"\\\\srv\\share\\x"},
    };
    for (const TwoIn& c : cases) {
        EXPECT_EQ(PathJoin(c.first, c.second), c.expected) << Show(c.first) << " + " << Show(c.second);
    }
}

TEST(PathJoin, JoinTooLongForThePlatformIsMadeAsPlainTextNeverEmptied) {
    const std::wstring base = L"C:\\" + std::wstring(250, L'a');
    const std::wstring name(20, L'b');
    EXPECT_EQ(PathJoin(base, name), base + L"\\" + name);
    EXPECT_EQ(PathJoin(base + L"\\", name), base + L"\\" + name);
    EXPECT_EQ(PathJoin(base, L"\\" + name), base + L"\\" + name);
}

TEST(ParentFolder, RemovesTheLastComponentAndKeepsADriveRoot) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"D:\\a\\b.txt", L"D:\\a"}, {L"b.txt", L""},  {L"D:\\", L"D:\\"},
        {L"D:\\a", L"D:\\"},         {L"\\\\srv\\share\\x", L"\\\\srv\\share"},
    };
    for (const auto& [path, parent] : cases) {
        EXPECT_EQ(ParentFolder(path), parent) << Show(path);
    }
}

TEST(ReplaceExtension, SkipsOneLeadingDotOfTheNewExtension) {
    struct {
        const wchar_t* path;
        const wchar_t* ext;
        const wchar_t* expected;
    } const cases[] = {
        {L"D:\\a\\b.txt", L"json", L"D:\\a\\b.json"}, {L"D:\\a\\b.txt", L".json", L"D:\\a\\b.json"},
        {L"D:\\a\\b.txt", nullptr, L"D:\\a\\b"},     {L"D:\\a\\b.txt", L"", L"D:\\a\\b"},
        {L"D:\\a\\b.txt", L".", L"D:\\a\\b"},        {L"D:\\a.d\\b", L"x", L"D:\\a.d\\b.x"},
        {L"b.tar.gz", L"zip", L"b.tar.zip"},          {L"x", L"..y", L"x..y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceExtension(c.path, c.ext), c.expected) << Show(c.path) << " ext " << (c.ext ? c.ext : L"null");
    }
}

TEST(NormalizePath, CanonicalisesAndDropsTrailingSeparators) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"", L""},
        {L"D:\\a\\.\\b\\", L"D:\\a\\b"},
        {L"D:\\a\\..\\b", L"D:\\b"},
        {L"C:\\", L"C:"},
        {L"\\\\srv\\share\\x\\..", L"\\\\srv\\share"},
        {L"D:\\a\\\\", L"D:\\a"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(NormalizePath(path), expected) << Show(path);
    }
}

TEST(NamesBeginningWithTwoDots, StayNamesInEveryPathHelper) {
    const TwoIn joins[] = {
        {L"C:\\t\\a", L"..foo", L"C:\\t\\a\\..foo"},
        {L"C:\\t\\..x", L"y", L"C:\\t\\..x\\y"},
        {L"C:\\t\\..x", L"*", L"C:\\t\\..x\\*"},
        {L"C:\\t\\..x\\", L"..\\y", L"C:\\t\\y"},
        {L"C:\\t\\a\\.", L"..cfg\\", L"C:\\t\\a\\..cfg"},
    };
    for (const TwoIn& c : joins) {
        EXPECT_EQ(PathJoin(c.first, c.second), c.expected) << Show(c.first) << " + " << Show(c.second);
    }
    const std::pair<const wchar_t*, const wchar_t*> normalized[] = {
        {L"C:\\t\\a\\..cfg", L"C:\\t\\a\\..cfg"},
        {L"C:\\t\\..x\\y\\", L"C:\\t\\..x\\y"},
        {L"C:\\t\\a\\..\\..x\\.\\y", L"C:\\t\\..x\\y"},
        {L"C:\\..x\\..\\..", L"C:"},
    };
    for (const auto& [path, expected] : normalized) {
        EXPECT_EQ(NormalizePath(path), expected) << Show(path);
    }
    EXPECT_NE(SamePath(L"C:\\t\\a\\..cfg", L"C:\\t\\cfg"), 0);
    EXPECT_NE(SamePath(L"C:\\t\\..x", L"C:x"), 0);
    EXPECT_EQ(SamePath(L"c:\\T\\..X\\.\\y\\", L"C:\\t\\..x\\Y"), 0);
    EXPECT_EQ(FirstComponent(L"C:\\..x\\y"), L"C:");
}

TEST(NamesBeginningWithTwoDots, StayNamesInARelativePathMadeAbsolute) {
    ScratchFolder scratch;
    ASSERT_TRUE(SetCurrentDirectoryW(scratch.Path().c_str()));
    EXPECT_EQ(MakeAbsolute(L"..cfg"), scratch.Path() + L"\\..cfg");
    EXPECT_EQ(MakeAbsolute(L"..x\\y\\..\\z"), scratch.Path() + L"\\..x\\z");
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
}

TEST(SamePath, IgnoresCaseDotsAndTrailingSeparators) {
    EXPECT_EQ(SamePath(L"d:\\A\\.\\b", L"D:\\a\\B"), 0);
    EXPECT_EQ(SamePath(L"D:\\a", L"D:\\a\\"), 0);
    EXPECT_EQ(SamePath(L"D:\\x\\..\\a", L"d:\\A"), 0);
    EXPECT_EQ(SamePath(L"C:\\\u00c9T\u00c9", L"c:\\\u00e9t\u00e9"), 0);
    EXPECT_NE(SamePath(L"D:\\a", L"D:\\ab"), 0);
    EXPECT_NE(SamePath(L"D:\\a", L"E:\\a"), 0);
    EXPECT_EQ(SamePath(L"x\\y", PathJoin(CurrentFolder(), L"x\\y")), 0) << "a relative path is taken from the current folder";
}

TEST(SamePath, ComparesNamesOrdinallyIgnoringCaseAsFileSystemsDo) {
    struct {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    } const cases[] = {
        {L"C:\\stra\u00dfe", L"C:\\strasse", false},
        {L"C:\\\u00e6", L"C:\\ae", false},
        {L"C:\\e\u0301", L"C:\\\u00e9", false},       // a combining accent
        {L"C:\\a\u00adb", L"C:\\ab", false},           // a soft hyphen
        {L"C:\\\u00c9T\u00c9", L"c:\\\u00e9t\u00e9", true},
        {L"C:\\\u0414\u041e\u041c", L"c:\\\u0434\u043e\u043c", true},
        {L"C:\\STRASSE", L"c:\\strasse", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SamePath(c.a, c.b) == 0, c.same) << Show(c.a) << " vs " << Show(c.b);
    }
    EXPECT_LT(SamePath(L"C:\\a", L"C:\\b"), 0);
    EXPECT_GT(SamePath(L"C:\\b", L"C:\\A"), 0);
}

TEST(IsSamePath, IsTrueExactlyWhereSamePathAnswersZero) {
    struct {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    } const cases[] = {
        {L"d:\\A\\.\\b", L"D:\\a\\B", true},
        {L"D:\\a", L"D:\\a\\", true},
        {L"D:\\x\\..\\a", L"d:\\A", true},
        {L"C:\\stra\u00dfe", L"C:\\strasse", false},
        {L"D:\\a", L"D:\\ab", false},
        {L"D:\\a", L"E:\\a", false},
        {L"C:\\b", L"C:\\A", false},  // SamePath orders these: above 0
        {L"C:\\a", L"C:\\b", false},  // and these: below 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSamePath(c.a, c.b), c.same) << Show(c.a) << " vs " << Show(c.b);
        EXPECT_EQ(IsSamePath(c.a, c.b), SamePath(c.a, c.b) == 0) << Show(c.a) << " vs " << Show(c.b);
        EXPECT_EQ(IsSamePath(c.b, c.a), c.same) << "either way round";
    }
}

TEST(MakeAbsolute, JoinsRelativePathsToTheCurrentFolder) {
    ScratchFolder scratch;
    ASSERT_TRUE(SetCurrentDirectoryW(scratch.Path().c_str()));
    EXPECT_EQ(MakeAbsolute(L"x\\y\\"), scratch.Path() + L"\\x\\y");
    EXPECT_EQ(MakeAbsolute(L"x\\..\\z"), scratch.Path() + L"\\z");
    EXPECT_EQ(MakeAbsolute(L"D:\\q\\.\\r"), L"D:\\q\\r");
    EXPECT_EQ(CurrentFolder(), scratch.Path());
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
}

TEST(CurrentFolder, ReadIntoABufferFollowsTheCurrentFolderAsTheCopyDoes) {
    ScratchFolder scratch;
    std::array<wchar_t, kCurrentFolderUnits> buffer{};
    ASSERT_TRUE(SetCurrentDirectoryW(scratch.Path().c_str()));
    EXPECT_EQ(CurrentFolder(buffer), scratch.Path());
    EXPECT_EQ(CurrentFolder(buffer), CurrentFolder());
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    EXPECT_EQ(CurrentFolder(buffer), L"C:\\");
    EXPECT_EQ(CurrentFolder(buffer), CurrentFolder());
}

TEST(FirstComponent, EndsWhereTheFirstComponentEnds) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"D:\\a\\b", L"D:"}, {L"\\\\srv\\share\\x", L"\\\\srv"}, {L"a\\b", L"a"},
        {L"", L""},           {L"\\x\\y", L"\\x"},                {L"D:\\", L"D:"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(FirstComponent(path), expected) << Show(path);
    }
}

TEST(FileExtensionAndTitle, FollowThePlatformsNameParts) {
    EXPECT_EQ(FileExtension(L"D:\\a.b\\c"), L"");
    EXPECT_EQ(FileExtension(L"x.tar.gz"), L".gz");
    EXPECT_EQ(FileExtension(L"D:\\a\\b.TXT"), L".TXT");
    EXPECT_EQ(FileTitle(L"D:\\a\\b.txt"), L"b");
    EXPECT_EQ(FileTitle(L"D:\\a.d\\x.tar.gz"), L"x.tar");
    EXPECT_EQ(FileTitle(L"plain"), L"plain");
}

TEST(CompareExtension, IgnoresCaseAndOneLeadingDot) {
    EXPECT_EQ(CompareExtension(L"D:\\a.TXT", L"txt"), 0);
    EXPECT_EQ(CompareExtension(L"a.txt", L".Txt"), 0);
    EXPECT_EQ(CompareExtension(L"a", L""), 0);
    EXPECT_NE(CompareExtension(L"a.txt", L"log"), 0);
    EXPECT_NE(CompareExtension(L"a.txt", L"..txt"), 0);
    EXPECT_EQ(CompareExtension(L"a.txt", nullptr), -1);
}

TEST(CompareExtension, ComparesOrdinallyIgnoringCase) {
    EXPECT_NE(CompareExtension(L"a.stra\u00dfe", L"strasse"), 0);
    EXPECT_NE(CompareExtension(L"a.\u00e6", L".ae"), 0);
    EXPECT_EQ(CompareExtension(L"a.\u00c9T\u00c9", L".\u00e9t\u00e9"), 0);
    EXPECT_LT(CompareExtension(L"a.abc", L"abd"), 0);
    EXPECT_GT(CompareExtension(L"a.abd", L"ABC"), 0);
}

TEST(UniqueFilePath, CountsUpUntilTheNameIsFree) {
    ScratchFolder scratch;
    std::uint32_t counter = 0;
    const std::wstring first = UniqueFilePath(scratch.Path(), L"canWrite12", L"34", &counter);
    EXPECT_EQ(first, scratch / L"canWrite12.34");
    EXPECT_EQ(counter, 0u);

    TestSupport::WriteFileText(first, "taken");
    EXPECT_EQ(UniqueFilePath(scratch.Path(), L"canWrite12", L"34", &counter), scratch / L"canWrite121.34");
    EXPECT_EQ(counter, 1u);

    std::uint32_t running = 5;  // the caller's count goes on from where it was
    EXPECT_EQ(UniqueFilePath(scratch.Path(), L"canWrite12", L".34", &running), scratch / L"canWrite126.34");
    EXPECT_EQ(running, 6u);

    TestSupport::WriteFileText(scratch / L"canWrite121.34", "taken too");
    EXPECT_EQ(UniqueFilePath(scratch.Path(), L"canWrite12", L"34", nullptr), scratch / L"canWrite122.34");
}

TEST(ToUniversalName, LeavesLocalAndRelativePathsUnchanged) {
    for (std::wstring path : {std::wstring(L"C:\\windows"), std::wstring(L"relative\\x"), std::wstring(L"C"),
                              std::wstring(L"\\\\srv\\share")}) {
        const std::wstring before = path;
        EXPECT_FALSE(ToUniversalName(path)) << Show(before);
        EXPECT_EQ(path, before);
    }
}

TEST(ToUniversalName, ReplacesAMappedDriveByItsNetworkPath) {
    const std::wstring drive = StorageTestSupport::FirstMappedDrive();
    if (drive.empty()) {
        GTEST_SKIP() << "no mapped network drive here, and none can be made under Wine "
                        "(WNetGetUniversalNameW answers 2250, not connected, for every local path)";
    }
    std::wstring path = drive + L"\\some\\file.txt";
    ASSERT_TRUE(ToUniversalName(path));
    EXPECT_EQ(path.rfind(L"\\\\", 0), 0u) << Show(path);
    EXPECT_EQ(path.substr(path.size() - 14), L"\\some\\file.txt");
    EXPECT_EQ(NormalizePath(drive + L"\\x\\..\\y\\"), PathJoin(path.substr(0, path.size() - 14), L"y"));
}

// The drive this test program runs from, which holds a local volume here.
wchar_t OwnDrive() {
    wchar_t path[MAX_PATH] = {};
    const DWORD units = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return units >= 2 && path[1] == L':' ? path[0] : L'\0';
}

TEST(NetworkNameStep, IsNotAskedForADriveThisProcessRunsAnImageFrom) {
    const wchar_t own = OwnDrive();
    ASSERT_NE(own, L'\0') << "the test program is expected on a drive letter";
    EXPECT_TRUE(IsLocalImageDrive(own));
    wchar_t system[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 2u);
    EXPECT_TRUE(IsLocalImageDrive(system[0])) << "the system DLLs' drive";
    EXPECT_FALSE(IsLocalImageDrive(L'Q')) << "no image comes from Q:";

    const std::uint64_t before = TestSupport::NetworkNameCalls();
    for (int i = 0; i < 50; ++i) {
        const std::wstring path = std::wstring{own, L':', L'\\'} + L"dir" + std::to_wstring(i) + L"\\.\\file";
        const std::wstring expected = std::wstring{own, L':', L'\\'} + L"dir" + std::to_wstring(i) + L"\\file";
        EXPECT_EQ(NormalizePath(path), expected);
        EXPECT_EQ(SamePath(path, path + L"\\"), 0);
    }
    EXPECT_EQ(TestSupport::NetworkNameCalls(), before) << "every path was on the program's own drive";
}

TEST(NetworkNameStep, AMappedDriveIsAskedForEveryPathAndFollowsItsMapping) {
    const TestSupport::FakeNetworkDrive mapped(L'Q', L"\\\\srv\\share");
    const std::uint64_t before = TestSupport::NetworkNameCallsFor(L'Q');
    EXPECT_EQ(NormalizePath(L"Q:\\a\\..\\b\\"), L"\\\\srv\\share\\b");
    EXPECT_EQ(NormalizePath(L"q:\\c"), L"\\\\srv\\share\\c");
    EXPECT_GE(TestSupport::NetworkNameCallsFor(L'Q') - before, 2u) << "asked for each path";
    EXPECT_EQ(SamePath(L"Q:\\x", L"\\\\SRV\\share\\X"), 0);

    TestSupport::MapFakeNetworkDrive(L'Q', L"\\\\other\\place");
    EXPECT_EQ(NormalizePath(L"Q:\\c"), L"\\\\other\\place\\c") << "a new mapping is seen at once";
    TestSupport::MapFakeNetworkDrive(L'Q', std::wstring());
    EXPECT_EQ(NormalizePath(L"Q:\\c"), L"Q:\\c") << "unmapped, the drive path stays";
}

TEST(NetworkNameStep, EqualTextsAreTheSamePathWithoutAsking) {
    const TestSupport::FakeNetworkDrive mapped(L'Q', L"\\\\srv\\share");
    const std::uint64_t before = TestSupport::NetworkNameCalls();
    EXPECT_EQ(SamePath(L"Q:\\data\\slp", L"Q:\\data\\slp"), 0);
    EXPECT_EQ(TestSupport::NetworkNameCalls(), before);
}

TEST(NetworkNameStep, OneOperationAsksALocalDriveOnceAndAMappedOneEveryTime) {
    const TestSupport::FakeNetworkDrive mapped(L'Q', L"\\\\srv\\share");
    // R: is neither mapped nor a drive this program runs from: Windows answers
    // that it is no network connection.
    NetworkDriveAnswers answers;
    const std::uint64_t localBefore = TestSupport::NetworkNameCallsFor(L'R');
    const std::uint64_t mappedBefore = TestSupport::NetworkNameCallsFor(L'Q');
    for (int i = 0; i < 20; ++i) {
        const std::wstring name = L"\\n" + std::to_wstring(i);
        EXPECT_EQ(MakeAbsolute(L"R:" + name, &answers), L"R:" + name);
        EXPECT_EQ(MakeAbsolute(L"Q:" + name, &answers), L"\\\\srv\\share" + name);
    }
    EXPECT_EQ(TestSupport::NetworkNameCallsFor(L'R') - localBefore, 1u);
    EXPECT_TRUE(answers.IsKnownLocal(L'r'));
    EXPECT_FALSE(answers.IsKnownLocal(L'Q'));
    EXPECT_GE(TestSupport::NetworkNameCallsFor(L'Q') - mappedBefore, 20u);

    const std::uint64_t withoutMemory = TestSupport::NetworkNameCallsFor(L'R');
    EXPECT_EQ(NormalizePath(L"R:\\x"), L"R:\\x");
    EXPECT_EQ(TestSupport::NetworkNameCallsFor(L'R') - withoutMemory, 1u) << "another operation asks again";
}

TEST(CurrentAndTempFolder, AreExistingFolders) {
    const std::wstring temp = TempFolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), L'\\');
    EXPECT_TRUE(TestSupport::Exists(temp));
    EXPECT_FALSE(CurrentFolder().empty());
    EXPECT_TRUE(TestSupport::Exists(CurrentFolder()));
}

}  // namespace
