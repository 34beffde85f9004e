// The work behind the session manager, over test libraries behind real message
// senders: the product identity "Initialize" carries, the id handed back, and
// that nothing thrown passes.
#include "connection/internal/analytics_session.h"

#include "behind_boundary_support.h"
#include "commands/commands_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace CommandsTestSupport;
using BehindBoundarySupport::TextOf;
using BehindBoundarySupport::ThrowingSenders;

const std::string kStamp = R"("_sdk_api_version":"5.3.4.0")";

// What the sink received: one entry per call, nullopt for a null text.
struct Received {
    std::vector<std::optional<std::string>> texts;

    static void Sink(void* context, ZulText text) {
        auto& self = *static_cast<Received*>(context);
        if (text.bytes != nullptr && std::string(text.bytes).size() != text.length) {
            ADD_FAILURE() << "the length does not match the text";
        }
        self.texts.push_back(text.bytes != nullptr ? std::optional<std::string>(text.bytes) : std::nullopt);
    }
};

TEST(StartAnalyticsSessionTest, SendsTheProductIdentityAndHandsBackTheSessionId) {
    FakeSenders senders;
    senders.Answer("Initialize", R"({"_returnCode": 0, "session_id": "s1"})");
    Received received;
    ZulPlugin::StartAnalyticsSession(senders, &Received::Sink, &received);
    EXPECT_EQ(received.texts, (std::vector<std::optional<std::string>>{std::string("s1")}));
    EXPECT_EQ(senders.CompactExchanges(),
              (std::vector<Exchange>{Sent(SdkLibrary::Core, "Initialize",
                                          "{" + kStamp +
                                              R"(,"product_build_id":"MOR10","product_id_provider":"upi1",)"
                                              R"("product_line_name":"MOR",)"
                                              R"("product_master_id":"{5E0C7A91-3B2F-4D68-9A1E-7C53E1D2F935}",)"
                                              R"("product_release_id":"10"})")}));
}

TEST(StartAnalyticsSessionTest, AFailedStartHandsBackANullId) {
    struct Case {
        const char* name;
        std::optional<std::string> answer;
        int loadCode;
    };
    const Case cases[] = {
        {"library refuses", R"({"_returnCode": 12, "session_id": "s1"})", 0},
        {"no id in the answer", R"({"_returnCode": 0})", 0},
        {"no usable answer", std::nullopt, 0},
        {"no library", R"({"_returnCode": 0, "session_id": "s1"})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSenders senders;
        senders.Answer("Initialize", c.answer);
        senders.FailLoading(c.loadCode);
        Received received;
        ZulPlugin::StartAnalyticsSession(senders, &Received::Sink, &received);
        EXPECT_EQ(received.texts, (std::vector<std::optional<std::string>>{std::nullopt}));
    }
}

TEST(StartAnalyticsSessionTest, EachStartSendsItsOwnInitialize) {
    FakeSenders senders;
    Received received;
    senders.Answer("Initialize", R"({"_returnCode": 0, "session_id": "s1"})");
    ZulPlugin::StartAnalyticsSession(senders, &Received::Sink, &received);
    senders.Answer("Initialize", R"({"_returnCode": 0, "session_id": "s2"})");
    ZulPlugin::StartAnalyticsSession(senders, &Received::Sink, &received);
    EXPECT_EQ(received.texts, (std::vector<std::optional<std::string>>{std::string("s1"), std::string("s2")}));
    EXPECT_EQ(senders.Exchanges().size(), 2u);
}

TEST(StartAnalyticsSessionTest, AnExceptionOnTheRoadEndsThereAndNothingIsHandedBack) {
    ThrowingSenders senders;
    Received received;
    ZulPlugin::StartAnalyticsSession(senders, &Received::Sink, &received);
    EXPECT_EQ(senders.sends, 1);
    EXPECT_TRUE(received.texts.empty());
}

TEST(EndAnalyticsSessionTest, SendsUnInitializeWithTheIdAndANullIdAsEmpty) {
    struct Case {
        const char* id;
        const char* request;
    };
    const Case cases[] = {{"s1", R"("session_id":"s1"})"}, {"", R"("session_id":""})"}, {nullptr, R"("session_id":""})"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id == nullptr ? "null" : c.id);
        FakeSenders senders;
        ZulPlugin::EndAnalyticsSession(senders, TextOf(c.id));
        EXPECT_EQ(senders.CompactExchanges(),
                  (std::vector<Exchange>{Sent(SdkLibrary::Core, "UnInitialize", "{" + kStamp + "," + c.request)}));
    }
}

TEST(EndAnalyticsSessionTest, AnExceptionOnTheRoadEndsThere) {
    ThrowingSenders senders;
    ZulPlugin::EndAnalyticsSession(senders, TextOf("s1"));
    EXPECT_EQ(senders.sends, 1);
}

}  // namespace
