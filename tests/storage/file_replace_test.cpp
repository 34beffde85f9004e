#include "storage/file_replace.h"

#include <gtest/gtest.h>

#include "storage/access_rights.h"
#include "storage_test_support.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
using StorageTestSupport::ScratchFolder;
using TestSupport::Exists;
using TestSupport::ReadFileText;
using TestSupport::WriteFileText;

class FileReplace : public ::testing::Test {
protected:
    ScratchFolder scratch;
    const std::wstring src = scratch / L"src.txt";
    const std::wstring dst = scratch / L"dst.txt";
};

TEST_F(FileReplace, PutsTheSourceInThePlaceOfAnExistingOrMissingFile) {
    WriteFileText(src, "new");
    WriteFileText(dst, "old");
    ASSERT_TRUE(ReplaceFileInOneStep(src, dst));
    EXPECT_EQ(ReadFileText(dst), "new");
    EXPECT_FALSE(Exists(src));

    WriteFileText(src, "first");
    ASSERT_TRUE(ReplaceFileInOneStep(src, scratch / L"fresh.txt"));
    EXPECT_EQ(ReadFileText(scratch / L"fresh.txt"), "first");
}

TEST_F(FileReplace, ReadOnlyDestinationIsReplacedToo) {
    WriteFileText(src, "new");
    WriteFileText(dst, "old");
    SetFileAttributesW(dst.c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(ReplaceFileInOneStep(src, dst));
    EXPECT_EQ(ReadFileText(dst), "new");
}

TEST_F(FileReplace, FailureKeepsTheOldDestination) {
    WriteFileText(src, "new");
    WriteFileText(dst, "old");
    {
        // Without delete sharing the source cannot be renamed away.
        StorageTestSupport::UniqueFile locked(
            CreateFileW(src.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(locked);
        EXPECT_FALSE(ReplaceFileInOneStep(src, dst));
    }
    EXPECT_EQ(ReadFileText(dst), "old");
    EXPECT_FALSE(ReplaceFileInOneStep(scratch / L"missing.txt", dst));
    EXPECT_EQ(ReadFileText(dst), "old");
    EXPECT_EQ(ReadFileText(src), "new");
}

TEST_F(FileReplace, ReplacedFileGetsTheDefaultAccess) {
    WriteFileText(src, "new");
    ASSERT_EQ(SetDefaultAccessRights(FILE_ATTRIBUTE_HIDDEN), static_cast<std::uint32_t>(FILE_ATTRIBUTE_HIDDEN));
    const bool replaced = ReplaceFileInOneStep(src, dst);
    SetDefaultAccessRights(kNoAccessChange);
    ASSERT_TRUE(replaced);
    EXPECT_NE(GetFileAttributesW(dst.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

}  // namespace
