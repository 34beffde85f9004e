#include "storage/file_system.h"

#include <gtest/gtest.h>

#include "storage/access_rights.h"
#include "storage/file_io.h"
#include "storage/path_helpers.h"
#include "storage_test_support.h"
#include "support/file_race.h"

#include <filesystem>
#include <map>
#include <regex>

namespace {

using namespace Quellon::ZULDesktopSDK;
using StorageTestSupport::DotNameTree;
using StorageTestSupport::ScratchFolder;
using TestSupport::Exists;
using TestSupport::MakeFolder;
using TestSupport::ReadFileText;
using TestSupport::WriteFileText;

// Every file under root by its path relative to root, with its content
// (folders map to "<folder>"), listed independently of the code under test.
std::map<std::wstring, std::string> Snapshot(const std::wstring& root) {
    std::map<std::wstring, std::string> content;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::wstring relative = std::filesystem::relative(it->path(), root).wstring();
        content[relative] = it->is_directory() ? "<folder>" : ReadFileText(it->path().wstring());
    }
    return content;
}

void SetReadOnly(const std::wstring& path) { SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY); }

struct FindChangeTraits {
    using Type = HANDLE;
    static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Type h) noexcept { FindCloseChangeNotification(h); }
};
using UniqueFindChange = Quellon::ZULDesktopSDK::UniqueAny<FindChangeTraits>;

class FileSystem : public ::testing::Test {
protected:
    // src\ a.txt sub\ (b.txt deeper\ (c.txt)) emptysub\ .
    std::wstring MakeSourceTree(const std::wstring& name) {
        const std::wstring src = scratch / name;
        MakeFolder(src);
        WriteFileText(src + L"\\a.txt", "a");
        MakeFolder(src + L"\\sub");
        WriteFileText(src + L"\\sub\\b.txt", "bb");
        MakeFolder(src + L"\\sub\\deeper");
        WriteFileText(src + L"\\sub\\deeper\\c.txt", "ccc");
        MakeFolder(src + L"\\emptysub");
        return src;
    }

    const std::map<std::wstring, std::string> sourceTree{{L"a.txt", "a"},
                                                         {L"sub", "<folder>"},
                                                         {L"sub\\b.txt", "bb"},
                                                         {L"sub\\deeper", "<folder>"},
                                                         {L"sub\\deeper\\c.txt", "ccc"},
                                                         {L"emptysub", "<folder>"}};
    ScratchFolder scratch;
};

TEST_F(FileSystem, CopyOneFileOverwritesAndCreatesTheTargetFolder) {
    WriteFileText(scratch / L"src.txt", "new");
    WriteFileText(scratch / L"dst.txt", "old");
    EXPECT_TRUE(CopyOneFile(scratch / L"src.txt", scratch / L"dst.txt"));
    EXPECT_EQ(ReadFileText(scratch / L"dst.txt"), "new");
    EXPECT_TRUE(CopyOneFile(scratch / L"src.txt", scratch / L"x\\y\\dst.txt"));
    EXPECT_EQ(ReadFileText(scratch / L"x\\y\\dst.txt"), "new");
    EXPECT_TRUE(CopyOneFile(scratch / L"src.txt", scratch / L".\\SRC.TXT")) << "the same path";
    EXPECT_EQ(ReadFileText(scratch / L"src.txt"), "new");
    EXPECT_FALSE(CopyOneFile(scratch / L"missing", scratch / L"other"));
    EXPECT_FALSE(Exists(scratch / L"other"));
}

TEST_F(FileSystem, NamesThatDifferOnlyLinguisticallyAreDifferentFiles) {
    const std::wstring sharpS = scratch / L"stra\u00dfe.txt";
    const std::wstring doubleS = scratch / L"strasse.txt";
    WriteFileText(sharpS, "sharp s");
    ASSERT_TRUE(CopyOneFile(sharpS, doubleS));
    EXPECT_EQ(ReadFileText(doubleS), "sharp s");
    EXPECT_EQ(ReadFileText(sharpS), "sharp s");

    const std::wstring ligature = scratch / L"\u00e6.txt";
    WriteFileText(ligature, "ligature");
    ASSERT_TRUE(MovePath(ligature, scratch / L"ae.txt", false));
    EXPECT_EQ(ReadFileText(scratch / L"ae.txt"), "ligature");
    EXPECT_FALSE(Exists(ligature));
}

