// The central step of a workdata event: the attributes a listener makes of the
// event's pairs, and the core with its component facet made of them.
#include "connection/internal/workdata_event_core.h"

#include "behind_boundary_support.h"
#include "json/json_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

namespace Sdk = Quellon::ZULDesktopSDK;
using BehindBoundarySupport::Event;
using BehindBoundarySupport::TextOf;
using BehindBoundarySupport::Units;
using JsonTestSupport::Compact;

// The attributes as "name=value" lines in their order; a null name shows as "(null)".
std::string Listed(const Sdk::Facet::Component::AttributeMap& attributes) {
    std::string listed;
    for (const auto& attribute : attributes) {
        listed += (attribute.first.IsNull() ? std::string("(null)") : attribute.first.ToStdString()) + "=" +
                  attribute.second.ToStdString() + (attribute.second.IsNull() ? "(null)" : "") + "\n";
    }
    return listed;
}

TEST(WorkdataEventAttributes, TheListenersOwnComeFirstAndLaterPairsReplaceEarlierOnes) {
    struct Case {
        const char* what;
        const char* hostProductId;
        std::vector<std::pair<const char16_t*, const char16_t*>> pairs;  // a null name or value stays null
        const char* expected;
    };
    const Case cases[] = {
        {"no host product, no pairs", "", {}, "MOR.EventListener=ZULWorkdataEventListener\n"},
        {"a null host product", nullptr, {}, "MOR.EventListener=ZULWorkdataEventListener\n"},
        {"host product and pairs, in name order",
         "P",
         {{u"b", u"2"}, {u"a", u"1"}},
         "MOR.EventListener=ZULWorkdataEventListener\nMOR.HostProductName=P\na=1\nb=2\n"},
        {"a pair replaces the listener's own", "P", {{u"MOR.EventListener", u"x"}},
         "MOR.EventListener=x\nMOR.HostProductName=P\n"},
        {"the last of repeated names wins", "", {{u"a", u"1"}, {u"a", u"2"}},
         "MOR.EventListener=ZULWorkdataEventListener\na=2\n"},
        {"an empty or null value is an empty text", "", {{u"a", u""}, {u"b", nullptr}},
         "MOR.EventListener=ZULWorkdataEventListener\na=\nb=\n"},
        {"a null name stays null, an empty one empty", "", {{nullptr, u"1"}, {u"", u"2"}},
         "(null)=2\nMOR.EventListener=ZULWorkdataEventListener\n"},
        {"non-ASCII texts become UTF-8", "", {{u"caf\u00E9", u"\u20AC"}},
         "MOR.EventListener=ZULWorkdataEventListener\ncaf\xC3\xA9=\xE2\x82\xAC\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Event event(std::string("Reader"));
        for (const auto& pair : c.pairs) {
            event.Pair(pair.first != nullptr ? std::optional(Units(pair.first)) : std::nullopt,
                       pair.second != nullptr ? std::optional(Units(pair.second)) : std::nullopt);
        }
        const ZulWorkdataEventReader reader = event.Reader();
        EXPECT_EQ(Listed(ZulPlugin::WorkdataEventAttributes(TextOf(c.hostProductId), reader)), c.expected);
    }
}

TEST(WorkdataEventAttributes, ReadsOnlyThePairsAskingTheCountAgainAfterEveryPair) {
    Event event(std::string("Reader"));
    event.Pair(Units(u"a"), Units(u"1")).Pair(Units(u"b"), Units(u"2")).RefuseIndex(1);
    const ZulWorkdataEventReader reader = event.Reader();
    EXPECT_EQ(Listed(ZulPlugin::WorkdataEventAttributes(TextOf("P"), reader)),
              "MOR.EventListener=ZULWorkdataEventListener\nMOR.HostProductName=P\na=1\n")
        << "a pair the event does not give is left out";
    EXPECT_EQ(event.Questions(), (std::vector<std::string>{"count", "pair 0", "count", "pair 1", "count"}));
}

TEST(WorkdataEventCore, TheCoreHoldsTypeScopeAndTheComponentFacetWithItsKeysAndNamedAttributes) {
    Sdk::Facet::Component::AttributeMap attributes{
        {Sdk::SdkString::FromCString("b"), Sdk::SdkString::FromCString("2")},
        {Sdk::SdkString::FromCString("a"), Sdk::SdkString::FromCString("1")},
        {Sdk::SdkString(), Sdk::SdkString::FromCString("unnamed")},
        {Sdk::SdkString::FromCString(""), Sdk::SdkString::FromCString("empty name")},
    };
    Sdk::Facet::Core core = ZulPlugin::WorkdataEventCore(TextOf("Comp.A"), TextOf("Reader"), attributes);
    auto* component = core.Facet(Sdk::Facet::Component::TypeName(), Sdk::Facet::FacetMode::Find);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(&component->Data(), &core.Data()) << "the component shares the core's object";
    EXPECT_EQ(Compact(core.ToJson(Sdk::JsonValue())),
              R"({"component_attributes":{"a":"1","b":"2"},"component_id":"Comp.A","component_name":"Reader",)"
              R"("component_type":"MOR.Component","facets":["component"],"scope":"C","type":"C"})");
}

// The form the listener sends makes, straight from the pairs, the core that the
// attributes' map makes: the map's own cases, and texts too long for the
// conversion's room on the stack.
TEST(WorkdataEventCore, FromThePairsItHoldsWhatTheAttributesMapGives) {
    const std::u16string longText(400, u'\u00E9');
    struct Case {
        const char* what;
        const char* hostProductId;
        std::vector<std::pair<const char16_t*, const char16_t*>> pairs;  // a null name or value stays null
    };
    const Case cases[] = {
        {"no host product, no pairs", "", {}},
        {"a null host product", nullptr, {}},
        {"pairs out of name order", "P", {{u"b", u"2"}, {u"a", u"1"}}},
        {"a pair replaces the listener's own", "P", {{u"MOR.EventListener", u"x"}, {u"MOR.HostProductName", u"y"}}},
        {"repeated names", "", {{u"a", u"1"}, {u"b", u"2"}, {u"a", u"3"}}},
        {"empty and null values", "", {{u"a", u""}, {u"b", nullptr}}},
        {"null and empty names", "", {{nullptr, u"1"}, {u"", u"2"}, {u"c", u"3"}}},
        {"texts beyond ASCII", "", {{u"caf\u00E9", u"\u20AC \U0001F600"}, {u"\uFF21", u"A"}, {u"\U0001F600", u"e"}}},
        {"texts longer than the room on the stack", "", {{longText.c_str(), longText.c_str()}, {u"short", longText.c_str()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto event = [&] {
            Event made(std::string("Reader"));
            for (const auto& pair : c.pairs) {
                made.Pair(pair.first != nullptr ? std::optional(Units(pair.first)) : std::nullopt,
                          pair.second != nullptr ? std::optional(Units(pair.second)) : std::nullopt);
            }
            return made;
        };
        Event fromPairs = event();
        Event forMap = event();
        const ZulWorkdataEventReader pairsReader = fromPairs.Reader();
        const ZulWorkdataEventReader mapReader = forMap.Reader();
        Sdk::Facet::Core core =
            ZulPlugin::WorkdataEventCore(TextOf("Comp.A"), TextOf("Reader"), TextOf(c.hostProductId), pairsReader);
        Sdk::Facet::Core expected = ZulPlugin::WorkdataEventCore(
            TextOf("Comp.A"), TextOf("Reader"), ZulPlugin::WorkdataEventAttributes(TextOf(c.hostProductId), mapReader));
        EXPECT_EQ(Compact(core.ToJson(Sdk::JsonValue())), Compact(expected.ToJson(Sdk::JsonValue())));
        EXPECT_EQ(fromPairs.Questions(), forMap.Questions()) << "the pairs are read as the map reads them";
        auto* component = core.Facet(Sdk::Facet::Component::TypeName(), Sdk::Facet::FacetMode::Find);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(&component->Data(), &core.Data()) << "the component shares the core's object";
    }
}

TEST(WorkdataEventCore, NullTextsAreSentAsEmptyStrings) {
    Sdk::Facet::Core core = ZulPlugin::WorkdataEventCore(TextOf(nullptr), TextOf(nullptr), {});
    EXPECT_EQ(Compact(std::move(core).TakeJson(Sdk::JsonValue())),
              R"({"component_id":"","component_name":"","component_type":"MOR.Component",)"
              R"("facets":["component"],"scope":"C","type":"C"})");
}

}  // namespace
