// The wrapper's version stamp on the requests it sends, against the stand-in
// library in a scratch SDK bin folder.
#include "base/windows_first.h"

#include "libraries/library_message_sender_zul_sdk_wrapper.h"

#include "../json/json_test_support.h"
#include "json/json_value.h"
#include "support/standin_copies.h"
#include "support/standin_journal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace TestSupport;
using JsonTestSupport::Compact;
using JsonTestSupport::Parsed;

class LibraryMessageSenderZULSDKWrapperTest : public testing::Test, protected StandInScratch {
protected:
    std::unique_ptr<LibraryMessageSenderZULSDKWrapper> MakeSender() const {
        auto sender = std::make_unique<LibraryMessageSenderZULSDKWrapper>("ZulSDKCore.dll", "_ZulSDKCore", nullptr);
        sender->SetSdkBinFolder(bin_);
        return sender;
    }
    std::vector<Record> Journal() const { return ReadJournal(journal_); }
    void ClearJournal() const { DeleteFileW(journal_.c_str()); }

    const std::wstring bin_ = scratch_ / L"sdk-bin";
};

struct StampCase {
    const char* name;
    const char* request;  // null: a null request
    const char* sentText;
};

TEST_F(LibraryMessageSenderZULSDKWrapperTest, TheWrapperStampsRequestsWithMembersAndNoElements) {
    PlaceStandIn(bin_, L"5.3.4.0");
    auto sender = MakeSender();
    const StampCase cases[] = {
        {"members", R"({"session_id": "s"})",
         "{\n    \"_sdk_api_version\": \"5.3.4.0\",\n    \"session_id\": \"s\"\n}"},
        {"null request", nullptr, ""},
        {"empty object", "{}", "{}"},
        {"array", "[1]", "[\n    1\n]"},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearJournal();
        JsonValue request = c.request != nullptr ? Parsed(c.request) : JsonValue();
        JsonValue answer;
        EXPECT_EQ(sender->LoadAndSend("Command", request, answer), 0);
        std::vector<Record> records = Journal();
        ASSERT_FALSE(records.empty());
        const Record& sent = records[records.size() - 2];
        ASSERT_EQ(sent.Text("call"), "ProcessMessage") << sent.line;
        EXPECT_EQ(sent.Text("request"), c.sentText);
    }
}

TEST_F(LibraryMessageSenderZULSDKWrapperTest, TheStampStaysOnTheRequestEvenWhenLoadingFails) {
    auto wrapper = MakeSender();
    JsonValue request = Parsed(R"({"a": 1})");
    JsonValue answer = Parsed(R"({"kept": true})");
    EXPECT_EQ(wrapper->LoadAndSend("Command", request, answer), 1);
    EXPECT_EQ(Compact(request), R"({"_sdk_api_version":"5.3.4.0","a":1})");
    EXPECT_EQ(Compact(answer), R"({"kept":true})") << "nothing was sent, so the answer is untouched";

    LibraryMessageSender plain("ZulSDKCore.dll", "_ZulSDKCore", nullptr);
    plain.SetSdkBinFolder(bin_);
    JsonValue plainRequest = Parsed(R"({"a": 1})");
    EXPECT_EQ(plain.LoadAndSend("Command", plainRequest, answer), 1);
    EXPECT_EQ(Compact(plainRequest), R"({"a":1})") << "only the wrapper stamps";
}

}  // namespace
