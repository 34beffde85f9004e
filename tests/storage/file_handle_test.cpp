#include "storage/file_handle.h"

#include <gtest/gtest.h>

#include "storage_test_support.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
using StorageTestSupport::ScratchFolder;
using TestSupport::Exists;
using TestSupport::ReadFileText;
using TestSupport::WriteFileText;

class FileHandle : public ::testing::Test {
protected:
    ScratchFolder scratch;
};

TEST_F(FileHandle, OpenFileHandleWritesOnlyWhenTheModeAsksForIt) {
    const std::wstring path = scratch / L"f.txt";
    EXPECT_FALSE(OpenFileHandle(path, "rb")) << "reading needs an existing file";
    EXPECT_FALSE(OpenFileHandle(path, nullptr));
    EXPECT_TRUE(OpenFileHandle(path, "WB")) << "write mode creates it";
    EXPECT_TRUE(Exists(path));
    WriteFileText(path, "content");
    EXPECT_TRUE(OpenFileHandle(path, "r"));
    EXPECT_EQ(ReadFileText(path), "content") << "a read open leaves the file as it is";
    EXPECT_TRUE(OpenFileHandle(path, "aw"));
    EXPECT_EQ(ReadFileText(path), "") << "a write open truncates";
}

TEST_F(FileHandle, HandleReadsAndWritesRefuseMissingInputs) {
    const std::wstring path = scratch / L"f.bin";
    UniqueFile file = OpenFileHandle(path, "w");
    ASSERT_TRUE(file);
    char buffer[4] = {};
    EXPECT_EQ(WriteHandleBytes(nullptr, "ab", 2), 0);
    EXPECT_EQ(WriteHandleBytes(file.get(), nullptr, 2), 0);
    EXPECT_EQ(WriteHandleBytes(file.get(), "ab", -1), 0);
    EXPECT_EQ(WriteHandleBytes(file.get(), "ab", 0), 0);
    EXPECT_EQ(WriteHandleBytes(file.get(), "ab", 2), 2);
    file.reset();
    file = OpenFileHandle(path, "r");
    EXPECT_EQ(ReadHandleBytes(nullptr, buffer, 2), 0);
    EXPECT_EQ(ReadHandleBytes(file.get(), nullptr, 2), 0);
    EXPECT_EQ(ReadHandleBytes(file.get(), buffer, 0), 0);
    EXPECT_EQ(ReadHandleBytes(file.get(), buffer, 4), 2);
    EXPECT_EQ(std::string(buffer, 2), "ab");
}

TEST_F(FileHandle, CountsLargerThanOneChunkAreReadAndWrittenWhole) {
    std::string data;
    for (int i = 0; i < 1000; ++i) {
        data += static_cast<char>('a' + i % 26);
    }
    const std::wstring path = scratch / L"chunks.bin";
    {
        UniqueFile file = OpenFileHandle(path, "w");
        ASSERT_TRUE(file);
        EXPECT_EQ(detail::WriteHandleChunks(file.get(), data.data(), 1000, 7), 1000);
    }
    EXPECT_EQ(ReadFileText(path), data);
    UniqueFile file = OpenFileHandle(path, "r");
    std::string back(1000, '\0');
    EXPECT_EQ(detail::ReadHandleChunks(file.get(), back.data(), 1000, 3), 1000);
    EXPECT_EQ(back, data);
    std::string more(10, '\0');
    EXPECT_EQ(detail::ReadHandleChunks(file.get(), more.data(), 10, 3), 0) << "the end of the file ends the loop";
}

}  // namespace
