#include "storage/file_metadata.h"

#include <gtest/gtest.h>

#include "storage/file_handle.h"
#include "storage_test_support.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
using StorageTestSupport::ScratchFolder;
using TestSupport::WriteFileText;

class FileMetadata : public ::testing::Test {
protected:
    void SetUp() override { WriteFileText(file, "0123456789"); }
    DWORD Attributes() const { return GetFileAttributesW(file.c_str()) & ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE); }

    ScratchFolder scratch;
    const std::wstring file = scratch / L"file.txt";
};

TEST_F(FileMetadata, SetLastWriteTimeRoundTripsInBothUnits) {
    ASSERT_TRUE(SetFileTimeUnix(file, 10, 2));
    EXPECT_EQ(GetFileTimeRaw(file, 2), 116444736100000000ULL);
    EXPECT_EQ(GetFileTimeUnix(file, 2), 10u);
    std::uint64_t write = 0;
    ASSERT_TRUE(GetFileTimesUnix(file, nullptr, nullptr, &write));
    EXPECT_EQ(write, 10u);
    ASSERT_TRUE(SetFileTimeUnix(file, 1700000000, 1));
    EXPECT_EQ(GetFileTimeUnix(file, 1), 1700000000u);
}

TEST_F(FileMetadata, ZeroLeavesTheLastAccessTimeUnchanged) {
    ASSERT_TRUE(SetFileTimesUnix(file, 0, 1600000000, 1600000000));
    ASSERT_TRUE(SetFileTimesUnix(file, 0, 0, 1234567890));
    std::uint64_t access = 0;
    std::uint64_t write = 0;
    ASSERT_TRUE(GetFileTimesRaw(file, nullptr, &access, &write));
    EXPECT_EQ(access, UnixSecondsToFileTime(1600000000));
    EXPECT_EQ(write, UnixSecondsToFileTime(1234567890));
    EXPECT_FALSE(SetFileTimeUnix(file, 99, 3)) << "which is 0, 1 or 2 only";
    EXPECT_EQ(GetFileTimeUnix(file, 2), 1234567890u);
    EXPECT_EQ(GetFileTimeUnix(file, 1), 1600000000u);
}

TEST_F(FileMetadata, ZeroLeavesTheCreationTimeUnchanged) {
    const std::uint64_t creation = GetFileTimeRaw(file, 0);
    ASSERT_NE(creation, 0u);
    ASSERT_TRUE(SetFileTimesUnix(file, 0, 1600000000, 1234567890));
    const std::uint64_t creationAfter = GetFileTimeRaw(file, 0);
    if (creationAfter != creation && TestSupport::RunningUnderWine()) {
        GTEST_SKIP() << "Wine keeps no creation time: it reports the last-write time as the creation time, "
                        "so setting the last write changes it";
    }
    EXPECT_EQ(creationAfter, creation);
}

TEST_F(FileMetadata, AnyOtherWhichGivesTheCreationTime) {
    // Wine reports the last write as the creation time, so only the last access can differ there.
    ASSERT_TRUE(SetFileTimesUnix(file, 0, 1600000000, 0));
    const std::uint64_t creation = GetFileTimeUnix(file, 0);
    ASSERT_NE(creation, 0u);
    ASSERT_NE(creation, 1600000000u);
    for (int which : {3, 7, -1, 100}) {
        EXPECT_EQ(GetFileTimeUnix(file, which), creation) << which;
    }
}

TEST_F(FileMetadata, CreationTimeCanBeSet) {
    ASSERT_TRUE(SetFileTimeUnix(file, 1500000000, 0));
    if (GetFileTimeUnix(file, 0) != 1500000000u && TestSupport::RunningUnderWine()) {
        GTEST_SKIP() << "Wine keeps no creation time: it reports the last-write time as the creation time, "
                        "and setting the creation time changes nothing";
    }
    EXPECT_EQ(GetFileTimeUnix(file, 0), 1500000000u);
    EXPECT_EQ(GetFileTimeRaw(file, 0), UnixSecondsToFileTime(1500000000));
}

