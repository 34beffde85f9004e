// The work behind a workdata listener, over test libraries behind real
// message senders: what one event sends, how its pairs become the component's
// attributes, what is left unread, and that nothing thrown passes.
#include "connection/internal/workdata_event_tracking.h"

#include "behind_boundary_support.h"
#include "commands/commands_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace CommandsTestSupport;
using BehindBoundarySupport::Event;
using BehindBoundarySupport::Listener;
using BehindBoundarySupport::ThrowingSenders;
using BehindBoundarySupport::Units;

const std::string kStamp = R"("_sdk_api_version":"5.3.4.0")";

// The compact request of the one "TrackEvent" sent; fails the test otherwise.
std::string TrackedRequest(const FakeSenders& senders) {
    const std::vector<Exchange> exchanges = senders.CompactExchanges();
    if (exchanges.size() != 1 || exchanges[0].library != SdkLibrary::Core || exchanges[0].command != "TrackEvent") {
        ADD_FAILURE() << exchanges.size() << " exchanges, not one TrackEvent to the core library";
        return std::string();
    }
    return exchanges[0].request;
}

// The request's "component_attributes", compact.
std::string Attributes(const FakeSenders& senders) {
    const std::string request = TrackedRequest(senders);
    return request.empty() ? request : Compact(FindMember(Parsed(request), "component_attributes"));
}

TEST(TrackWorkdataEventTest, AnEventWithoutPairsInProcessSendsTheListenersOwnAttributeOnly) {
    FakeSenders senders;
    const Listener listener(true, "zs-1", "Comp.A");
    Event event(std::string("Reader"));
    ZulWorkdataEventReader reader = event.Reader();
    EXPECT_EQ(ZulPlugin::TrackWorkdataEvent(senders, listener.Fields(), &reader), 0);
    EXPECT_EQ(TrackedRequest(senders),
              "{" + kStamp +
                  R"(,"component_attributes":{"MOR.EventListener":"ZULWorkdataEventListener"},)"
                  R"("component_id":"Comp.A","component_name":"Reader","component_type":"MOR.Component",)"
                  R"("facets":["component"],"scope":"C","session_id":"zs-1","type":"C"})");
    // The name first, then the count (asked again after the last pair: here at once).
    EXPECT_EQ(event.Questions(), (std::vector<std::string>{"name", "count"}));
}

