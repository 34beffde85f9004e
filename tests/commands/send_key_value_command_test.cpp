// Key/value commands over a library sender (LoadAndSend) and the stand-in
// core library, in scratch folders standing for the SDK bin and data folders.
#include "commands/send_key_value_command.h"

#include "json/json_value.h"
#include "libraries/library_message_sender_zul_sdk_wrapper.h"
#include "support/standin_copies.h"
#include "support/standin_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace TestSupport;

class KeyValueLibraryTest : public testing::Test, protected StandInScratch {
protected:
    const std::wstring bin_ = scratch_ / L"sdk-bin";
    const std::wstring data_ = scratch_ / L"sdk-data";
};

TEST_F(KeyValueLibraryTest, SendsThePairsThroughLoadAndSend) {
    struct Case {
        const char* name;
        std::initializer_list<KeyValuePair> pairs;
        std::string request;  // exactly as the library received it
    };
    const Case cases[] = {
        {"no pairs: the empty text, no stamp", {}, ""},
        {"pairs with the stamp", {{"session_id", "abc"}, {"locale", nullptr}},
         "{\n    \"_sdk_api_version\": \"5.3.4.0\",\n    \"locale\": \"\",\n    \"session_id\": \"abc\"\n}"},
    };
    PlaceStandIn(bin_, L"5.3.4.0");
    LibraryMessageSenderZULSDKWrapper sender("ZulSDKCore.dll", "_ZulSDKCore", nullptr);
    sender.SetSdkBinFolder(bin_);
    sender.SetSdkDataFolder(data_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(journal_.c_str());
        JsonValue answer;
        EXPECT_EQ(SendKeyValueCommand(sender, "Command", answer, c.pairs), 0);
        std::vector<std::string> requests;
        for (const Record& record : ReadJournal(journal_)) {
            if (record.Text("call") == "ProcessMessage") {
                EXPECT_EQ(record.Text("command"), "Command");
                EXPECT_FALSE(record.IsNullMember("request"));
                requests.push_back(record.Text("request"));
            }
        }
        EXPECT_EQ(requests, std::vector<std::string>{c.request});
        EXPECT_EQ(AsInt(FindMember(answer, "_returnCode")), 0);
        EXPECT_TRUE(HasMember(answer, "_returnCode"));
    }
}

TEST_F(KeyValueLibraryTest, ALibraryThatCannotBeFoundLeavesTheAnswer) {
    LibraryMessageSenderZULSDKWrapper sender("ZulSDKCore.dll", "_ZulSDKCore", nullptr);
    sender.SetSdkBinFolder(bin_);
    sender.SetSdkDataFolder(data_);
    JsonValue answer = JsonValue::FromText("kept");
    EXPECT_EQ(SendKeyValueCommand(sender, "Command", answer, {{"a", "b"}}), 1);
    EXPECT_EQ(Text(answer).ToStdString(), "kept");
    EXPECT_TRUE(ReadJournal(journal_).empty());
}

}  // namespace
