// Reading the stand-ins' journal: one record a line, and a journal that is
// cut short or holds a line that is not JSON fails the test that reads it.
#include "support/standin_journal.h"

#include "support/platform_files.h"
#include "support/scratch_folder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TestSupport;

TEST(ReadJournal, EveryLineIsOneRecordAndAMissingJournalIsEmpty) {
    const ScratchFolder scratch;
    const std::wstring journal = scratch / L"journal.jsonl";
    ASSERT_TRUE(WriteFileBytes(journal,
                               "{\"call\":\"attach\",\"library\":\"ZulSDKCore\",\"tid\":7,\"processExit\":true,"
                               "\"path\":\"C:\\\\SDK\\\\ZulSDKCore.dll\",\"request\":null}\n"
                               "{\"call\":\"ProcessMessage\"}\n{\"call\":\"attach\"}\n"));
    const std::vector<Record> records = ReadJournal(journal);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(Calls(records), (std::vector<std::string>{"attach", "ProcessMessage", "attach"}));
    EXPECT_EQ(CountOf(records, "attach"), 2u);
    EXPECT_EQ(CountOf(records, "detach"), 0u);
    EXPECT_EQ(records[0].Text("library"), "ZulSDKCore");
    EXPECT_EQ(records[0].Number("tid"), 7);
    EXPECT_TRUE(records[0].Flag("processExit"));
    EXPECT_FALSE(records[1].Flag("processExit"));
    EXPECT_TRUE(records[0].IsNullMember("request"));
    EXPECT_FALSE(records[0].IsNullMember("library"));
    EXPECT_TRUE(records[0].Has("library"));
    EXPECT_FALSE(records[1].Has("library"));
    EXPECT_TRUE(SameFile(records[0].Text("path"), L"c:\\sdk\\zulsdkcore.DLL"));
    EXPECT_FALSE(SameFile(records[0].Text("path"), L"C:\\SDK\\ZulSDKUI.dll"));

    EXPECT_TRUE(ReadJournal(scratch / L"missing.jsonl").empty());
}

TEST(ReadJournal, AJournalCutShortOrALineThatIsNotJsonFailsTheTest) {
    const ScratchFolder scratch;
    const std::wstring cut = scratch / L"cut.jsonl";
    ASSERT_TRUE(WriteFileBytes(cut, "{\"call\":\"attach\"}\n{\"call\":\"Pro"));
    std::vector<Record> records;
    EXPECT_NONFATAL_FAILURE(records = ReadJournal(cut), "the journal ends inside a line");
    EXPECT_EQ(Calls(records), (std::vector<std::string>{"attach"})) << "the whole lines before it are kept";

    const std::wstring bad = scratch / L"bad.jsonl";
    ASSERT_TRUE(WriteFileBytes(bad, "{\"call\":\"attach\"}\nnot a record\n"));
    EXPECT_NONFATAL_FAILURE(records = ReadJournal(bad), "not a record");
}

}  // namespace