TEST(TrackWorkdataEventTest, UnprocessedEventsAreNeitherReadNorSent) {
    struct Case {
        const char* name;
        bool nullEvent;
        const char* sessionId;
        const char* componentId;
    };
    const Case cases[] = {
        {"null event", true, "zs-1", "Comp.A"},    {"empty session id", false, "", "Comp.A"},
        {"null session id", false, nullptr, "Comp.A"}, {"empty component id", false, "zs-1", ""},
        {"null component id", false, "zs-1", nullptr}, {"neither id", false, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSenders senders;
        const Listener listener(false, c.sessionId, c.componentId, "P", "H");
        Event event(std::string("Reader"));
        event.Pair(Units(u"a"), Units(u"1"));
        ZulWorkdataEventReader reader = event.Reader();
        EXPECT_EQ(ZulPlugin::TrackWorkdataEvent(senders, listener.Fields(), c.nullEvent ? nullptr : &reader), -1);
        EXPECT_TRUE(event.Questions().empty());
        EXPECT_TRUE(senders.Taken().empty());
    }
}

TEST(TrackWorkdataEventTest, PairsBecomeTheAttributesInByteOrderAndALaterNameReplacesAnEarlierOne) {
    struct Case {
        const char* name;
        const char* hostProductId;
        std::vector<std::pair<std::optional<std::u16string>, std::optional<std::u16string>>> pairs;
        const char* attributes;
    };
    const Case cases[] = {
        {"host product id and two pairs", "MOR.Desktop", {{u"words", u"12"}, {u"lang", u"fr"}},
         R"({"MOR.EventListener":"ZULWorkdataEventListener","MOR.HostProductName":"MOR.Desktop","lang":"fr","words":"12"})"},
        {"a pair replaces the listener's own", nullptr, {{u"MOR.EventListener", u"x"}},
         R"({"MOR.EventListener":"x"})"},
        {"a pair replaces the host product name", "MOR.Desktop", {{u"MOR.HostProductName", u"other"}},
         R"({"MOR.EventListener":"ZULWorkdataEventListener","MOR.HostProductName":"other"})"},
        {"the last of equal names wins", nullptr, {{u"w", u"1"}, {u"w", u"2"}, {u"w", u"3"}},
         R"({"MOR.EventListener":"ZULWorkdataEventListener","w":"3"})"},
        {"empty and null names are dropped", nullptr, {{u"", u"dropped"}, {std::nullopt, u"dropped too"}},
         R"({"MOR.EventListener":"ZULWorkdataEventListener"})"},
        {"empty and null values are the empty string", nullptr, {{u"empty", u""}, {u"null", std::nullopt}},
         R"({"MOR.EventListener":"ZULWorkdataEventListener","empty":"","null":""})"},
        {"an empty host product id adds nothing", "", {{u"a", u"1"}},
         R"({"MOR.EventListener":"ZULWorkdataEventListener","a":"1"})"},
        {"UTF-16 becomes UTF-8, a lone surrogate U+FFFD", nullptr,
         {{u"L\u00e4nder", u"\U0001F600"}, {u"x\xD800y", u"z"}},
         // The request is written in ASCII: the UTF-8 shows as escapes.
         R"({"L\u00E4nder":"\uD83D\uDE00","MOR.EventListener":"ZULWorkdataEventListener","x\uFFFDy":"z"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSenders senders;
        const Listener listener(true, "zs-1", "Comp.A", c.hostProductId);
        Event event(std::string("Reader"));
        for (const auto& [name, value] : c.pairs) {
            event.Pair(name ? std::optional(Units(name->c_str())) : std::nullopt,
                       value ? std::optional(Units(value->c_str())) : std::nullopt);
        }
        ZulWorkdataEventReader reader = event.Reader();
        EXPECT_EQ(ZulPlugin::TrackWorkdataEvent(senders, listener.Fields(), &reader), 0);
        EXPECT_EQ(Attributes(senders), c.attributes);
    }
}

TEST(TrackWorkdataEventTest, TheCountIsAskedAgainAfterEveryPairAndARefusedIndexIsSkipped) {
    FakeSenders senders;
    const Listener listener(true, "zs-1", "Comp.A");
    Event event(std::string("Reader"));
    // Two pairs at first; a third shows up from the third question on; index 1 is refused.
    event.Pair(Units(u"a"), Units(u"1")).Pair(Units(u"b"), Units(u"2")).GrowAfter(3, Units(u"c"), Units(u"3"));
    event.RefuseIndex(1);
    ZulWorkdataEventReader reader = event.Reader();
    EXPECT_EQ(ZulPlugin::TrackWorkdataEvent(senders, listener.Fields(), &reader), 0);
    EXPECT_EQ(Attributes(senders), R"({"MOR.EventListener":"ZULWorkdataEventListener","a":"1","c":"3"})");
    EXPECT_EQ(event.Questions(),
              (std::vector<std::string>{"name", "count", "pair 0", "count", "pair 1", "count", "pair 2", "count"}));
}

TEST(TrackWorkdataEventTest, OutOfProcessTheHostSessionGoesAlongAsMoreData) {
    struct Case {
        const char* hostSessionId;
        const char* moreData;
    };
    const Case cases[] = {{"host-7", R"({"hostSessionID":"host-7"})"},
                          {"", R"({"hostSessionID":""})"},
                          {nullptr, R"({"hostSessionID":""})"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostSessionId == nullptr ? "null" : c.hostSessionId);
        FakeSenders senders;
        const Listener listener(false, "zs-1", "Comp.A", nullptr, c.hostSessionId);
        Event event(std::string("Reader"));
        ZulWorkdataEventReader reader = event.Reader();
        EXPECT_EQ(ZulPlugin::TrackWorkdataEvent(senders, listener.Fields(), &reader), 0);
        const std::string request = TrackedRequest(senders);
        ASSERT_FALSE(request.empty());
        EXPECT_EQ(Compact(FindMember(Parsed(request), "_moreData")), c.moreData);
    }
}

TEST(TrackWorkdataEventTest, ANullComponentNameIsSentAsTheEmptyString) {
    FakeSenders senders;
    const Listener listener(true, "zs-1", "Comp.A");
    Event event(std::nullopt);
    ZulWorkdataEventReader reader = event.Reader();
    EXPECT_EQ(ZulPlugin::TrackWorkdataEvent(senders, listener.Fields(), &reader), 0);
    const std::string request = TrackedRequest(senders);
    ASSERT_FALSE(request.empty());
    EXPECT_EQ(Compact(FindMember(Parsed(request), "component_name")), R"("")");
}

TEST(TrackWorkdataEventTest, ReturnsTheCodeOfTrackEvent) {
    struct Case {
        const char* name;
        std::optional<std::string> answer;
        int loadCode;
        int code;
    };
    const Case cases[] = {
        {"library's code", R"({"_returnCode": 7})", 0, 7},
        {"no usable answer", std::nullopt, 0, 2},
        {"library missing", R"({"_returnCode": 0})", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSenders senders;
        senders.Answer("TrackEvent", c.answer);
        senders.FailLoading(c.loadCode);
        const Listener listener(true, "zs-1", "Comp.A");
        Event event(std::string("Reader"));
        ZulWorkdataEventReader reader = event.Reader();
        EXPECT_EQ(ZulPlugin::TrackWorkdataEvent(senders, listener.Fields(), &reader), c.code);
    }
}

TEST(TrackWorkdataEventTest, TwoListenersDifferOnlyInTheComponentId) {
    FakeSenders senders;
    const Listener first(false, "zs-1", "Comp.A", "P", "H");
    const Listener second(false, "zs-1", "Comp.B", "P", "H");
    for (const Listener* listener : {&first, &second}) {
        Event event(std::string("Reader"));
        event.Pair(Units(u"a"), Units(u"1"));
        ZulWorkdataEventReader reader = event.Reader();
        EXPECT_EQ(ZulPlugin::TrackWorkdataEvent(senders, listener->Fields(), &reader), 0);
    }
    const std::vector<Exchange> exchanges = senders.CompactExchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    JsonValue a = Parsed(exchanges[0].request);
    JsonValue b = Parsed(exchanges[1].request);
    EXPECT_EQ(Compact(Member(a, "component_id")), R"("Comp.A")");
    EXPECT_EQ(Compact(Member(b, "component_id")), R"("Comp.B")");
    Member(b, "component_id") = JsonValue::FromText("Comp.A");
    EXPECT_EQ(Compact(a), Compact(b));
}

TEST(TrackWorkdataEventTest, AnExceptionOnTheRoadDropsTheEventAndEndsThere) {
    ThrowingSenders senders;
    const Listener listener(false, "zs-1", "Comp.A", "P", "H");
    Event event(std::string("Reader"));
    event.Pair(Units(u"a"), Units(u"1"));
    ZulWorkdataEventReader reader = event.Reader();
    EXPECT_EQ(ZulPlugin::TrackWorkdataEvent(senders, listener.Fields(), &reader), -1);
    EXPECT_EQ(senders.sends, 1);
}

}  // namespace