TEST_F(FileSystem, CopyThroughTempReplacesTheTargetAndLeavesNoTemporary) {
    WriteFileText(scratch / L"src.json", "new");
    WriteFileText(scratch / L"a.json", "old");
    EXPECT_TRUE(CopyThroughTemp(scratch / L"src.json", scratch / L"a.json", L""));
    EXPECT_EQ(ReadFileText(scratch / L"a.json"), "new");
    EXPECT_FALSE(Exists(scratch / L"a.json.saving"));

    WriteFileText(scratch / L"src.json", "newer");
    EXPECT_TRUE(CopyThroughTemp(scratch / L"src.json", scratch / L"a.json", nullptr));
    EXPECT_EQ(ReadFileText(scratch / L"a.json"), "newer");

    MakeFolder(scratch / L"a.json.tmp");  // the temporary cannot be made
    EXPECT_FALSE(CopyThroughTemp(scratch / L"src.json", scratch / L"a.json", L".tmp"));
    EXPECT_EQ(ReadFileText(scratch / L"a.json"), "newer");
}

// The file's last write time; {0, 0} when it cannot be read.
FILETIME LastWriteTime(const std::wstring& path) {
    FILETIME time{};
    const UniqueFile file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file || !GetFileTime(file.get(), nullptr, nullptr, &time)) {
        return FILETIME{};
    }
    return time;
}

TEST_F(FileSystem, CopyThroughTempKeepsTheWriteTimeAndLeavesNoTemporaryWhenItFails) {
    const std::wstring src = scratch / L"src.env";
    const std::wstring dst = scratch / L"data\\dst.env";
    WriteFileText(src, "A=1\n");
    const FILETIME written{0x12345600u, 0x01D5C000u};  // early 2020
    {
        const UniqueFile file(CreateFileW(src.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                          nullptr));
        ASSERT_TRUE(file && SetFileTime(file.get(), nullptr, nullptr, &written));
    }
    ASSERT_TRUE(CopyThroughTemp(src, dst, L"")) << "the target's folder is made";
    EXPECT_EQ(ReadFileText(dst), "A=1\n");
    const FILETIME copied = LastWriteTime(dst);
    EXPECT_EQ(CompareFileTime(&copied, &written), 0) << "as CopyFileW keeps it";

    const std::wstring folder = scratch / L"folder.env";
    MakeFolder(folder);
    WriteFileText(folder + L"\\inside.txt", "kept");
    EXPECT_FALSE(CopyThroughTemp(src, folder, L"")) << "a folder is not replaced";
    EXPECT_EQ(ReadFileText(folder + L"\\inside.txt"), "kept");
    EXPECT_FALSE(Exists(folder + L".saving")) << "the temporary is deleted";

    EXPECT_FALSE(CopyThroughTemp(scratch / L"missing.env", dst, L""));
    EXPECT_EQ(ReadFileText(dst), "A=1\n");
    EXPECT_FALSE(Exists(dst + L".saving"));
    EXPECT_TRUE(CopyThroughTemp(src, scratch / L".\\SRC.ENV", L"")) << "the same path";
    EXPECT_EQ(ReadFileText(src), "A=1\n");
    WriteFileText(dst + L".saving", "the source");
    EXPECT_FALSE(CopyThroughTemp(dst + L".saving", dst, L"")) << "the source is the temporary";
    EXPECT_EQ(ReadFileText(dst + L".saving"), "the source");
}

TEST_F(FileSystem, CopyThroughTempFailsAndLeavesAloneATemporaryThatAnotherWriterHolds) {
    const std::wstring src = scratch / L"src.env";
    const std::wstring dst = scratch / L"dst.env";
    WriteFileText(src, "mine");
    WriteFileText(dst, "old");
    UniqueFile other;
    ASSERT_TRUE(WriteFileBytes(dst, "theirs", 6, 0, L"", &other));

    EXPECT_FALSE(CopyThroughTemp(src, dst, L""));
    EXPECT_EQ(ReadFileText(dst), "old");

    ASSERT_TRUE(WriteFileBytes(dst, nullptr, -1, -1, L"", &other));
    EXPECT_EQ(ReadFileText(dst), "theirs");
}

TEST_F(FileSystem, ReadersOfACopyThroughTempSeeTheOldOrANewFileWhole) {
    const std::wstring dst = scratch / L"mirror.env";
    const std::string old = TestSupport::RaceContent("old", 64 * 1024);
    const std::string first = TestSupport::RaceContent("first", 1024 * 1024);
    const std::string second = TestSupport::RaceContent("second", 1024 * 1024);
    WriteFileText(dst, old);
    WriteFileText(scratch / L"first.env", first);
    WriteFileText(scratch / L"second.env", second);
    const auto copier = [&](const std::wstring& src) {
        return [src, &dst] { return CopyThroughTemp(src, dst, L""); };
    };

    // Two copies of each, so that copies of different files overlap often.
    const TestSupport::FileRaceOutcome outcome =
        TestSupport::RaceOnFile(dst,
                                {copier(scratch / L"first.env"), copier(scratch / L"second.env"),
                                 copier(scratch / L"first.env"), copier(scratch / L"second.env")},
                                1000, {old, first, second});

    EXPECT_EQ(outcome.torn, 0) << "of " << outcome.reads << " reads; the first torn: "
                               << (outcome.seen.empty() ? "" : outcome.seen.front());
    EXPECT_GT(outcome.writes[0], 0);
    EXPECT_GT(outcome.writes[1], 0);
    EXPECT_FALSE(Exists(dst + L".saving"));
}

