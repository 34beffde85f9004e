// MessageSender over test functions: the command exchange, the answer codes,
// the free function's calls, and publication to concurrently sending threads.
#include "libraries/message_sender.h"

#include "../json/json_test_support.h"
#include "json/json_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using JsonTestSupport::Compact;
using JsonTestSupport::Parsed;

// What the test library answers and what it saw. The functions are plain
// function pointers, so their state lives here; every test resets it.
struct FakeLibrary {
    std::mutex mutex;
    std::vector<std::string> commands;
    std::vector<std::string> requests;
    std::vector<const char*> freed;
    const char* answer = nullptr;  // handed out as it is; the test owns it
};
FakeLibrary fake;

const char* FakeProcess(const char* command, const char* request) {
    std::lock_guard<std::mutex> lock(fake.mutex);
    fake.commands.emplace_back(command);
    fake.requests.emplace_back(request);
    return fake.answer;
}

void FakeFree(const char* answer) {
    std::lock_guard<std::mutex> lock(fake.mutex);
    fake.freed.push_back(answer);
}

class MessageSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::lock_guard<std::mutex> lock(fake.mutex);
        fake.commands.clear();
        fake.requests.clear();
        fake.freed.clear();
        fake.answer = nullptr;
    }
};

struct AnswerCase {
    const char* name;
    const char* answer;  // null: the library returns a null pointer
    int expectedCode;
};

TEST_F(MessageSenderTest, ReturnCodeComesFromTheAnswerOrIsTwoWithoutAUsableOne) {
    const AnswerCase cases[] = {
        {"number", R"({"_returnCode": 5})", 5},
        {"zero", R"({"_returnCode": 0, "session_id": "s"})", 0},
        {"negative", R"({"_returnCode": -7})", -7},
        {"fraction truncated", R"({"_returnCode": 7.9})", 7},
        {"beyond 32 bits saturates", R"({"_returnCode": 1e12})", 2147483647},
        {"text reads as 0", R"({"_returnCode": "5"})", 0},
        {"null reads as 0", R"({"_returnCode": null})", 0},
        {"no return code", R"({"session_id": "s"})", 2},
        {"empty answer", "", 2},
        {"not JSON", "this is not JSON", 2},
        {"null pointer", nullptr, 2},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fake.answer = c.answer;
        MessageSender sender(&FakeProcess, &FakeFree);
        JsonValue request;
        JsonValue answer;
        EXPECT_EQ(sender.SendMessage("Ping", request, answer), c.expectedCode);
        // The library gets back exactly what it handed out, null included.
        ASSERT_EQ(fake.freed.size(), 1u);
        EXPECT_EQ(fake.freed[0], c.answer);
    }
}

// The form that reads the answer's code alone sends what SendMessage sends,
// gives the library back its answer, and returns SendMessage's code.
TEST_F(MessageSenderTest, TheCodeAloneIsTheCodeSendMessageReturns) {
    static const char withNul[] = "{\"_returnCode\": 4}\0{\"_returnCode\": 9}";
    const char* answers[] = {
        R"({"_returnCode": 5})",
        R"({"_returnCode": 0, "session_id": "s"})",
        R"({"_returnCode": -7.9})",
        R"({"_returnCode": 1e12})",
        R"({"_returnCode": -1e12})",
        R"({"_returnCode": 18446744073709551615})",
        R"({"_returnCode": "5"})",
        R"({"_returnCode": null})",
        R"({"_returnCode": true})",
        R"({"_returnCode": false})",
        R"({"_returnCode": {"_returnCode": 6}})",
        R"({"_returnCode": [6]})",
        R"({"_returnCode": 1, "_returnCode": 2})",
        R"({"_returnCode\u0000tail": 3})",
        R"({"inner": {"_returnCode": 6}})",
        R"([{"_returnCode": 6}])",
        R"("_returnCode")",
        R"({"session_id": "s"})",
        R"({"_returnCode": 1} trailing)",
        R"({"_returnCode": 1,})",
        "\xEF\xBB\xBF{\"_returnCode\": 1}",
        " \t\r\n{\"_returnCode\" : 8 } \n",
        withNul,
        "",
        "this is not JSON",
        nullptr,
    };
    std::string deep = R"({"_returnCode": 1, "deep": )";
    for (int i = 0; i < 600; ++i) deep += "[";
    for (int i = 0; i < 600; ++i) deep += "]";
    deep += "}";
    std::vector<const char*> all(std::begin(answers), std::end(answers));
    all.push_back(deep.c_str());
    for (const char* answer : all) {
        SCOPED_TRACE(answer != nullptr ? answer : "(null pointer)");
        SetUp();
        fake.answer = answer;
        MessageSender sender(&FakeProcess, &FakeFree);
        JsonValue request = Parsed(R"({"session_id": "s1"})");
        JsonValue parsed;
        const int expected = sender.SendMessage("Ping", request, parsed);
        EXPECT_EQ(sender.SendMessageForCode("Ping", request), expected);
        ASSERT_EQ(fake.requests.size(), 2u);
        EXPECT_EQ(fake.requests[1], fake.requests[0]);
        ASSERT_EQ(fake.freed.size(), 2u);
        EXPECT_EQ(fake.freed[1], answer);
    }
    MessageSender none(nullptr, &FakeFree);
    JsonValue request;
    EXPECT_EQ(none.SendMessageForCode("Ping", request), 8);
}

