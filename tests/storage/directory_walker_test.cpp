#include "storage/directory_walker.h"

#include <gtest/gtest.h>

#include "storage/path_helpers.h"
#include "storage_test_support.h"

#include <algorithm>
#include <regex>
#include <set>

namespace {

using namespace Quellon::ZULDesktopSDK;
using StorageTestSupport::DotNameTree;
using StorageTestSupport::ScratchFolder;
using TestSupport::MakeFolder;
using TestSupport::WriteFileText;

struct Seen {
    std::wstring path;
    bool selected;
    bool hasRecord;
};

// tree\ a.txt b.log c.tmp sub\ (d.txt e.tmp deeper\ (f.txt)) empty\ ; 25 bytes in files.
class DirectoryWalk : public ::testing::Test {
protected:
    void SetUp() override {
        MakeFolder(tree);
        WriteFileText(tree + L"\\a.txt", "aaa");
        WriteFileText(tree + L"\\b.log", "bbbbb");
        WriteFileText(tree + L"\\c.tmp", "c");
        MakeFolder(tree + L"\\sub");
        WriteFileText(tree + L"\\sub\\d.txt", "dddddddddd");
        WriteFileText(tree + L"\\sub\\e.tmp", "ee");
        MakeFolder(tree + L"\\sub\\deeper");
        WriteFileText(tree + L"\\sub\\deeper\\f.txt", "ffff");
        MakeFolder(tree + L"\\empty");
    }

    std::vector<Seen> WalkRecording(const wchar_t* include, const wchar_t* exclude,
                                    std::function<std::int32_t(const WalkEntry&)> answer = nullptr,
                                    std::uint32_t* count = nullptr) {
        std::vector<Seen> seen;
        const DirectoryWalker walker(
            [&](const WalkEntry& entry) {
                seen.push_back({entry.path, entry.selected, entry.findData != nullptr});
                return answer ? answer(entry) : kWalkGoOn;
            },
            include, exclude, false);
        const std::uint32_t selected = Walk(walker, tree);
        if (count != nullptr) {
            *count = selected;
        }
        return seen;
    }

    std::wstring At(const std::wstring& relative) const { return tree + L"\\" + relative; }

    static std::set<std::wstring> Paths(const std::vector<Seen>& seen, bool withRecord) {
        std::set<std::wstring> paths;
        for (const Seen& s : seen) {
            if (s.hasRecord == withRecord) {
                paths.insert(s.path);
            }
        }
        return paths;
    }

    static std::ptrdiff_t IndexOf(const std::vector<Seen>& seen, const std::wstring& path, bool withRecord) {
        const auto found = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) {
            return s.path == path && s.hasRecord == withRecord;
        });
        return found == seen.end() ? -1 : found - seen.begin();
    }

    ScratchFolder scratch;
    const std::wstring tree = scratch / L"tree";
};

TEST_F(DirectoryWalk, CountsSelectedEntriesAtEveryDepthAndMatchesNamesOnly) {
    struct {
        const wchar_t* include;
        const wchar_t* exclude;
        std::uint32_t count;
    } const cases[] = {
        {nullptr, nullptr, 9}, {L"*.txt", nullptr, 3}, {nullptr, L"*.tmp", 7},
        {L"*.txt;*.tmp", L"e.*", 4}, {L"tree*", nullptr, 0}, {L"sub;deeper", nullptr, 2},
    };
    for (const auto& c : cases) {
        const DirectoryWalker walker(static_cast<WalkCallback>(nullptr), nullptr, c.include, c.exclude, false);
        EXPECT_EQ(Walk(walker, tree), c.count) << (c.include ? c.include : L"-") << " / " << (c.exclude ? c.exclude : L"-");
    }
}