TEST_F(FileSystem, CopyPathCopiesATreeIntoAFolderWithEachFileOnce) {
    const std::wstring src = MakeSourceTree(L"src");
    MakeFolder(scratch / L"dst");
    ASSERT_TRUE(CopyPath(src, scratch / L"dst", true));
    std::map<std::wstring, std::string> expected{{L"src", "<folder>"}};
    for (const auto& [relative, content] : sourceTree) {
        expected[L"src\\" + relative] = content;
    }
    EXPECT_EQ(Snapshot(scratch / L"dst"), expected);
    EXPECT_EQ(Snapshot(src), sourceTree) << "the source is left as it was";
}

TEST_F(FileSystem, CopyPathWithoutIntoFolderCopiesOntoTheTarget) {
    const std::wstring src = MakeSourceTree(L"src");
    ASSERT_TRUE(CopyPath(src, scratch / L"new\\copy", false));
    EXPECT_EQ(Snapshot(scratch / L"new\\copy"), sourceTree);

    ASSERT_TRUE(CopyPath(src + L"\\a.txt", scratch / L"files", true));
    EXPECT_EQ(ReadFileText(scratch / L"files\\a.txt"), "a");
}

TEST_F(FileSystem, CopyPathOfAFolderOntoItselfCopiesNothing) {
    const std::wstring src = MakeSourceTree(L"src");
    EXPECT_TRUE(CopyPath(src, src + L"\\.", false));
    EXPECT_TRUE(CopyPath(src, scratch.Path(), true));
    EXPECT_EQ(Snapshot(src), sourceTree);
    EXPECT_FALSE(CopyPath(scratch / L"missing", scratch / L"dst", true));
    EXPECT_FALSE(Exists(scratch / L"dst"));
}

TEST_F(FileSystem, CopyPathIntoItsOwnSubtreeIsRefusedAndCopiesNothing) {
    const std::wstring src = MakeSourceTree(L"src");
    struct {
        std::wstring dst;
        bool intoFolder;
    } const cases[] = {
        {src + L"\\sub", true},
        {src + L"\\sub\\deeper", false},
        {src + L"\\new\\copy", false},
        {src, true},  // the target would be src\src
        {src + L"\\.\\emptysub", true},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(CopyPath(src, c.dst, c.intoFolder)) << ::testing::PrintToString(c.dst);
        EXPECT_EQ(Snapshot(src), sourceTree) << ::testing::PrintToString(c.dst);
    }
}

TEST_F(FileSystem, CopyPathIntoItsOwnSubtreeUnderAnotherNameIsRefused) {
    const std::wstring src = MakeSourceTree(L"src");
    const std::wstring otherSrc = StorageTestSupport::OtherNameOf(src);
    if (otherSrc.empty()) {
        GTEST_SKIP() << "a second name for a folder is Wine's Z: drive, which is not there";
    }
    EXPECT_FALSE(CopyPath(src, otherSrc + L"\\sub", true));
    EXPECT_EQ(Snapshot(src), sourceTree);
}

TEST_F(FileSystem, CopyPathIntoAFileReportsTheFailedTargetFolder) {
    const std::wstring src = MakeSourceTree(L"src");
    WriteFileText(scratch / L"blocker", "not a folder");
    EXPECT_FALSE(CopyPath(src, scratch / L"blocker", false));
    EXPECT_EQ(ReadFileText(scratch / L"blocker"), "not a folder");
}

TEST_F(FileSystem, MovePathOverAFolderTreeReplacesTheWholeTree) {
    const std::wstring a = MakeSourceTree(L"a");
    const std::wstring b = scratch / L"b";
    MakeFolder(b);
    WriteFileText(b + L"\\old.txt", "old");
    MakeFolder(b + L"\\oldsub");
    WriteFileText(b + L"\\oldsub\\x.txt", "x");
    ASSERT_TRUE(MovePath(a, b, true));
    EXPECT_EQ(Snapshot(b), sourceTree);
    EXPECT_FALSE(Exists(a));
}

