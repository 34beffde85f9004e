#include "storage/internal/leftover_files.h"

#include <gtest/gtest.h>

#include "storage_test_support.h"

#include <string>

namespace {

using StorageTestSupport::ScratchFolder;
using StorageTestSupport::UniqueFile;
using TestSupport::Exists;
using TestSupport::MakeFolder;
using TestSupport::ReadFileText;
using TestSupport::WriteFileText;

namespace Storage = Quellon::ZULDesktopSDK;

constexpr const char* kNoFileLinks = "no file link can be made here (links are made with Z:\\bin\\ln under Wine)";
constexpr const char* kWineFollowsFileLinks =
    "Wine shows a Linux file symbolic link as the file it points to (no reparse point, the target's identity "
    "and final path, with FILE_FLAG_OPEN_REPARSE_POINT too) and deletes the target through every call that "
    "deletes the link, so a link cannot be removed as a link here: it is left alone";

// Opens path as a writer of a temporary does: write access, no write sharing.
UniqueFile OpenAsWriter(const std::wstring& path) {
    return UniqueFile(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
}

class LeftoverFiles : public ::testing::Test {
protected:
    ScratchFolder scratch;
    const std::wstring leftover = scratch / L"a.json.saving";
    const std::wstring victim = scratch / L"victim.txt";  // another file, which keeps what it holds
};

struct RemovedCase {
    const char* what;
    DWORD attributes;
};

TEST_F(LeftoverFiles, AFileThatNoWriterHoldsIsRemovedAReadOnlyOneToo) {
    const RemovedCase cases[] = {
        {"a plain leftover", FILE_ATTRIBUTE_NORMAL},
        {"a read-only leftover", FILE_ATTRIBUTE_READONLY},
        {"a hidden, read-only leftover", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN},
    };
    for (const RemovedCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileText(leftover, std::string(100 * 1024, 'p'));
        ASSERT_TRUE(SetFileAttributesW(leftover.c_str(), c.attributes));
        EXPECT_TRUE(Storage::RemoveLeftoverFile(leftover));
        EXPECT_FALSE(Exists(leftover));
    }
    EXPECT_FALSE(Storage::RemoveLeftoverFile(leftover)) << "nothing there";
}

TEST_F(LeftoverFiles, AHardLinksNameGoesAndTheFileKeepsItsContentUnderItsOtherName) {
    WriteFileText(victim, "victim!");
    ASSERT_TRUE(StorageTestSupport::MakeHardLink(victim, leftover));

    EXPECT_TRUE(Storage::RemoveLeftoverFile(leftover));

    EXPECT_FALSE(Exists(leftover));
    EXPECT_EQ(ReadFileText(victim), "victim!");
}

TEST_F(LeftoverFiles, AFileAWriterHoldsOpenAndAFolderAreLeftAlone) {
    WriteFileText(leftover, "being written");
    {
        const UniqueFile writer = OpenAsWriter(leftover);
        ASSERT_TRUE(writer);
        EXPECT_FALSE(Storage::RemoveLeftoverFile(leftover));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    EXPECT_EQ(ReadFileText(leftover), "being written");
    EXPECT_TRUE(Storage::RemoveLeftoverFile(leftover)) << "once the writer has let go";

    const std::wstring folder = scratch / L"folder.saving";
    MakeFolder(folder);
    WriteFileText(folder + L"\\inside.txt", "kept");
    EXPECT_FALSE(Storage::RemoveLeftoverFile(folder));
    EXPECT_EQ(ReadFileText(folder + L"\\inside.txt"), "kept");
    const std::wstring emptyFolder = scratch / L"empty.saving";
    MakeFolder(emptyFolder);
    EXPECT_FALSE(Storage::RemoveLeftoverFile(emptyFolder));
    EXPECT_TRUE(TestSupport::IsFolderPath(emptyFolder));
}

TEST_F(LeftoverFiles, ASymbolicLinksTargetIsNeverRemoved) {
    WriteFileText(victim, "victim!");
    if (!StorageTestSupport::MakeLinuxFileLink(victim, leftover)) {
        GTEST_SKIP() << kNoFileLinks;
    }

    const bool removed = Storage::RemoveLeftoverFile(leftover);

    EXPECT_EQ(ReadFileText(victim), "victim!");
    if (TestSupport::RunningUnderWine()) {
        EXPECT_FALSE(removed);
        EXPECT_TRUE(Exists(leftover));
        GTEST_SKIP() << kWineFollowsFileLinks;
    }
    EXPECT_TRUE(removed) << "the link itself";
    EXPECT_FALSE(Exists(leftover));
}

// Opens path for reading its attributes, every sharing allowed; with the
// reparse flag a link opens as itself where the platform supports that.
UniqueFile OpenForAttributes(const std::wstring& path, DWORD flags) {
    return UniqueFile(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  flags, nullptr));
}

TEST_F(LeftoverFiles, AHandleIsTheNamedFileItselfWhateverLinksLieAboveTheName) {
    WriteFileText(leftover, "mine");
    const UniqueFile file = OpenForAttributes(leftover, 0);
    ASSERT_TRUE(file);
    EXPECT_TRUE(Storage::IsNamedFileItself(file.get(), leftover));
    EXPECT_TRUE(Storage::IsNamedFileItself(file.get(), scratch / L"A.JSON.SAVING")) << "letter case aside";
    EXPECT_FALSE(Storage::IsNamedFileItself(file.get(), scratch / L"other.saving"));
    EXPECT_FALSE(Storage::IsNamedFileItself(file.get(), L"a.json.saving")) << "a bare name has no folder";

    const std::wstring linkFolder = scratch / L"linked";
    if (!StorageTestSupport::MakeLinuxFolderLink(scratch.Path(), linkFolder)) {
        GTEST_SKIP() << "no folder link can be made here (links are made with Z:\\bin\\ln under Wine)";
    }
    const UniqueFile throughLink = OpenForAttributes(linkFolder + L"\\a.json.saving", 0);
    ASSERT_TRUE(throughLink);
    EXPECT_TRUE(Storage::IsNamedFileItself(throughLink.get(), linkFolder + L"\\a.json.saving"))
        << "a link folder above the name leads to the same folder";
}

TEST_F(LeftoverFiles, AHandleToTheFileALinkPointsToIsNotTheLinksNamedFile) {
    WriteFileText(victim, "victim!");
    if (!StorageTestSupport::MakeLinuxFileLink(victim, leftover)) {
        GTEST_SKIP() << kNoFileLinks;
    }
    const UniqueFile followed = OpenForAttributes(leftover, 0);  // without the reparse flag the open follows the link
    ASSERT_TRUE(followed);
    EXPECT_FALSE(Storage::IsNamedFileItself(followed.get(), leftover));
    EXPECT_TRUE(Storage::IsNamedFileItself(followed.get(), victim));
}

}  // namespace