TEST_F(DirectoryWalk, VisitsEveryEntryOnceAndNotifiesTheEndOfEachFolderAfterItsContent) {
    std::uint32_t count = 0;
    const std::vector<Seen> seen = WalkRecording(L"*.txt", nullptr, nullptr, &count);
    EXPECT_EQ(count, 3u);
    const std::set<std::wstring> entries = Paths(seen, true);
    EXPECT_EQ(entries, (std::set<std::wstring>{At(L"a.txt"), At(L"b.log"), At(L"c.tmp"), At(L"sub"), At(L"empty"),
                                               At(L"sub\\d.txt"), At(L"sub\\e.tmp"), At(L"sub\\deeper"),
                                               At(L"sub\\deeper\\f.txt")}));
    EXPECT_EQ(seen.size(), 9u + 3u) << "nine entries and three end-of-folder notifications";
    EXPECT_EQ(Paths(seen, false), (std::set<std::wstring>{At(L"sub"), At(L"sub\\deeper"), At(L"empty")}));
    for (const Seen& s : seen) {
        if (!s.hasRecord) {
            EXPECT_FALSE(s.selected) << "an end-of-folder notification is never selected";
        } else {
            const bool isTxt = s.path.size() > 4 && s.path.compare(s.path.size() - 4, 4, L".txt") == 0;
            EXPECT_EQ(s.selected, isTxt) << ::testing::PrintToString(s.path);
        }
    }
    EXPECT_LT(IndexOf(seen, At(L"sub\\deeper\\f.txt"), true), IndexOf(seen, At(L"sub\\deeper"), false));
    EXPECT_LT(IndexOf(seen, At(L"sub\\deeper"), false), IndexOf(seen, At(L"sub"), false));
    EXPECT_LT(IndexOf(seen, At(L"sub"), true), IndexOf(seen, At(L"sub\\d.txt"), true));
}

TEST_F(DirectoryWalk, StoppingInASubfolderEndsOnlyThatFoldersListing) {
    bool stoppedOnce = false;
    const std::vector<Seen> seen = WalkRecording(nullptr, nullptr, [&](const WalkEntry& entry) {
        if (!stoppedOnce && entry.findData != nullptr && ParentFolder(entry.path) == At(L"sub")) {
            stoppedOnce = true;
            return kWalkStopFolder;
        }
        return kWalkGoOn;
    });
    ASSERT_TRUE(stoppedOnce);
    std::size_t inSub = 0;
    for (const Seen& s : seen) {
        if (s.hasRecord && ParentFolder(s.path) == At(L"sub")) {
            ++inSub;
        }
        EXPECT_NE(ParentFolder(s.path), At(L"sub\\deeper")) << "nothing below the stopped folder is visited";
    }
    EXPECT_EQ(inSub, 1u) << "the rest of the subfolder is skipped";
    const std::set<std::wstring> top{At(L"a.txt"), At(L"b.log"), At(L"c.tmp"), At(L"sub"), At(L"empty")};
    for (const std::wstring& path : top) {
        EXPECT_GE(IndexOf(seen, path, true), 0) << "the parent's walk goes on: " << ::testing::PrintToString(path);
    }
    EXPECT_GE(IndexOf(seen, At(L"sub"), false), 0) << "the subfolder still gets its end-of-folder notification";
}

TEST_F(DirectoryWalk, StoppingAtTheTopReturnsTheCountSoFar) {
    std::uint32_t count = 99;
    const std::vector<Seen> seen = WalkRecording(nullptr, nullptr, [](const WalkEntry&) { return kWalkStopFolder; }, &count);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(count, 1u);
}

TEST_F(DirectoryWalk, SkippedFolderIsNeitherEnteredNorNotified) {
    const std::vector<Seen> seen = WalkRecording(nullptr, nullptr, [&](const WalkEntry& entry) {
        return entry.path == At(L"sub") ? kWalkSkipFolder : kWalkGoOn;
    });
    for (const Seen& s : seen) {
        EXPECT_NE(ParentFolder(s.path), At(L"sub"));
    }
    EXPECT_LT(IndexOf(seen, At(L"sub"), false), 0);
    EXPECT_GE(IndexOf(seen, At(L"empty"), false), 0);
    EXPECT_EQ(seen.size(), 5u + 1u);
}

std::int32_t CountEntryFirst(const WalkEntry& entry, void* context) {
    if (entry.findData != nullptr) {
        ++*static_cast<int*>(context);
    }
    return kWalkGoOn;
}

std::int32_t CountContextFirst(void* context, const WalkEntry& entry) { return CountEntryFirst(entry, context); }