TEST_F(FileSystem, MovePathOntoItselfDoesNothing) {
    WriteFileText(scratch / L"f.txt", "f");
    EXPECT_TRUE(MovePath(scratch / L"f.txt", scratch / L"F.TXT", true));
    EXPECT_TRUE(MovePath(scratch / L"f.txt", scratch / L"f.txt", false));
    EXPECT_EQ(ReadFileText(scratch / L"f.txt"), "f");
}

TEST_F(FileSystem, MovePathWithoutReplaceKeepsAnExistingTarget) {
    WriteFileText(scratch / L"src.txt", "src");
    WriteFileText(scratch / L"dst.txt", "dst");
    EXPECT_FALSE(MovePath(scratch / L"src.txt", scratch / L"dst.txt", false));
    EXPECT_EQ(ReadFileText(scratch / L"dst.txt"), "dst");
    EXPECT_EQ(ReadFileText(scratch / L"src.txt"), "src");
    EXPECT_TRUE(MovePath(scratch / L"src.txt", scratch / L"new\\place.txt", false)) << "missing parents are made";
    EXPECT_EQ(ReadFileText(scratch / L"new\\place.txt"), "src");
}

TEST_F(FileSystem, ReplacingAFileThatCannotBeMovedKeepsTheOldFile) {
    const std::wstring src = scratch / L"src.txt";
    const std::wstring dst = scratch / L"dst.txt";
    WriteFileText(src, "new");
    WriteFileText(dst, "old");
    {
        // Open without delete sharing, so that the source cannot be renamed away.
        UniqueFile locked(CreateFileW(src.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(locked);
        EXPECT_FALSE(MovePath(src, dst, true));
        EXPECT_EQ(ReadFileText(dst), "old") << "the destination was not deleted before the move";
    }
    EXPECT_FALSE(MovePath(scratch / L"missing.txt", dst, true));
    EXPECT_EQ(ReadFileText(dst), "old");
    ASSERT_TRUE(MovePath(src, dst, true));
    EXPECT_EQ(ReadFileText(dst), "new");
    EXPECT_FALSE(Exists(src));
}

TEST_F(FileSystem, ReplacingAReadOnlyFileStillWorks) {
    WriteFileText(scratch / L"src.txt", "new");
    WriteFileText(scratch / L"dst.txt", "old");
    SetReadOnly(scratch / L"dst.txt");
    ASSERT_TRUE(MovePath(scratch / L"src.txt", scratch / L"dst.txt", true));
    EXPECT_EQ(ReadFileText(scratch / L"dst.txt"), "new");
}

TEST_F(FileSystem, ReplacingWithAMissingSourceLeavesTheDestinationTree) {
    const std::wstring dst = MakeSourceTree(L"dst");
    EXPECT_FALSE(MovePath(scratch / L"missing", dst, true));
    EXPECT_EQ(Snapshot(dst), sourceTree);
    WriteFileText(scratch / L"file.txt", "keep");
    EXPECT_FALSE(MovePath(scratch / L"missing", scratch / L"file.txt", true));
    EXPECT_EQ(ReadFileText(scratch / L"file.txt"), "keep");
}

TEST_F(FileSystem, ReplacingAnAncestorOfTheSourceIsRefusedAndTouchesNothing) {
    const std::wstring top = scratch / L"top";
    const std::pair<std::wstring, std::wstring> cases[] = {
        {top + L"\\sub", top},                       // onto its parent
        {top + L"\\sub\\deeper", top},             // onto its grandparent
        {top + L"\\sub\\deeper\\c.txt", top + L"\\sub"},  // a file onto a folder above it
        {top + L"\\sub", top + L"\\.\\"},           // the parent under another spelling
    };
    for (const auto& [src, dst] : cases) {
        ASSERT_EQ(MakeSourceTree(L"top"), top);
        EXPECT_FALSE(MovePath(src, dst, true))
            << ::testing::PrintToString(src) << " onto " << ::testing::PrintToString(dst);
        EXPECT_EQ(Snapshot(top), sourceTree) << ::testing::PrintToString(src);
    }
}

TEST_F(FileSystem, ReplacingAnAncestorUnderAnotherNameIsRefused) {
    const std::wstring top = MakeSourceTree(L"top");
    const std::wstring otherTop = StorageTestSupport::OtherNameOf(top);
    if (otherTop.empty()) {
        GTEST_SKIP() << "a second name for a folder is Wine's Z: drive, which is not there";
    }
    ASSERT_TRUE(Exists(otherTop));
    EXPECT_FALSE(MovePath(top + L"\\sub\\deeper", otherTop, true));
    EXPECT_EQ(Snapshot(top), sourceTree);
}

TEST_F(FileSystem, ReplacingAPathWithItselfUnderAnotherNameDoesNothing) {
    const std::wstring tree = MakeSourceTree(L"tree");
    const std::wstring otherTree = StorageTestSupport::OtherNameOf(tree);
    if (otherTree.empty()) {
        GTEST_SKIP() << "a second name for a folder is Wine's Z: drive, which is not there";
    }
    ASSERT_NE(SamePath(tree, otherTree), 0) << "the names differ as text";
    EXPECT_TRUE(MovePath(tree, otherTree, true));
    EXPECT_TRUE(MovePath(otherTree, tree, true));
    EXPECT_EQ(Snapshot(tree), sourceTree);
    EXPECT_TRUE(MovePath(tree + L"\\a.txt", otherTree + L"\\a.txt", true));
    EXPECT_EQ(ReadFileText(tree + L"\\a.txt"), "a");
}

TEST_F(FileSystem, MovingAFileOverAFolderTreeDeletesTheTreeFirst) {
    WriteFileText(scratch / L"src.txt", "file");
    const std::wstring tree = MakeSourceTree(L"tree");
    ASSERT_TRUE(MovePath(scratch / L"src.txt", tree, true));
    EXPECT_FALSE(IsFolder(tree));
    EXPECT_EQ(ReadFileText(tree), "file");
}

TEST_F(FileSystem, DeletePathCountsEveryRemovedItemAndTheFolderItself) {
    const std::wstring tree = MakeSourceTree(L"tree");
    EXPECT_EQ(DeletePath(tree, true, nullptr, nullptr), 3u + 3u + 1u);
    EXPECT_FALSE(Exists(tree));
}

TEST_F(FileSystem, DeletePathWithAnIncludePatternRemovesMatchesAndFoldersLeftEmpty) {
    const std::wstring top = scratch / L"top";
    MakeFolder(top);
    WriteFileText(top + L"\\keep.txt", "k");
    WriteFileText(top + L"\\x.tmp", "x");
    MakeFolder(top + L"\\onlytmp");
    WriteFileText(top + L"\\onlytmp\\y.TMP", "y");
    MakeFolder(top + L"\\mixed");
    WriteFileText(top + L"\\mixed\\z.tmp", "z");
    WriteFileText(top + L"\\mixed\\keep2.txt", "k2");
    EXPECT_EQ(DeletePath(top, true, L"*.tmp", nullptr), 3u + 1u);
    EXPECT_EQ(Snapshot(top), (std::map<std::wstring, std::string>{
                                 {L"keep.txt", "k"}, {L"mixed", "<folder>"}, {L"mixed\\keep2.txt", "k2"}}));

    EXPECT_EQ(DeletePath(top, true, nullptr, L"keep*"), 0u) << "only excluded files are left, so nothing goes";
    EXPECT_EQ(DeletePath(top, true, nullptr, L"*.txt;mixed"), 0u);
    EXPECT_EQ(DeletePath(top, true, L"keep2.txt", nullptr), 1u + 1u) << "the file and the folder it leaves empty";
    EXPECT_EQ(Snapshot(top), (std::map<std::wstring, std::string>{{L"keep.txt", "k"}}));
}

TEST_F(FileSystem, DeletePathRemovesReadOnlyFiles) {
    const std::wstring tree = MakeSourceTree(L"tree");
    SetReadOnly(tree + L"\\sub\\b.txt");
    SetReadOnly(tree + L"\\a.txt");
    EXPECT_EQ(DeletePath(tree, true, nullptr, nullptr), 7u);
    EXPECT_FALSE(Exists(tree));

    WriteFileText(scratch / L"single.txt", "s");
    SetReadOnly(scratch / L"single.txt");
    EXPECT_TRUE(DeleteOneFile(scratch / L"single.txt"));
    EXPECT_FALSE(Exists(scratch / L"single.txt"));
}

TEST_F(FileSystem, DeletePathWithoutRecursionRemovesOnlyAnEmptyFolder) {
    const std::wstring tree = MakeSourceTree(L"tree");
    EXPECT_EQ(DeletePath(tree, false, nullptr, nullptr), 0u);
    EXPECT_EQ(Snapshot(tree), sourceTree);
    EXPECT_EQ(DeletePath(tree + L"\\emptysub", false, nullptr, nullptr), 1u);
    EXPECT_EQ(DeletePath(tree + L"\\a.txt", false, nullptr, nullptr), 1u);
    EXPECT_EQ(DeletePath(tree + L"\\missing", true, nullptr, nullptr), 0u);
    EXPECT_THROW(static_cast<void>(DeletePath(tree, true, L"(", nullptr)), std::regex_error);
    EXPECT_TRUE(Exists(tree + L"\\sub\\b.txt"));
}

class LinkFolders : public FileSystem {
protected:
    void SetUp() override {
        MakeFolder(target);
        WriteFileText(target + L"\\precious.txt", "keep me");
        MakeFolder(target + L"\\inner");
        WriteFileText(target + L"\\inner\\also.txt", "keep me too");
    }

    // A folder link made from the Linux side; skipped where that is not possible.
    bool MakeLink(const std::wstring& link) { return StorageTestSupport::MakeLinuxFolderLink(target, link); }

    std::map<std::wstring, std::string> TargetContent() const {
        return {{L"precious.txt", "keep me"}, {L"inner", "<folder>"}, {L"inner\\also.txt", "keep me too"}};
    }

    const std::wstring target = scratch / L"target";
};

#define ZUL_MAKE_LINK_OR_SKIP(link)                                                                \
    if (!MakeLink(link)) {                                                                         \
        GTEST_SKIP() << "no folder link can be made here (links are made with Z:\\bin\\ln under Wine)"; \
    }

constexpr const char* kWineRemovesNoLink =
    "Wine's RemoveDirectoryW follows a Linux symbolic link instead of removing it: it answers 145 "
    "(not empty) for a link to a folder with content, so the link itself stays";

TEST_F(LinkFolders, DeletingALinkFolderNeverTouchesItsTarget) {
    const std::wstring link = scratch / L"link";
    ZUL_MAKE_LINK_OR_SKIP(link);
    ASSERT_TRUE(IsLinkFolder(link));
    static_cast<void>(DeletePath(link, true, nullptr, nullptr));  // only the target matters here
    EXPECT_EQ(Snapshot(target), TargetContent());
}

TEST_F(LinkFolders, DeletingALinkFolderRemovesTheLink) {
    const std::wstring link = scratch / L"link";
    ZUL_MAKE_LINK_OR_SKIP(link);
    const std::uint32_t removed = DeletePath(link, true, nullptr, nullptr);
    if (Exists(link) && TestSupport::RunningUnderWine()) {
        GTEST_SKIP() << kWineRemovesNoLink;
    }
    EXPECT_EQ(removed, 1u);
    EXPECT_FALSE(Exists(link));
    EXPECT_EQ(Snapshot(target), TargetContent());
}

TEST_F(LinkFolders, LinkInsideADeletedTreeIsNotEntered) {
    const std::wstring tree = MakeSourceTree(L"tree");
    ZUL_MAKE_LINK_OR_SKIP(tree + L"\\sub\\link");
    const std::uint32_t removed = DeletePath(tree, true, nullptr, nullptr);
    EXPECT_EQ(Snapshot(target), TargetContent());
    if (Exists(tree) && TestSupport::RunningUnderWine()) {
        EXPECT_EQ(removed, 3u + 2u) << "files, emptysub and deeper; sub and the top keep the link";
        EXPECT_TRUE(IsLinkFolder(tree + L"\\sub\\link"));
        GTEST_SKIP() << kWineRemovesNoLink;
    }
    EXPECT_EQ(removed, 3u + 3u + 1u + 1u);
    EXPECT_FALSE(Exists(tree));
}

TEST_F(LinkFolders, UnselectedLinkStaysAndKeepsItsFolder) {
    const std::wstring tree = MakeSourceTree(L"tree");
    ZUL_MAKE_LINK_OR_SKIP(tree + L"\\sub\\link");
    EXPECT_EQ(DeletePath(tree, true, L"*.txt", nullptr), 3u + 2u) << "the files, then deeper and emptysub";
    EXPECT_TRUE(IsLinkFolder(tree + L"\\sub\\link"));
    EXPECT_EQ(Snapshot(target), TargetContent());
}

TEST_F(FileSystem, DeletingATreeDeeperThanTheClassicLimitNeverTouchesTheCurrentFolder) {
    const std::wstring bystander = scratch / L"bystander";
    MakeFolder(bystander);
    WriteFileText(bystander + L"\\keep.txt", "keep");
    std::wstring deep = scratch / L"deep";
    MakeFolder(deep);
    const std::wstring top = deep;
    while (deep.size() < MAX_PATH + 40) {
        deep += L"\\" + std::wstring(40, L'd');
        MakeFolder(deep);
    }
    if (!Exists(deep)) {
        GTEST_SKIP() << "folders beyond MAX_PATH cannot be made here";
    }
    WriteFileText(deep + L"\\keep.txt", "deep");
    ASSERT_TRUE(SetCurrentDirectoryW(bystander.c_str()));
    static_cast<void>(DeletePath(top, true, nullptr, nullptr));  // only the bystander matters here
    ASSERT_TRUE(SetCurrentDirectoryW(scratch.Path().c_str()));
    EXPECT_EQ(ReadFileText(bystander + L"\\keep.txt"), "keep");
}

TEST_F(FileSystem, DeleteTreeRemovesOnlyFolders) {
    const std::wstring tree = MakeSourceTree(L"tree");
    EXPECT_FALSE(DeleteTree(tree + L"\\a.txt"));
    EXPECT_TRUE(Exists(tree + L"\\a.txt"));
    EXPECT_TRUE(DeleteTree(tree));
    EXPECT_FALSE(Exists(tree));
    EXPECT_FALSE(DeleteTree(tree));
}

TEST_F(FileSystem, RemoveFolderRemovesOnlyEmptyFolders) {
    const std::wstring tree = MakeSourceTree(L"tree");
    EXPECT_FALSE(RemoveFolder(tree));
    EXPECT_FALSE(RemoveFolderOnly(tree));
    EXPECT_TRUE(RemoveFolder(tree + L"\\emptysub"));
    EXPECT_FALSE(Exists(tree + L"\\emptysub"));
    EXPECT_FALSE(RemoveFolderOnly(tree + L"\\sub\\deeper"));
    ASSERT_TRUE(DeleteOneFile(tree + L"\\sub\\deeper\\c.txt"));
    EXPECT_TRUE(RemoveFolderOnly(tree + L"\\sub\\deeper"));
}

TEST_F(FileSystem, CanWriteProbesTheNearestExistingFolderAndLeavesNothing) {
    WriteFileText(scratch / L"file.txt", "f");
    EXPECT_TRUE(CanWrite(scratch.Path()));
    EXPECT_TRUE(CanWrite(scratch / L"file.txt"));
    EXPECT_TRUE(CanWrite(scratch / L"not\\yet\\there"));
    EXPECT_FALSE(Exists(scratch / L"not")) << "probing a missing path creates nothing";
    EXPECT_EQ(Snapshot(scratch.Path()), (std::map<std::wstring, std::string>{{L"file.txt", "f"}}))
        << "no probe file is left";
}

TEST_F(FileSystem, TheWriteProbeNeverWritesWhereALinkAtItsNamePoints) {
    // The probe's first name in this thread, where a dangling link shows as nothing to a name check.
    const std::wstring probe = scratch / (L"canWrite" + std::to_wstring(GetCurrentProcessId()) + L"." +
                                          std::to_wstring(GetCurrentThreadId()));
    const std::wstring elsewhere = scratch / L"elsewhere";
    MakeFolder(elsewhere);
    if (!StorageTestSupport::MakeLinuxFileLink(elsewhere + L"\\victim.txt", probe)) {
        GTEST_SKIP() << "no file link can be made here (links are made with Z:\\bin\\ln under Wine)";
    }
    // A write through the link would show there even if the probe's delete took the file away again.
    const UniqueFindChange change(
        FindFirstChangeNotificationW(elsewhere.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE));
    ASSERT_TRUE(change);

    const bool writable = CanWrite(scratch.Path());

    EXPECT_EQ(WaitForSingleObject(change.get(), 500), static_cast<DWORD>(WAIT_TIMEOUT))
        << "a file was made or changed where the link points";
    EXPECT_FALSE(Exists(elsewhere + L"\\victim.txt"));
    if (TestSupport::RunningUnderWine()) {
        EXPECT_FALSE(writable) << "the link stays in the probe's way";
        GTEST_SKIP() << "Wine shows a dangling Linux symbolic link to no call and cannot remove it, so the probe "
                        "cannot take its name: the folder counts as not writable here, where Windows removes the "
                        "link (or skips its name)";
    }
    EXPECT_TRUE(writable);
}

TEST_F(FileSystem, CanWriteAnswersFalseForMissingDrivesAndEmptyPaths) {
    EXPECT_FALSE(CanWrite(L""));
    for (wchar_t letter = L'Q'; letter <= L'Y'; ++letter) {
        const std::wstring root{letter, L':', L'\\'};
        if (Exists(root)) {
            continue;
        }
        EXPECT_FALSE(CanWrite(root));
        EXPECT_FALSE(CanWrite(root + L"a\\b\\c"));
        break;
    }
}

TEST_F(FileSystem, CanWriteOnAnExistingDriveRootProbesTheRoot) {
    EXPECT_TRUE(CanWrite(L"C:\\"));
    if (!TestSupport::RunningUnderWine()) {
        GTEST_SKIP() << "the unwritable folder below is Linux's /proc, seen as Z:\\proc under Wine";
    }
    EXPECT_FALSE(CanWrite(L"Z:\\proc"));
    EXPECT_FALSE(CanWrite(L"Z:\\proc\\missing\\folder"));
}

class DotNames : public FileSystem {
protected:
    const DotNameTree tree{scratch.Path()};
};

TEST_F(DotNames, DeletePathRemovesTheTreeAndNothingBesideIt) {
    EXPECT_EQ(DeletePath(tree.root, true, nullptr, nullptr), 5u + 1u);
    EXPECT_FALSE(Exists(tree.root));
    EXPECT_TRUE(tree.VictimsIntact());
    EXPECT_EQ(Snapshot(tree.top), (std::map<std::wstring, std::string>{}));
}

TEST_F(DotNames, DeletePathWithAPatternRemovesOnlyMatchingNamesInTheTree) {
    EXPECT_EQ(DeletePath(tree.root, true, L"..*", nullptr), 2u);
    EXPECT_TRUE(tree.VictimsIntact());
    EXPECT_EQ(Snapshot(tree.root), (std::map<std::wstring, std::string>{
                                       {L"plain.txt", "22"}, {L"..x", "<folder>"}, {L"..x\\y.txt", "4444"}}));
}

TEST_F(DotNames, CopyPathCopiesEveryEntryOfTheTree) {
    ASSERT_TRUE(CopyPath(tree.root, scratch / L"dst", true));
    EXPECT_EQ(Snapshot(scratch / L"dst\\a"), DotNameTree::Content());
    EXPECT_EQ(Snapshot(tree.root), DotNameTree::Content()) << "the source is left as it was";
    EXPECT_TRUE(tree.VictimsIntact());

    ASSERT_TRUE(CopyPath(tree.root + L"\\..x", scratch / L"dst2", true)) << "a folder whose own name begins with ..";
    EXPECT_EQ(Snapshot(scratch / L"dst2"), (std::map<std::wstring, std::string>{
                                               {L"..x", "<folder>"}, {L"..x\\..cfg", "333"}, {L"..x\\y.txt", "4444"}}));
    EXPECT_TRUE(tree.VictimsIntact());
}

TEST_F(DotNames, MovePathReplacesTheTreeAndNothingBesideIt) {
    const std::wstring src = MakeSourceTree(L"src");
    ASSERT_TRUE(MovePath(src, tree.root, true));
    EXPECT_EQ(Snapshot(tree.root), sourceTree);
    EXPECT_TRUE(tree.VictimsIntact());
}

TEST_F(DotNames, MovePathCarriesTheTreeOverAnotherSuchTree) {
    MakeFolder(scratch / L"other");
    const DotNameTree other{scratch / L"other"};
    WriteFileText(other.root + L"\\..x\\y.txt", "replaced");
    ASSERT_TRUE(MovePath(tree.root, other.root, true));
    EXPECT_EQ(Snapshot(other.root), DotNameTree::Content());
    EXPECT_FALSE(Exists(tree.root));
    EXPECT_TRUE(tree.VictimsIntact());
    EXPECT_TRUE(other.VictimsIntact());
}

TEST_F(FileSystem, DefaultAccessIsAppliedToEveryPathMadeCopiedOrMoved) {
    WriteFileText(scratch / L"src.txt", "s");
    EXPECT_TRUE(EnsureDirectory(scratch / L"plain"));
    EXPECT_EQ(GetFileAttributesW((scratch / L"plain").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u)
        << "the initial default changes nothing";

    ASSERT_EQ(SetDefaultAccessRights(FILE_ATTRIBUTE_HIDDEN), static_cast<std::uint32_t>(FILE_ATTRIBUTE_HIDDEN));
    const auto hidden = [](const std::wstring& path) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    };
    EXPECT_TRUE(EnsureDirectory(scratch / L"made"));
    EXPECT_TRUE(CopyOneFile(scratch / L"src.txt", scratch / L"copy.txt"));
    EXPECT_TRUE(MovePath(scratch / L"copy.txt", scratch / L"moved.txt", false));
    EXPECT_TRUE(WriteFileBytes(scratch / L"written.txt", "w", 1, 0, L"", nullptr));
    SetDefaultAccessRights(kNoAccessChange);

    EXPECT_TRUE(hidden(scratch / L"made"));
    EXPECT_TRUE(hidden(scratch / L"moved.txt"));
    EXPECT_TRUE(hidden(scratch / L"written.txt"));
    EXPECT_FALSE(hidden(scratch / L"src.txt"));
}

}  // namespace
