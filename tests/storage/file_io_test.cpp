#include "storage/file_io.h"

#include <gtest/gtest.h>

#include "storage_test_support.h"
#include "support/file_race.h"

#include <chrono>
#include <cstdio>

namespace {

using namespace Quellon::ZULDesktopSDK;
using StorageTestSupport::ScratchFolder;
using TestSupport::Exists;
using TestSupport::ReadFileText;
using TestSupport::WriteFileText;

std::string AsText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class FileIo : public ::testing::Test {
protected:
    ScratchFolder scratch;
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNO";  // 25 bytes
};

TEST_F(FileIo, ReadFileBytesReadsTheRangeAskedFor) {
    const std::wstring path = scratch / L"alphabet.txt";
    WriteFileText(path, alphabet);
    struct {
        std::int64_t offset;
        std::int64_t count;
        const char* expected;
    } const cases[] = {
        {10, -1, "ABCDEFGHIJKLMNO"}, {0, -1, "0123456789ABCDEFGHIJKLMNO"}, {0, 5, "01234"}, {20, 100, "KLMNO"},
        {30, 5, ""},                 {25, -1, ""},                         {0, 0, ""},     {-1, 5, "01234"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AsText(ReadFileBytes(path, c.offset, c.count, nullptr)), c.expected)
            << "offset " << c.offset << " count " << c.count;
    }
    EXPECT_TRUE(ReadFileBytes(scratch / L"missing", 0, -1, nullptr).empty());
    EXPECT_TRUE(ReadFileBytes(scratch.Path(), 0, -1, nullptr).empty()) << "a folder";
}

TEST_F(FileIo, CachedHandleReadsOnSequentiallyAndIsClosedWhenNothingIsLeft) {
    const std::wstring path = scratch / L"alphabet.txt";
    WriteFileText(path, alphabet);
    UniqueFile cache;
    EXPECT_EQ(AsText(ReadFileBytes(path, 0, 5, &cache)), "01234");
    ASSERT_TRUE(cache);
    EXPECT_EQ(AsText(ReadFileBytes(path, -1, 5, &cache)), "56789");
    EXPECT_EQ(AsText(ReadFileBytes(path, -1, 100, &cache)), "ABCDEFGHIJKLMNO");
    EXPECT_TRUE(cache) << "the read got data, so the handle stays";
    EXPECT_TRUE(ReadFileBytes(path, -1, 100, &cache).empty());
    EXPECT_FALSE(cache) << "a read that got nothing closes and clears the cache";

    EXPECT_EQ(AsText(ReadFileBytes(path, 20, 2, &cache)), "KL");
    ASSERT_TRUE(cache);
    EXPECT_TRUE(ReadFileBytes(path, -1, -1, &cache).empty());
    EXPECT_FALSE(cache) << "count < 0 with offset < 0 closes";
}

TEST_F(FileIo, SafeWriteGoesThroughTheSavingFileAndReplacesTheOldContent) {
    const std::wstring path = scratch / L"a.json";
    WriteFileText(path, "old content");
    const std::string data = "{\"new\": true}";
    ASSERT_TRUE(WriteFileBytes(path, data.data(), static_cast<std::int64_t>(data.size()), 0, L"", nullptr));
    EXPECT_EQ(ReadFileText(path), data);
    EXPECT_FALSE(Exists(path + L".saving"));

    ASSERT_TRUE(WriteFileBytes(path, "xy", 2, 0, L".tmp", nullptr));
    EXPECT_EQ(ReadFileText(path), "xy");
    EXPECT_FALSE(Exists(path + L".tmp"));

    ASSERT_TRUE(WriteFileBytes(path, nullptr, 0, 0, L"", nullptr));
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(ReadFileText(path), "") << "a count of 0 makes an empty file";
}

TEST_F(FileIo, FailedSafeWriteLeavesTheOldContentUntouched) {
    const std::wstring path = scratch / L"a.json";
    WriteFileText(path, "old content");

    // The temporary cannot be created: a folder has its name.
    TestSupport::MakeFolder(path + L".saving");
    EXPECT_FALSE(WriteFileBytes(path, "new", 3, 0, L"", nullptr));
    EXPECT_EQ(ReadFileText(path), "old content");
    ASSERT_TRUE(RemoveDirectoryW((path + L".saving").c_str()));

    // The write step itself fails: data is missing.
    EXPECT_FALSE(WriteFileBytes(path, nullptr, 3, 0, L"", nullptr));
    EXPECT_EQ(ReadFileText(path), "old content");
    EXPECT_FALSE(Exists(path + L".saving")) << "the temporary is deleted";

    // The replace fails: a reader holds the file without delete sharing.
    {
        const UniqueFile reader(
            CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(reader);
        EXPECT_FALSE(WriteFileBytes(path, "new", 3, 0, L"", nullptr));
    }
    EXPECT_EQ(ReadFileText(path), "old content");
    EXPECT_FALSE(Exists(path + L".saving")) << "the temporary is deleted";
}

TEST_F(FileIo, SafeWriteFailsAndLeavesAloneATemporaryThatAnotherWriterHolds) {
    const std::wstring path = scratch / L"a.json";
    WriteFileText(path, "old content");
    const std::string theirs = "their content";
    UniqueFile other;
    ASSERT_TRUE(WriteFileBytes(path, theirs.data(), static_cast<std::int64_t>(theirs.size()), 0, L"", &other));
    ASSERT_TRUE(other) << "the other writer is still writing";

    EXPECT_FALSE(WriteFileBytes(path, "mine", 4, 0, L"", nullptr));
    EXPECT_EQ(ReadFileText(path), "old content");

    ASSERT_TRUE(WriteFileBytes(path, nullptr, -1, -1, L"", &other));
    EXPECT_EQ(ReadFileText(path), theirs) << "the other write was neither truncated nor mixed with the failed one";
    EXPECT_FALSE(Exists(path + L".saving"));
}

TEST_F(FileIo, ReadersOfASafelyWrittenFileSeeTheOldOrANewContentWhole) {
    const std::wstring path = scratch / L"request.json";
    const std::string old = TestSupport::RaceContent("old", 64 * 1024);
    const std::string first = TestSupport::RaceContent("first", 256 * 1024);
    const std::string second = TestSupport::RaceContent("second", 256 * 1024);
    WriteFileText(path, old);
    const auto writer = [&path](const std::string& content) {
        return [&path, &content] {
            return WriteFileBytes(path, content.data(), static_cast<std::int64_t>(content.size()), 0, L"", nullptr);
        };
    };

    const TestSupport::FileRaceOutcome outcome =
        TestSupport::RaceOnFile(path, {writer(first), writer(second)}, 200, {old, first, second});

    EXPECT_EQ(outcome.torn, 0) << "of " << outcome.reads << " reads; the first torn: "
                               << (outcome.seen.empty() ? "" : outcome.seen.front());
    EXPECT_GT(outcome.writes[0], 0);
    EXPECT_GT(outcome.writes[1], 0);
    EXPECT_FALSE(Exists(path + L".saving"));
}

TEST_F(FileIo, SafeWriteOverAFolderLeavesTheFolderAndItsContent) {
    const std::wstring path = scratch / L"folder";
    TestSupport::MakeFolder(path);
    WriteFileText(path + L"\\keep.txt", "keep");
    EXPECT_FALSE(WriteFileBytes(path, "new", 3, 0, L"", nullptr)) << "a file cannot take a folder's place";
    EXPECT_EQ(ReadFileText(path + L"\\keep.txt"), "keep");
    EXPECT_FALSE(Exists(path + L".saving")) << "the temporary is deleted";
}

TEST_F(FileIo, WriteCreatesMissingParentFoldersAndWritesAtTheOffset) {
    const std::wstring path = scratch / L"x\\y\\z.bin";
    ASSERT_TRUE(WriteFileBytes(path, "abc", 3, 0, nullptr, nullptr));
    EXPECT_EQ(ReadFileText(path), "abc");
    ASSERT_TRUE(WriteFileBytes(path, "ZZ", 2, 2, nullptr, nullptr));
    EXPECT_EQ(ReadFileText(path), std::string("\0\0ZZ", 4)) << "the file is truncated, then written at the offset";
}

TEST_F(FileIo, CachedWriteKeepsTheHandleUntilFinishedAndThenMovesTheTemporary) {
    const std::wstring path = scratch / L"log.txt";
    WriteFileText(path, "old");
    UniqueFile cache;
    ASSERT_TRUE(WriteFileBytes(path, "ab", 2, 0, L"", &cache));
    ASSERT_TRUE(cache);
    ASSERT_TRUE(WriteFileBytes(path, "cd", 2, -1, L"", &cache));
    EXPECT_EQ(ReadFileText(path), "old") << "nothing is in place before the finish";
    EXPECT_EQ(ReadFileText(path + L".saving"), "abcd");
    ASSERT_TRUE(WriteFileBytes(path, nullptr, -1, -1, L"", &cache));
    EXPECT_FALSE(cache);
    EXPECT_EQ(ReadFileText(path), "abcd");
    EXPECT_FALSE(Exists(path + L".saving"));
}

TEST_F(FileIo, ReadsAFileOfMoreThanFourGibibytesWhole) {
    // A sparse file, so that the test costs memory and time but hardly any disk.
    const std::wstring path = scratch / L"big.bin";
    const std::int64_t size = (std::int64_t{1} << 32) + 16;
    {
        UniqueFile file = OpenFileHandle(path, "w");
        ASSERT_TRUE(file);
        LARGE_INTEGER end;
        end.QuadPart = size - 5;
        ASSERT_TRUE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.get(), "tail!", 5, &written, nullptr));
    }
    const auto started = std::chrono::steady_clock::now();
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path, 0, -1, nullptr);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("read %lld bytes in %.1f s\n", static_cast<long long>(bytes.size()), seconds);
    ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), size);
    EXPECT_EQ(std::string(bytes.end() - 5, bytes.end()), "tail!");
    EXPECT_EQ(bytes[0], 0);
}

TEST_F(FileIo, ReadTextFileConvertsByTheMarkAndHonoursTheLimit) {
    const std::wstring path = scratch / L"text.txt";
    WriteFileText(path, std::string("\xFE\xFF\x00\x48\x04\x14\x00\x21", 8));
    EXPECT_EQ(ReadTextFile(path, -1), "H\xD0\x94!");
    WriteFileText(path, "abcdef");
    EXPECT_EQ(ReadTextFile(path, 3), "abc");
    WriteFileText(path, "");
    EXPECT_EQ(ReadTextFile(path, -1), "");
    EXPECT_EQ(ReadTextFile(scratch / L"missing.txt", -1), "");
}

}  // namespace