TEST_F(DirectoryWalk, EachCallbackKindGetsItsContext) {
    int entryFirst = 0;
    int contextFirst = 0;
    const DirectoryWalker first(&CountEntryFirst, &entryFirst, nullptr, nullptr, false);
    const DirectoryWalker second(&CountContextFirst, &contextFirst, nullptr, nullptr, false);
    EXPECT_EQ(Walk(first, tree), 9u);
    EXPECT_EQ(Walk(second, tree), 9u);
    EXPECT_EQ(entryFirst, 9);
    EXPECT_EQ(contextFirst, 9);
    const DirectoryWalker emptyCallable(WalkCallable(), nullptr, nullptr, false);
    EXPECT_EQ(Walk(emptyCallable, tree), 9u) << "an empty callable counts as no callback";
}

TEST_F(DirectoryWalk, SetPatternsReplacesBothMatchers) {
    DirectoryWalker walker(static_cast<WalkCallback>(nullptr), nullptr, L"*.txt", L"a*", false);
    EXPECT_EQ(Walk(walker, tree), 2u);
    walker.SetPatterns(L".TMP", nullptr, true);
    EXPECT_EQ(Walk(walker, tree), 2u);
    walker.SetPatterns(nullptr, nullptr, false);
    EXPECT_EQ(Walk(walker, tree), 9u);
    EXPECT_THROW(walker.SetPatterns(L"(", nullptr, false), std::regex_error);
    EXPECT_EQ(Walk(walker, tree), 9u) << "a failed change keeps the old matchers";
}

TEST_F(DirectoryWalk, WalkOfAFileCoversThatOneFile) {
    std::vector<Seen> seen;
    WIN32_FIND_DATAW record{};
    const DirectoryWalker walker(
        [&](const WalkEntry& entry) {
            seen.push_back({entry.path, entry.selected, entry.findData != nullptr});
            record = *entry.findData;
            return kWalkGoOn;
        },
        nullptr, nullptr, false);
    EXPECT_EQ(Walk(walker, At(L"sub\\d.txt")), 1u);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, At(L"sub\\d.txt"));
    EXPECT_STREQ(record.cFileName, L"d.txt");
    EXPECT_EQ(record.nFileSizeLow, 10u);
    EXPECT_EQ(record.dwFileAttributes, GetFileAttributesW(At(L"sub\\d.txt").c_str()));
    EXPECT_NE(record.ftLastWriteTime.dwLowDateTime | record.ftLastWriteTime.dwHighDateTime, 0u);
}

TEST_F(DirectoryWalk, FolderThatCannotBeListedCountsAsEmpty) {
    int calls = 0;
    const DirectoryWalker walker(&CountEntryFirst, &calls, nullptr, nullptr, false);
    EXPECT_EQ(Walk(walker, At(L"missing")), 0u);
    EXPECT_EQ(calls, 0);
}

TEST_F(DirectoryWalk, FindFilesListsSelectedFilesAndNeverFolders) {
    struct {
        bool recursive;
        const wchar_t* include;
        const wchar_t* exclude;
        bool plainSuffix;
        std::set<std::wstring> expected;
    } const cases[] = {
        {true, L"*.txt", nullptr, false, {At(L"a.txt"), At(L"sub\\d.txt"), At(L"sub\\deeper\\f.txt")}},
        {false, L"*.txt", nullptr, false, {At(L"a.txt")}},
        {false, nullptr, nullptr, false, {At(L"a.txt"), At(L"b.log"), At(L"c.tmp")}},
        {true, nullptr, L"*.tmp", false, {At(L"a.txt"), At(L"b.log"), At(L"sub\\d.txt"), At(L"sub\\deeper\\f.txt")}},
        {true, L".TXT", nullptr, true, {At(L"a.txt"), At(L"sub\\d.txt"), At(L"sub\\deeper\\f.txt")}},
        {true, L"sub", nullptr, false, {}},
    };
    for (const auto& c : cases) {
        const std::vector<std::wstring> found = FindFiles(tree, c.recursive, c.include, c.exclude, c.plainSuffix);
        EXPECT_EQ(std::set<std::wstring>(found.begin(), found.end()), c.expected)
            << (c.include ? c.include : L"-") << " recursive " << c.recursive;
        EXPECT_EQ(found.size(), c.expected.size()) << "each file once";
    }
    EXPECT_THROW(static_cast<void>(FindFiles(tree, true, L"[", nullptr, false)), std::regex_error);
}

