#include "storage/path_queries.h"

#include <gtest/gtest.h>

#include "storage_test_support.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
using StorageTestSupport::ScratchFolder;
using TestSupport::Exists;
using TestSupport::WriteFileText;

class PathQueries : public ::testing::Test {
protected:
    ScratchFolder scratch;
};

TEST_F(PathQueries, ExistenceAndFolderTests) {
    WriteFileText(scratch / L"file", "x");
    EXPECT_TRUE(PathExists(scratch / L"file"));
    EXPECT_FALSE(IsFolder(scratch / L"file"));
    EXPECT_TRUE(IsFolder(scratch.Path()));
    EXPECT_FALSE(IsLinkFolder(scratch.Path()));
    EXPECT_FALSE(PathExists(scratch / L"missing"));
    EXPECT_FALSE(IsFolder(scratch / L"missing"));
    EXPECT_FALSE(IsLinkFolder(scratch / L"missing"));
}

TEST_F(PathQueries, EnsureDirectoryCreatesMissingParentsAndRefusesAFile) {
    EXPECT_TRUE(EnsureDirectory(scratch / L"a\\b\\c"));
    EXPECT_TRUE(IsFolder(scratch / L"a\\b\\c"));
    EXPECT_TRUE(EnsureDirectory(scratch / L"a\\b")) << "an existing folder";
    WriteFileText(scratch / L"file", "x");
    EXPECT_FALSE(EnsureDirectory(scratch / L"file"));
    EXPECT_FALSE(EnsureDirectory(L"relative\\folder"));
    EXPECT_FALSE(Exists(L"relative"));
}

TEST_F(PathQueries, IsSameFileComparesFileIdentityNotNames) {
    WriteFileText(scratch / L"a.txt", "same");
    WriteFileText(scratch / L"b.txt", "same");
    EXPECT_TRUE(IsSameFile(scratch / L"a.txt", scratch / L"A.TXT"));
    EXPECT_TRUE(IsSameFile(scratch.Path(), scratch / L"."));
    EXPECT_FALSE(IsSameFile(scratch / L"a.txt", scratch / L"b.txt")) << "equal content is not identity";
    EXPECT_FALSE(IsSameFile(scratch / L"a.txt", scratch / L"missing"));
    EXPECT_FALSE(IsSameFile(scratch / L"missing", scratch / L"missing"));

    const std::wstring otherName = StorageTestSupport::OtherNameOf(scratch / L"a.txt");
    if (otherName.empty()) {
        GTEST_SKIP() << "a second name for a file is Wine's Z: drive, which is not there";
    }
    EXPECT_TRUE(IsSameFile(scratch / L"a.txt", otherName));
    EXPECT_TRUE(IsSameFile(scratch.Path(), StorageTestSupport::OtherNameOf(scratch.Path())));
    EXPECT_FALSE(IsSameFile(scratch / L"b.txt", otherName));
}

}  // namespace
