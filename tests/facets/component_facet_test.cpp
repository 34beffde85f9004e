#include "facets/component_facet.h"

#include <gtest/gtest.h>

#include "json/json_test_support.h"

#include "facets/facet_core.h"
#include "json/json_text.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
using JsonTestSupport::Compact;
using Attributes = Facet::Component::AttributeMap;

SdkString S(const char* text) { return SdkString::FromCString(text); }

TEST(ComponentFacet, SetAttributeTable) {
    struct Case {
        const char* what;
        Attributes before;
        const char* name;
        const char* value;  // null: a null SdkString
        const char* after;  // compact data
    };
    const Case cases[] = {
        {"empty text stays a string", {}, "a", "", "{\"component_attributes\":{\"a\":\"\"}}"},
        {"set beside another", {{S("a"), S("1")}}, "b", "2", "{\"component_attributes\":{\"a\":\"1\",\"b\":\"2\"}}"},
        {"replace", {{S("a"), S("1")}}, "a", "3", "{\"component_attributes\":{\"a\":\"3\"}}"},
        {"remove one of two", {{S("a"), S("1")}, {S("b"), S("2")}}, "a", nullptr,
         "{\"component_attributes\":{\"b\":\"2\"}}"},
        {"remove the last removes the object", {{S("a"), S("1")}}, "a", nullptr, "null"},
        {"remove an absent one", {{S("a"), S("1")}}, "z", nullptr, "{\"component_attributes\":{\"a\":\"1\"}}"},
        {"empty name removes all", {{S("a"), S("1")}, {S("b"), S("2")}}, "", "x", "null"},
        {"null name removes all", {{S("a"), S("1")}}, nullptr, "x", "null"},
    };
    for (const Case& c : cases) {
        Facet::Component component;
        component.SetValue(S("component_id"), JsonValue::FromText("id"));
        component.SetAttributes(c.before);
        component.SetAttribute(S(c.name), S(c.value));
        component.SetValue(S("component_id"), JsonValue());
        EXPECT_EQ(Compact(component.Data()), c.after) << c.what;
    }
}

TEST(ComponentFacet, SetAttributesReplacesEverything) {
    Facet::Component component;
    component.SetAttributes({{S("a"), S("1")}});
    component.SetAttributes({{S("b"), S("2")}});
    EXPECT_EQ(Compact(component.Data()), "{\"component_attributes\":{\"b\":\"2\"}}");
    component.SetAttributes({});
    EXPECT_TRUE(component.Data().IsNull());
    // The empty name sorts first and clears nothing set after it; a null value sets nothing.
    component.SetAttributes({{S(""), S("e")}, {S("c"), S("3")}, {S("d"), SdkString()}});
    EXPECT_EQ(Compact(component.Data()), "{\"component_attributes\":{\"c\":\"3\"}}");
}

TEST(ComponentFacet, AttributesReadsWithoutCreating) {
    Facet::Component component;
    EXPECT_TRUE(component.Attributes().empty());
    EXPECT_EQ(&component.Data(), &SharedNull);
    component.SetAttributes({{S("b"), S("2")}, {S("a"), S("1")}});
    Member(Member(*component.MutableData(), "component_attributes"), "n");  // a null member
    const Attributes read = component.Attributes();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_STREQ(read.at(S("a")).CStr(), "1");
    EXPECT_STREQ(read.at(S("b")).CStr(), "2");
    EXPECT_TRUE(read.at(S("n")).IsNull());
}

TEST(ComponentFacet, ClearOnDataSharedWithACoreLeavesTheCoreKeys) {
    Facet::Core core;
    core.SetValue(S("type"), JsonValue::FromText("C"));
    core.SetScope(25);
    auto* component = static_cast<Facet::Component*>(core.Facet(Facet::Component::TypeName(), Facet::FacetMode::Create));
    ASSERT_NE(component, nullptr);
    component->SetValue(S("component_id"), JsonValue::FromText("i"));
    component->SetValue(S("component_type"), JsonValue::FromText("t"));
    component->SetValue(S("component_name"), JsonValue::FromText("n"));
    component->SetAttribute(S("a"), S("1"));
    component->Clear();
    EXPECT_EQ(Compact(core.Data()), "{\"scope\":\"C\",\"type\":\"C\"}");
}

}  // namespace