TEST_F(MessageSenderTest, AnswerHoldsTheParsedTextANullNodeForJunkAndNullForNothing) {
    MessageSender sender(&FakeProcess, &FakeFree);
    JsonValue request;
    JsonValue answer = Parsed(R"({"old": 1})");

    fake.answer = R"({"_returnCode": 0, "session_id": "abc"})";
    EXPECT_EQ(sender.SendMessage("Initialize", request, answer), 0);
    EXPECT_EQ(Compact(answer), R"({"_returnCode":0,"session_id":"abc"})");

    fake.answer = "{broken";
    EXPECT_EQ(sender.SendMessage("Initialize", request, answer), 2);
    ASSERT_FALSE(answer.IsNull());
    EXPECT_EQ(Compact(answer), "null");

    fake.answer = "";
    EXPECT_EQ(sender.SendMessage("Initialize", request, answer), 2);
    EXPECT_TRUE(answer.IsNull());
}

TEST_F(MessageSenderTest, RequestTravelsAsJsonTextOrAsTheEmptyTextWhenNull) {
    fake.answer = R"({"_returnCode": 0})";
    MessageSender sender(&FakeProcess, &FakeFree);
    JsonValue nullRequest;
    JsonValue request = Parsed(R"({"session_id": "s1", "_sdk_api_version": "5.3.4.0"})");
    JsonValue answer;

    EXPECT_EQ(sender.SendMessage("IsOptedIn", nullRequest, answer), 0);
    EXPECT_EQ(sender.SendMessage("UnInitialize", request, answer), 0);

    ASSERT_EQ(fake.requests.size(), 2u);
    EXPECT_EQ(fake.commands, (std::vector<std::string>{"IsOptedIn", "UnInitialize"}));
    EXPECT_EQ(fake.requests[0], "");
    EXPECT_EQ(fake.requests[1], ToJsonText(request));
    EXPECT_EQ(fake.requests[1], "{\n    \"_sdk_api_version\": \"5.3.4.0\",\n    \"session_id\": \"s1\"\n}");
}

TEST_F(MessageSenderTest, RequestAndAnswerMayBeOneHandle) {
    fake.answer = R"({"_returnCode": 3, "reply": true})";
    MessageSender sender(&FakeProcess, &FakeFree);
    JsonValue both = Parsed(R"({"question": "q"})");
    EXPECT_EQ(sender.SendMessage("Ask", both, both), 3);
    ASSERT_EQ(fake.requests.size(), 1u);
    EXPECT_EQ(Compact(Parsed(fake.requests[0])), R"({"question":"q"})");
    EXPECT_EQ(Compact(both), R"({"_returnCode":3,"reply":true})");
}

TEST_F(MessageSenderTest, AnswerTextEndsAtItsFirstNul) {
    static const char withNul[] = "{\"_returnCode\": 4}\0{\"_returnCode\": 9}";
    fake.answer = withNul;
    MessageSender sender(&FakeProcess, &FakeFree);
    std::string answerText = "left over";
    ASSERT_TRUE(sender.SendText("Ping", "", answerText));
    EXPECT_EQ(answerText, "{\"_returnCode\": 4}");
}

TEST_F(MessageSenderTest, WithoutAProcessFunctionNothingIsSentAndTheCodeIsEight) {
    MessageSender sender(nullptr, &FakeFree);
    JsonValue request = Parsed(R"({"a": 1})");
    JsonValue answer = Parsed(R"({"kept": true})");
    std::string answerText = "left over";

    EXPECT_FALSE(sender.SendText("Ping", "{}", answerText));
    EXPECT_EQ(answerText, "");
    EXPECT_EQ(sender.SendMessage("Ping", request, answer), 8);
    EXPECT_EQ(Compact(answer), R"({"kept":true})");
    EXPECT_TRUE(fake.freed.empty());
}

TEST_F(MessageSenderTest, WithoutAFreeFunctionTheAnswerIsStillRead) {
    fake.answer = R"({"_returnCode": 6})";
    MessageSender sender(&FakeProcess, nullptr);
    JsonValue request;
    JsonValue answer;
    EXPECT_EQ(sender.SendMessage("Ping", request, answer), 6);
    EXPECT_TRUE(fake.freed.empty());
}

TEST_F(MessageSenderTest, ManyThreadsSendAtOnceWithoutLosingAnExchange) {
    fake.answer = R"({"_returnCode": 0})";
    MessageSender sender(&FakeProcess, &FakeFree);
    constexpr int kThreads = 16;
    constexpr int kPerThread = 50;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                JsonValue request;
                Member(request, "n") = JsonValue::FromNumber(t * kPerThread + i);
                JsonValue answer;
                if (sender.SendMessage("Count", request, answer) != 0) {
                    failures.fetch_add(1);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(fake.requests.size(), static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_EQ(fake.freed.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

// A library whose process function reads what its loader prepared before
// publishing it: a sender thread that sees the function must see that too.
std::string preparedGreeting;  // written once before publication, unsynchronised on purpose

const char* GreetingProcess(const char*, const char*) { return preparedGreeting.c_str(); }

class PublishingSender : public MessageSender {
public:
    PublishingSender() : MessageSender(nullptr, nullptr) {}
    void Publish() { PublishMessageFunctions(&GreetingProcess, nullptr); }
    void Clear() { ClearMessageFunctions(); }
};

TEST_F(MessageSenderTest, ThreadsThatSeeThePublishedFunctionSeeWhatPrecededIt) {
    PublishingSender sender;
    constexpr int kThreads = 8;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            std::string answer;
            while (!sender.SendText("Greet", "", answer)) {
                std::this_thread::yield();
            }
            if (answer != R"({"_returnCode": 0, "greeting": "ready"})") {
                wrong.fetch_add(1);
            }
        });
    }
    preparedGreeting = R"({"_returnCode": 0, "greeting": "ready"})";
    sender.Publish();
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);

    sender.Clear();
    std::string answer;
    EXPECT_FALSE(sender.SendText("Greet", "", answer));
}

}  // namespace
