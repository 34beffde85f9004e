// The session commands over test libraries: what each sends to the core
// library, what Initialize reads back, and FlushEvent's check for a loaded library.
#include "commands/session_commands.h"

#include "commands_test_support.h"
#include "facets/component_facet.h"
#include "facets/named_facets.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace CommandsTestSupport;

constexpr SdkLibrary kCore = SdkLibrary::Core;
constexpr SdkLibrary kUi = SdkLibrary::Ui;
const std::string kStamp = R"("_sdk_api_version":"5.3.4.0")";

Facet::Product ProductFacet() {
    Facet::Product product;
    product.SetValue(SdkString::FromCString("product_line_name"), JsonValue::FromText("Line"));
    product.SetValue(SdkString::FromCString("product_version"), JsonValue::FromText("1.0"));
    return product;
}

TEST(InitializeTest, SendsTheProductFacetAndTakesTheSessionIdOnlyOnSuccess) {
    struct Case {
        const char* name;
        std::optional<std::string> answer;
        int code;
        const char* sessionId;  // as Shown, starting from "before"
    };
    const Case cases[] = {
        {"session id", R"({"_returnCode": 0, "session_id": "abc"})", 0, "\"abc\""},
        {"session id not a string", R"({"_returnCode": 0, "session_id": 42})", 0, "\"\""},
        {"no session id", R"({"_returnCode": 0})", 0, "null"},
        {"text code reads as success", R"({"_returnCode": "5", "session_id": "t"})", 0, "\"t\""},
        {"library refuses", R"({"_returnCode": 5, "session_id": "abc"})", 5, "\"before\""},
        {"no code", R"({"session_id": "abc"})", 2, "\"before\""},
        {"null pointer", std::nullopt, 2, "\"before\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSenders senders;
        senders.Answer("Initialize", c.answer);
        const Facet::Product product = ProductFacet();
        SdkString sessionId = SdkString::FromCString("before");
        EXPECT_EQ(Initialize(senders, product, sessionId), c.code);
        EXPECT_EQ(Shown(sessionId), c.sessionId);
        const std::string request = "{" + kStamp + R"(,"product_line_name":"Line","product_version":"1.0"})";
        EXPECT_EQ(senders.CompactExchanges(), (std::vector<Exchange>{Sent(kCore, "Initialize", request)}));
        // The facet itself is not changed by the stamp.
        EXPECT_EQ(Compact(product.Data()), R"({"product_line_name":"Line","product_version":"1.0"})");
    }
}

TEST(InitializeTest, LeavesANullSessionIdNullWhenTheLibraryCannotBeUsed) {
    for (const int code : {1, 8, 12}) {
        SCOPED_TRACE(code);
        FakeSenders senders;
        senders.FailLoading(code);
        SdkString sessionId;
        EXPECT_EQ(Initialize(senders, ProductFacet(), sessionId), code);
        EXPECT_TRUE(sessionId.IsNull());
        EXPECT_TRUE(senders.Exchanges().empty());
    }
}

TEST(InitializeTest, AFacetWithoutDataSendsTheEmptyRequest) {
    FakeSenders senders;
    SdkString sessionId;
    EXPECT_EQ(Initialize(senders, Facet::Product(), sessionId), 0);
    EXPECT_EQ(senders.Exchanges(), (std::vector<Exchange>{Sent(kCore, "Initialize", "")}));
}

TEST(TrackEventTest, SendsThePayloadWithTheSessionIdAndNonEmptyAdditionalData) {
    struct Case {
        const char* name;
        const char* sessionId;       // null: a null handle
        const char* additionalData;  // JSON; null: none given
        std::string payload;
    };
    const std::string component = R"("component_id":"c1","facets":["component"],)";
    const Case cases[] = {
        {"plain", "abc", nullptr, "{" + kStamp + "," + component + R"("scope":"C","session_id":"abc","type":"C"})"},
        {"null session id", nullptr, nullptr,
         "{" + kStamp + "," + component + R"("scope":"C","session_id":"","type":"C"})"},
        {"empty additional data", "abc", "{}",
         "{" + kStamp + "," + component + R"("scope":"C","session_id":"abc","type":"C"})"},
        {"additional data", "abc", R"({"hostSessionID": "h"})",
         R"({"_moreData":{"hostSessionID":"h"},)" + kStamp + "," + component +
             R"("scope":"C","session_id":"abc","type":"C"})"},
        {"additional data as an array", "abc", R"(["x"])",
         R"({"_moreData":["x"],)" + kStamp + "," + component + R"("scope":"C","session_id":"abc","type":"C"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSenders senders;
        senders.Answer("TrackEvent", std::string(R"({"_returnCode": 6})"));
        Facet::Core event;
        event.SetValue(SdkString::FromCString("type"), JsonValue::FromText("C"));
        event.SetValue(SdkString::FromCString("scope"), JsonValue::FromText("C"));
        // A session id the event already carries is replaced.
        event.SetValue(SdkString::FromCString("session_id"), JsonValue::FromText("stale"));
        Facet::Base* attached = event.Facet("component", Facet::FacetMode::Create);
        ASSERT_NE(attached, nullptr);
        attached->SetValue(SdkString::FromCString("component_id"), JsonValue::FromText("c1"));
        const JsonValue additional = c.additionalData != nullptr ? Parsed(c.additionalData) : JsonValue();
        EXPECT_EQ(TrackEvent(senders, SdkString::FromCString(c.sessionId), event,
                             c.additionalData != nullptr ? &additional : nullptr),
                  6);
        EXPECT_EQ(senders.CompactExchanges(), (std::vector<Exchange>{Sent(kCore, "TrackEvent", c.payload)}));
        EXPECT_EQ(Compact(event.Data()), R"({"component_id":"c1","scope":"C","session_id":"stale","type":"C"})");
    }
}

TEST(TrackEventTest, AnEmptyEventStillSendsFacetsAndTheSessionId) {
    FakeSenders senders;
    EXPECT_EQ(TrackEvent(senders, SdkString(), Facet::Core(), nullptr), 0);
    EXPECT_EQ(senders.CompactExchanges(),
              (std::vector<Exchange>{Sent(kCore, "TrackEvent", "{" + kStamp + R"(,"facets":null,"session_id":""})")}));
}

TEST(TrackEventTest, AnEventAboutToGoSendsTheSameBytesAndGivesUpOnlyItsOwnData) {
    struct Case {
        const char* name;
        bool borrows;                // the event borrows its data instead of owning it
        bool copied;                 // the event is a copy, whose facets own their data
        const char* additionalData;  // JSON; null: none given
    };
    const Case cases[] = {
        {"owned data", false, false, nullptr},
        {"owned data, additional data", false, false, R"({"hostSessionID": "h"})"},
        {"borrowed data", true, false, R"({"hostSessionID": "h"})"},
        {"a copied event", false, true, nullptr},
    };
    const auto fill = [](Facet::Core& event) {
        event.SetValue("type", JsonValue::FromText("C"));
        event.SetScope(25);
        Facet::Base* attached = event.Facet("component", Facet::FacetMode::Create);
        ASSERT_NE(attached, nullptr);
        attached->SetValue("component_id", JsonValue::FromText("c1"));
        static_cast<Facet::Component*>(attached)->SetAttributes({{SdkString::FromCString("a"), SdkString::FromCString("1")}});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonValue additional = c.additionalData != nullptr ? Parsed(c.additionalData) : JsonValue();
        const JsonValue* given = c.additionalData != nullptr ? &additional : nullptr;
        JsonValue kept;
        JsonValue givenUp;
        Facet::Core keptSource(c.borrows ? &kept : nullptr, false);
        Facet::Core goingSource(c.borrows ? &givenUp : nullptr, false);
        fill(keptSource);
        fill(goingSource);
        Facet::Core keptEvent = c.copied ? Facet::Core(keptSource) : std::move(keptSource);
        Facet::Core goingEvent = c.copied ? Facet::Core(goingSource) : std::move(goingSource);

        // One FakeSenders at a time: the test functions reach the latest one.
        std::vector<Exchange> keptSent;
        {
            FakeSenders senders;
            EXPECT_EQ(TrackEvent(senders, SdkString::FromCString("s"), keptEvent, given), 0);
            keptSent = senders.Exchanges();
        }
        const std::string dataBefore = Compact(goingEvent.Data());
        FakeSenders senders;
        EXPECT_EQ(TrackEvent(senders, SdkString::FromCString("s"), std::move(goingEvent), given), 0);
        ASSERT_EQ(senders.Exchanges().size(), 1u);
        EXPECT_EQ(senders.Exchanges(), keptSent) << "byte for byte";
        EXPECT_EQ(Compact(goingEvent.Data()), c.borrows ? dataBefore : "null");
        if (c.borrows) {
            EXPECT_EQ(Compact(givenUp), dataBefore) << "borrowed data is left as it was";
        }
    }
}

TEST(FlushEventTest, SendsOnlyWhenTheCoreOrTheUiLibraryIsLoaded) {
    struct Case {
        const char* name;
        bool coreLoaded;
        bool uiLoaded;
        bool withRequest;
        std::vector<Exchange> sent;
    };
    const std::string request = "{" + kStamp + R"(,"flush":"all"})";
    const Case cases[] = {
        {"nothing loaded", false, false, false, {}},
        {"nothing loaded, with a request", false, false, true, {}},
        {"core loaded", true, false, false, {Sent(kCore, "FlushEvent", "")}},
        {"only the UI loaded: the core library still gets it", false, true, false, {Sent(kCore, "FlushEvent", "")}},
        {"both loaded, with a request", true, true, true, {Sent(kCore, "FlushEvent", request)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSenders senders;
        senders.Of(kCore).loaded = c.coreLoaded;
        senders.Of(kUi).loaded = c.uiLoaded;
        senders.Answer("FlushEvent", std::string(R"({"_returnCode": 4})"));
        const JsonValue flush = Parsed(R"({"flush": "all"})");
        EXPECT_EQ(FlushEvent(senders, c.withRequest ? &flush : nullptr), c.sent.empty() ? 0 : 4);
        EXPECT_EQ(senders.CompactExchanges(), c.sent);
        // Both senders are taken by the check, whatever the first answers.
        const std::vector<SdkLibrary> check(senders.Taken().begin(), senders.Taken().begin() + 2);
        EXPECT_EQ(check, (std::vector<SdkLibrary>{kCore, kUi}));
        // The caller's request is not stamped.
        EXPECT_EQ(Compact(flush), R"({"flush":"all"})");
    }
}

TEST(UnInitializeTest, AlwaysSendsTheSessionIdAsText) {
    struct Case {
        const char* name;
        SdkString sessionId;
        std::string text;  // exactly as sent
    };
    const Case cases[] = {
        {"session id", SdkString::FromCString("abc"),
         "{\n    \"_sdk_api_version\": \"5.3.4.0\",\n    \"session_id\": \"abc\"\n}"},
        {"null session id", SdkString(), "{\n    \"_sdk_api_version\": \"5.3.4.0\",\n    \"session_id\": \"\"\n}"},
        {"empty session id", SdkString::FromCString(""),
         "{\n    \"_sdk_api_version\": \"5.3.4.0\",\n    \"session_id\": \"\"\n}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSenders senders;
        senders.Answer("UnInitialize", std::string(R"({"_returnCode": 3})"));
        EXPECT_EQ(UnInitialize(senders, c.sessionId), 3);
        EXPECT_EQ(senders.Exchanges(), (std::vector<Exchange>{Exchange{kCore, "UnInitialize", c.text}}));
    }
}

TEST(SessionCommandsTest, PassUpTheCodeOfALibraryThatCannotBeUsed) {
    for (const int code : {1, 8, 12}) {
        SCOPED_TRACE(code);
        FakeSenders senders;
        senders.FailLoading(code);
        senders.Of(kUi).loaded = true;  // FlushEvent's check passes; the core library then cannot load
        EXPECT_EQ(TrackEvent(senders, SdkString::FromCString("s"), Facet::Core(), nullptr), code);
        EXPECT_EQ(FlushEvent(senders, nullptr), code);
        EXPECT_EQ(UnInitialize(senders, SdkString::FromCString("s")), code);
        EXPECT_TRUE(senders.Exchanges().empty());
    }
}

}  // namespace
