// Key/value requests: how the pairs become the request, and both portable
// senders they go through (a plain MessageSender, the shared senders).
#include "commands/key_value_command.h"

#include "commands_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace CommandsTestSupport;

// Shown turns a null request into "none" and anything else into compact JSON, so the table can
// tell a missing request from one with members. Pairs are read in order up to the first null key:
// with a, null, b only a is kept, and with the null key in front the result stays null.
TEST(KeyValueRequestTest, PairsBecomeStringMembers) {
    struct Case {
        const char* name;
        // An initializer_list only points at its pairs. They live as long as the cases array they
        // are written in, so copying a Case out of the test would leave it dangling.
        std::initializer_list<KeyValuePair> pairs;
        const char* request;  // compact; "none" for a null request
    };
    const Case cases[] = {
        {"no pairs", {}, "none"},
        {"one pair", {{"session_id", "abc"}}, R"({"session_id":"abc"})"},
        {"members in key order", {{"b", "2"}, {"_a", "1"}, {"A", "0"}}, R"({"A":"0","_a":"1","b":"2"})"},
        {"a null value is the empty string", {{"locale", nullptr}}, R"({"locale":""})"},
        {"a later repeated key wins", {{"k", "first"}, {"x", "y"}, {"k", "second"}}, R"({"k":"second","x":"y"})"},
        {"a null key ends the list", {{"a", "1"}, {nullptr, "2"}, {"b", "3"}}, R"({"a":"1"})"},
        {"a null key first leaves no request", {{nullptr, "1"}, {"a", "2"}}, "none"},
        {"an empty key is a key", {{"", "v"}}, R"({"":"v"})"},
        {"numbers stay texts", {{"n", "42"}}, R"({"n":"42"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shown(KeyValueRequest(c.pairs)), c.request);
    }
}

// A plain sender over test functions: the library's side of one exchange.
struct PlainLibrary {
    std::vector<std::string> commands;
    std::vector<std::string> requests;
    // Handed to the sender as is, without a copy, so it must point at text that outlives the
    // exchange; the tests use string literals.
    const char* answer = R"({"_returnCode": 0})";
};
// Global because the sender takes plain function pointers, which have no parameter for passing
// state.
PlainLibrary plain;

const char* PlainProcess(const char* command, const char* request) {
    plain.commands.emplace_back(command);
    plain.requests.emplace_back(request);
    return plain.answer;
}
// Nothing to release, since the answers are literals.
void PlainFree(const char*) {}

// The code is read from the answer: _returnCode 5 gives 5, and an answer without that member gives
// 2 but is still parsed and handed back.
TEST(SendKeyValueCommandTest, PlainSenderSendsThePairsThroughSendMessage) {
    struct Case {
        const char* name;
        std::initializer_list<KeyValuePair> pairs;
        const char* answer;
        int code;
        std::string text;  // exactly as sent
    };
    const Case cases[] = {
        {"no pairs send the empty text", {}, R"({"_returnCode": 5})", 5, ""},
        {"pairs, without a version stamp", {{"session_id", "abc"}, {"locale", nullptr}}, R"({"_returnCode": 0})", 0,
         "{\n    \"locale\": \"\",\n    \"session_id\": \"abc\"\n}"},
        {"an answer without a code", {{"a", "b"}}, R"({"x": 1})", 2, "{\n    \"a\": \"b\"\n}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder outlives each case. Without this reset the second case would find two
        // commands, and the answer has to be set after it.
        plain = PlainLibrary{};
        plain.answer = c.answer;
        MessageSender sender(&PlainProcess, &PlainFree);
        JsonValue answer;
        EXPECT_EQ(SendKeyValueCommand(sender, "Command", answer, c.pairs), c.code);
        EXPECT_EQ(plain.commands, std::vector<std::string>{"Command"});
        EXPECT_EQ(plain.requests, std::vector<std::string>{c.text});
        EXPECT_EQ(Compact(answer), Compact(Parsed(c.answer)));
    }
}

// With no process function the call returns 8 before any answer could be parsed, so the caller's
// value stays.
TEST(SendKeyValueCommandTest, PlainSenderWithoutProcessFunctionLeavesTheAnswer) {
    MessageSender sender(nullptr, nullptr);
    JsonValue answer = Parsed(R"({"kept": true})");
    EXPECT_EQ(SendKeyValueCommand(sender, "Command", answer, {{"a", "b"}}), 8);
    EXPECT_EQ(Compact(answer), R"({"kept":true})");
}

// The stamp replaces a caller's own _sdk_api_version, here "9", while a request without pairs
// stays null and goes out as empty text, unstamped.
TEST(SendKeyValueCommandTest, SharedSendersStampAndSendToTheGivenLibrary) {
    struct Case {
        SdkLibrary library;
        std::initializer_list<KeyValuePair> pairs;
        std::string request;  // compact
    };
    const Case cases[] = {
        {SdkLibrary::Core, {}, ""},
        {SdkLibrary::Ui, {{"locale", "de"}}, R"({"_sdk_api_version":"5.3.4.0","locale":"de"})"},
        {SdkLibrary::Beacon, {{"_sdk_api_version", "9"}}, R"({"_sdk_api_version":"5.3.4.0"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(LibraryName(c.library));
        // One per case: the constructor registers the object as the current one for the static
        // callbacks, and the exchanges start empty.
        FakeSenders senders;
        JsonValue answer;
        EXPECT_EQ(SendKeyValueCommand(senders, c.library, "Command", answer, c.pairs), 0);
        EXPECT_EQ(senders.CompactExchanges(), (std::vector<Exchange>{Sent(c.library, "Command", c.request)}));
        EXPECT_EQ(Compact(answer), R"({"_returnCode":0})");
    }
}

TEST(SendKeyValueCommandTest, SharedSendersThatCannotLoadLeaveTheAnswer) {
    FakeSenders senders;
    senders.FailLoading(12);
    JsonValue answer = Parsed(R"({"kept": true})");
    EXPECT_EQ(SendKeyValueCommand(senders, SdkLibrary::Core, "Command", answer, {{"a", "b"}}), 12);
    EXPECT_EQ(Compact(answer), R"({"kept":true})");
    // Shows that 12 came from the load step, before any library function was called.
    EXPECT_TRUE(senders.Exchanges().empty());
}

}  // namespace
