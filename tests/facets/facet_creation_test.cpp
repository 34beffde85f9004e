#include "facets/internal/facet_creation.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "facets/component_facet.h"
#include "facets/content_facet.h"
#include "facets/facet_keys.h"
#include "facets/named_facets.h"
#include "json/json_value.h"

namespace {

using namespace Quellon::ZULDesktopSDK;

TEST(FacetCreation, EachNamedFacetIsMadeAsItsOwnClassWithoutData) {
    struct Case {
        const char* name;
        const std::type_info& type;
    };
    const Case cases[] = {
        {"component", typeid(Facet::Component)},     {"content", typeid(Facet::Content)},
        {"operation", typeid(Facet::Operation)},     {"user", typeid(Facet::User)},
        {"entitlement", typeid(Facet::Entitlement)}, {"product", typeid(Facet::Product)},
        {"device", typeid(Facet::Device)},           {"geo", typeid(Facet::Geo)},
        {"http", typeid(Facet::Http)},               {"browser", typeid(Facet::Browser)},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<Facet::Base> facet = Facet::CreateFacet(c.name);
        ASSERT_NE(facet, nullptr) << c.name;
        const Facet::Base& made = *facet;
        EXPECT_EQ(typeid(made), c.type) << c.name;
        EXPECT_STREQ(facet->Name(), c.name);
        EXPECT_EQ(&facet->Data(), &SharedNull) << c.name;
        EXPECT_NE(Facet::CreateFacet(c.name), facet) << c.name << ": every call makes a new facet";
    }
}

TEST(FacetCreation, AnyOtherNameMakesNothing) {
    for (const char* name : {"core", "Component", "COMPONENT", "component ", "", "unknown"}) {
        EXPECT_EQ(Facet::CreateFacet(name), nullptr) << name;
    }
    EXPECT_EQ(Facet::CreateFacet(nullptr), nullptr);
}

TEST(FacetCreation, SlotsFollowTheNamesByteOrder) {
    // "component" sorts before "content": 'm' is below 'n'.
    const char* const expected[] = {"browser", "component", "content", "device", "entitlement",
                                    "geo",     "http",      "operation", "product", "user"};
    for (int slot = 0; slot < static_cast<int>(Facet::Keys::kNamedFacetCount); ++slot) {
        EXPECT_EQ(Facet::FacetSlot(expected[slot]), slot) << expected[slot];
        const std::unique_ptr<Facet::Base> facet = Facet::CreateFacetInSlot(slot);
        ASSERT_NE(facet, nullptr) << slot;
        EXPECT_STREQ(facet->Name(), expected[slot]);
    }
    for (const char* name : {"core", "Component", "component ", "", "unknown"}) {
        EXPECT_EQ(Facet::FacetSlot(name), -1) << name;
    }
    EXPECT_EQ(Facet::FacetSlot(nullptr), -1);
    for (int slot : {-1, static_cast<int>(Facet::Keys::kNamedFacetCount), 1000}) {
        EXPECT_EQ(Facet::CreateFacetInSlot(slot), nullptr) << slot;
    }
}

}  // namespace