TEST_F(FileMetadata, UnreadableTimesAreReportedAndWriteNothing) {
    const std::wstring missing = scratch / L"missing";
    std::uint64_t untouched = 77;
    EXPECT_FALSE(GetFileTimesUnix(missing, &untouched, &untouched, &untouched));
    EXPECT_FALSE(GetFileTimesRaw(missing, &untouched, &untouched, &untouched));
    EXPECT_EQ(untouched, 77u);
    EXPECT_EQ(GetFileTimeUnix(missing, 2), 0u);
    EXPECT_EQ(GetFileTimeRaw(missing, 2), 0u);
    EXPECT_EQ(GetFileTimeRaw(file, 3), 0u);
    EXPECT_EQ(GetFileTimeRaw(file, -1), 0u);
    EXPECT_FALSE(SetFileTimesUnix(missing, 1, 1, 1));
}

TEST_F(FileMetadata, QueryAttributesAnswersNamesOrAHit) {
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(QueryAttributes(file, nullptr, nullptr, nullptr), AttributesToText(GetFileAttributesW(file.c_str())));
    EXPECT_EQ(QueryAttributes(file, "hidden", nullptr, nullptr), "1");
    EXPECT_EQ(QueryAttributes(file, "system", nullptr, nullptr), "0");
    EXPECT_EQ(QueryAttributes(file, "system,readonly", nullptr, nullptr), "1");
    EXPECT_EQ(QueryAttributes(scratch / L"missing", nullptr, nullptr, nullptr), "");
    EXPECT_EQ(QueryAttributes(scratch / L"missing", "hidden", nullptr, nullptr), "0")
        << "a path without attributes has none of them";
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileMetadata, QueryAttributesFillsTheFlagOnlyAfterTheFirstCountedCall) {
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN);
    std::string flag = "untouched";
    std::uint64_t counter = 0;
    EXPECT_EQ(QueryAttributes(file, "hidden", &flag, &counter), "1");
    EXPECT_EQ(flag, "untouched");
    EXPECT_EQ(counter, 1u);
    EXPECT_EQ(QueryAttributes(file, "system", &flag, &counter), "0");
    EXPECT_EQ(flag, "0");
    counter = 0x500000000ULL;  // only the low 32 bits count
    flag = "untouched";
    QueryAttributes(file, "hidden", &flag, &counter);
    EXPECT_EQ(flag, "untouched");
    EXPECT_EQ(QueryAttributes(file, "hidden", &flag, nullptr), "1");
    EXPECT_EQ(flag, "1") << "without a counter the flag is always filled";
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileMetadata, ChangeAttributesSetsAndClearsByName) {
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(ChangeAttributes(file, "nothing known", true), 2u);
    EXPECT_EQ(ChangeAttributes(file, nullptr, true), 2u);
    EXPECT_EQ(Attributes(), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(ChangeAttributes(file, "hidden", false), 2u) << "clearing what is not set";
    EXPECT_EQ(ChangeAttributes(file, "hidden", true), 0u);
    EXPECT_EQ(Attributes(), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(ChangeAttributes(file, "readonly", false), 0u);
    EXPECT_EQ(Attributes(), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(ChangeAttributes(file, "readonly,system", true), 0u);
    EXPECT_EQ(ChangeAttributes(file, "normal", true), 0u);
    EXPECT_EQ(Attributes() & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u)
        << "normal alone replaces the others";
    EXPECT_EQ(ChangeAttributes(scratch / L"missing", "hidden", true), static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileMetadata, HandlePositionsFollowTheMoveMethods) {
    EXPECT_EQ(TellHandle(nullptr), 0);
    EXPECT_EQ(SeekHandle(nullptr, 5, 0), 0);
    const UniqueFile handle = OpenFileHandle(file, "r");
    ASSERT_TRUE(handle);
    EXPECT_EQ(TellHandle(handle.get()), 0);
    EXPECT_EQ(SeekHandle(handle.get(), 4, 0), 4);
    EXPECT_EQ(TellHandle(handle.get()), 4);
    EXPECT_EQ(SeekHandle(handle.get(), -2, 2), 8);
    EXPECT_EQ(SeekHandle(handle.get(), 1, 1), 9);
    char byte = 0;
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(handle.get(), &byte, 1, &read, nullptr));
    EXPECT_EQ(byte, '9');
    EXPECT_EQ(TellHandle(handle.get()), 10);
}

}  // namespace
