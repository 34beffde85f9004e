#include "facets/named_facets.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "facets/component_facet.h"
#include "facets/content_facet.h"
#include "facets/facet_core.h"

namespace {

using namespace Quellon::ZULDesktopSDK;

TEST(NamedFacets, NamesTypeNamesAndClonesMatchTheirClass) {
    struct Case {
        const char* name;
        std::function<Facet::Base*()> make;
        const char* typeName;  // null: the class has no TypeName
    };
    const Case cases[] = {
        {"product", [] { return new Facet::Product(); }, nullptr},
        {"user", [] { return new Facet::User(); }, Facet::User::TypeName()},
        {"geo", [] { return new Facet::Geo(); }, Facet::Geo::TypeName()},
        {"content", [] { return new Facet::Content(); }, Facet::Content::TypeName()},
        {"http", [] { return new Facet::Http(); }, Facet::Http::TypeName()},
        {"browser", [] { return new Facet::Browser(); }, Facet::Browser::TypeName()},
        {"operation", [] { return new Facet::Operation(); }, Facet::Operation::TypeName()},
        {"entitlement", [] { return new Facet::Entitlement(); }, Facet::Entitlement::TypeName()},
        {"device", [] { return new Facet::Device(); }, Facet::Device::TypeName()},
        {"component", [] { return new Facet::Component(); }, Facet::Component::TypeName()},
        {"core", [] { return new Facet::Core(); }, nullptr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Facet::Base> facet(c.make());
        EXPECT_STREQ(facet->Name(), c.name);
        if (c.typeName != nullptr) {
            EXPECT_STREQ(c.typeName, c.name);
        }
        facet->SetValue(SdkString::FromCString("k"), JsonValue::FromText(c.name));
        std::unique_ptr<Facet::Base> clone(facet->Clone());
        EXPECT_STREQ(clone->Name(), c.name);
        const Facet::Base& original = *facet;
        const Facet::Base& copied = *clone;
        EXPECT_EQ(typeid(copied), typeid(original)) << c.name;
        EXPECT_NE(&clone->Data(), &facet->Data()) << c.name;
        EXPECT_STREQ(Text(FindMember(clone->Data(), "k")).CStr(), c.name);
        facet->SetValue(SdkString::FromCString("k"), JsonValue());
        EXPECT_TRUE(HasMember(clone->Data(), "k")) << "the clone holds its own copy";
    }
}

}  // namespace