TEST_F(DirectoryWalk, PathSizeAddsFilesAtEveryDepth) {
    EXPECT_EQ(PathSize(tree), 25);
    EXPECT_EQ(PathSize(At(L"sub")), 16);
    EXPECT_EQ(PathSize(At(L"empty")), 0);
    EXPECT_EQ(PathSize(At(L"sub\\d.txt")), 10);
    EXPECT_EQ(PathSize(At(L"missing")), -1);
}

TEST_F(DirectoryWalk, PathSizeOfADriveRootIsTheVolumeSize) {
    ULARGE_INTEGER total{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"C:\\", nullptr, &total, nullptr));
    EXPECT_EQ(PathSize(L"C:\\"), static_cast<std::int64_t>(total.QuadPart));
    EXPECT_EQ(PathSize(L"c:"), static_cast<std::int64_t>(total.QuadPart));
    EXPECT_GT(total.QuadPart, 0u);
}

TEST_F(DirectoryWalk, WalkEntrySizeUsesTheRecordOrElseThePath) {
    WIN32_FIND_DATAW record{};
    record.nFileSizeHigh = 1;
    record.nFileSizeLow = 5;
    const std::wstring file = At(L"b.log");
    EXPECT_EQ(WalkEntrySize(WalkEntry{file.c_str(), true, &record}), (std::int64_t{1} << 32) + 5);
    EXPECT_EQ(WalkEntrySize(WalkEntry{file.c_str(), true, nullptr}), 5);
    EXPECT_EQ(WalkEntrySize(WalkEntry{tree.c_str(), false, nullptr}), 25);
}

class DotNames : public ::testing::Test {
protected:
    std::wstring At(const std::wstring& relative) const { return tree.root + L"\\" + relative; }

    ScratchFolder scratch;
    const DotNameTree tree{scratch.Path()};
};

TEST_F(DotNames, WalkStaysInsideTheTreeWhenNamesBeginWithTwoDots) {
    std::set<std::wstring> entries;
    std::set<std::wstring> ends;
    const DirectoryWalker walker(
        [&](const WalkEntry& entry) {
            (entry.findData != nullptr ? entries : ends).insert(entry.path);
            return kWalkGoOn;
        },
        nullptr, nullptr, false);
    EXPECT_EQ(Walk(walker, tree.root), 5u);
    EXPECT_EQ(entries, (std::set<std::wstring>{At(L"..victim.txt"), At(L"plain.txt"), At(L"..x"), At(L"..x\\..cfg"),
                                               At(L"..x\\y.txt")}));
    EXPECT_EQ(ends, std::set<std::wstring>{At(L"..x")});
    EXPECT_TRUE(tree.VictimsIntact());
}

TEST_F(DotNames, WalkOfAFolderNamedWithTwoDotsListsThatFolder) {
    std::set<std::wstring> entries;
    const DirectoryWalker walker(
        [&](const WalkEntry& entry) {
            entries.insert(entry.path);
            return kWalkGoOn;
        },
        nullptr, nullptr, false);
    EXPECT_EQ(Walk(walker, At(L"..x")), 2u);
    EXPECT_EQ(entries, (std::set<std::wstring>{At(L"..x\\..cfg"), At(L"..x\\y.txt")}));
}

TEST_F(DotNames, FindFilesListsOnlyFilesThatExistInTheTree) {
    const std::vector<std::wstring> found = FindFiles(tree.root, true, nullptr, nullptr, false);
    EXPECT_EQ(std::set<std::wstring>(found.begin(), found.end()),
              (std::set<std::wstring>{At(L"..victim.txt"), At(L"plain.txt"), At(L"..x\\..cfg"), At(L"..x\\y.txt")}));
    for (const std::wstring& path : found) {
        EXPECT_TRUE(TestSupport::Exists(path)) << ::testing::PrintToString(path);
    }
    const std::vector<std::wstring> matched = FindFiles(tree.root, true, L"..*", nullptr, false);
    EXPECT_EQ(std::set<std::wstring>(matched.begin(), matched.end()),
              (std::set<std::wstring>{At(L"..victim.txt"), At(L"..x\\..cfg")}));
}

TEST_F(DotNames, PathSizeAddsTheTreesOwnFiles) {
    EXPECT_EQ(PathSize(tree.root), 1 + 2 + 3 + 4);
    EXPECT_EQ(PathSize(At(L"..x")), 3 + 4);
    EXPECT_EQ(PathSize(At(L"..victim.txt")), 1);
}

}  // namespace
