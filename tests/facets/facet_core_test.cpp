#include "facets/facet_core.h"

#include <gtest/gtest.h>

#include "json/json_test_support.h"

#include <string>
#include <utility>

#include "facets/component_facet.h"
#include "facets/content_facet.h"
#include "facets/named_facets.h"
#include "json/json_text.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
using JsonTestSupport::Compact;
using Facet::Core;
using Facet::FacetMode;

SdkString S(const char* text) { return SdkString::FromCString(text); }

TEST(FacetCore, ScopeCodesGiveTheirLetters) {
    const char* const letters = "SEFDISEFNTOXIVALSEFNUAOPCDUOASCECCCUDIJ";
    for (int code = -1; code <= 41; ++code) {
        Core core;
        core.SetScope(code);
        ASSERT_TRUE(HasMember(core.Data(), "scope")) << code;
        const std::string expected = code >= 1 && code <= 39 ? std::string(1, letters[code - 1]) : std::string();
        EXPECT_EQ(Text(FindMember(core.Data(), "scope")).ToStdString(), expected) << "code " << code;
    }
    Core core;
    core.SetScope(25);
    EXPECT_STREQ(Text(FindMember(core.Data(), "scope")).CStr(), "C");
    core.SetScope(16);
    EXPECT_STREQ(Text(FindMember(core.Data(), "scope")).CStr(), "L");
}

TEST(FacetCore, NewCoreIsNamedCoreAndHasNoData) {
    Core core;
    EXPECT_STREQ(core.Name(), "core");
    EXPECT_EQ(&core.Data(), &SharedNull);
}

// Attach<Named>() of every named facet: the facet of exactly that class, the
// one Facet(name, Find) finds, attached once, sharing the core's object.
template <typename Named>
void AttachesTheFacetOfItsClass() {
    SCOPED_TRACE(Named::TypeName());
    Core core;
    Named& attached = core.Attach<Named>();
    EXPECT_NE(dynamic_cast<Named*>(static_cast<Facet::Base*>(&attached)), nullptr);
    EXPECT_STREQ(attached.Name(), Named::TypeName());
    EXPECT_EQ(core.Facet(Named::TypeName(), FacetMode::Find), &attached);
    EXPECT_EQ(&core.Attach<Named>(), &attached) << "attached once";
    const std::string key = std::string(Named::TypeName()) + "_x";
    attached.SetValue(key.c_str(), JsonValue::FromText("1"));
    EXPECT_STREQ(Text(FindMember(core.Data(), key.c_str())).CStr(), "1") << "in the core's own object";
    const JsonValue payload = core.ToJson(JsonValue());
    EXPECT_EQ(Compact(FindMember(payload, "facets")), "[\"" + std::string(Named::TypeName()) + "\"]");
}

TEST(FacetCore, AttachGivesTheNamedFacetOfItsClassSharingTheCoresObject) {
    AttachesTheFacetOfItsClass<Facet::Browser>();
    AttachesTheFacetOfItsClass<Facet::Component>();
    AttachesTheFacetOfItsClass<Facet::Content>();
    AttachesTheFacetOfItsClass<Facet::Device>();
    AttachesTheFacetOfItsClass<Facet::Entitlement>();
    AttachesTheFacetOfItsClass<Facet::Geo>();
    AttachesTheFacetOfItsClass<Facet::Http>();
    AttachesTheFacetOfItsClass<Facet::Operation>();
    AttachesTheFacetOfItsClass<Facet::Product>();
    AttachesTheFacetOfItsClass<Facet::User>();
}

// A core as the workdata listener builds it: "type", "scope" and a component facet.
void FillEvent(Core& core) {
    core.SetValue(S("type"), JsonValue::FromText("C"));
    core.SetScope(25);
    auto* component = static_cast<Facet::Component*>(core.Facet("component", FacetMode::Create));
    ASSERT_NE(component, nullptr);
    component->SetValue(S("component_id"), JsonValue::FromText("source-id"));
    component->SetAttribute(S("a"), S("1"));
}

TEST(FacetCore, CopyHasItsOwnFacetsAndData) {
    Core source;
    FillEvent(source);
    const std::string before = Compact(source.Data());
    Core copy(source);
    auto* copied = static_cast<Facet::Component*>(copy.Facet("component", FacetMode::Find));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, source.Facet("component", FacetMode::Find));
    EXPECT_NE(&copied->Data(), &copy.Data()) << "a clone owns its data";
    copied->SetValue(S("component_id"), JsonValue::FromText("changed"));
    copied->SetAttribute(S("a"), SdkString());
    copy.SetValue(S("type"), JsonValue::FromText("X"));
    EXPECT_EQ(Compact(source.Data()), before);
    EXPECT_EQ(Compact(source.Facet("component", FacetMode::Find)->Data()), before);
    EXPECT_STREQ(Text(FindMember(copy.Data(), "component_id")).CStr(), "source-id");
}

TEST(FacetCore, CopyOfACoreWithoutDataHasNeitherDataNorFacets) {
    Core source;
    Core copy(source);
    EXPECT_EQ(&copy.Data(), &SharedNull);
    EXPECT_EQ(copy.Facet("component", FacetMode::Find), nullptr);
    EXPECT_EQ(Compact(copy.ToJson(JsonValue())), "{\"facets\":null}");
}

TEST(FacetCore, CloneIsADeepCopyOfTheCore) {
    Core source;
    FillEvent(source);
    std::unique_ptr<Facet::Base> clone(source.Clone());
    const Facet::Base& cloned = *clone;
    ASSERT_EQ(typeid(cloned), typeid(Core));
    EXPECT_EQ(Compact(clone->ToJson(JsonValue())), Compact(source.ToJson(JsonValue())));
    EXPECT_NE(static_cast<Core*>(clone.get())->Facet("component", FacetMode::Find), nullptr);
}

// Under AddressSanitizer a second release of the shared data, or a facet left
// pointing at released data, fails these tests; LeakSanitizer catches a missed release.
TEST(FacetCore, DestroyingACoreReleasesTheSharedDataOnce) {
    auto core = std::make_unique<Core>();
    FillEvent(*core);
    Facet::Base* component = core->Facet("component", FacetMode::Find);
    ASSERT_EQ(&component->Data(), &core->Data()) << "the attached facet borrows the core's handle";
    core.reset();
}

TEST(FacetCore, MoveConstructionTakesDataAndFacets) {
    Core source;
    FillEvent(source);
    const std::string payload = Compact(source.ToJson(JsonValue()));
    Facet::Base* component = source.Facet("component", FacetMode::Find);
    Core moved(std::move(source));
    EXPECT_EQ(moved.Facet("component", FacetMode::Find), component);
    EXPECT_EQ(&component->Data(), &moved.Data());
    EXPECT_EQ(Compact(moved.ToJson(JsonValue())), payload);
    EXPECT_EQ(&source.Data(), &SharedNull);
    EXPECT_EQ(source.Facet("component", FacetMode::Find), nullptr);
    EXPECT_EQ(Compact(source.ToJson(JsonValue())), "{\"facets\":null}");
}

TEST(FacetCore, MoveAssignmentLeavesNoFacetPointingAtReleasedData) {
    Core target;
    FillEvent(target);
    Facet::Base* oldComponent = target.Facet("component", FacetMode::Find);
    Core source;
    source.SetValue(S("type"), JsonValue::FromText("S"));
    source.Facet("user", FacetMode::Create)->SetValue(S("user_info"), JsonValue::FromText("u"));
    const std::string payload = Compact(source.ToJson(JsonValue()));

    target = std::move(source);
    EXPECT_EQ(Compact(target.ToJson(JsonValue())), payload);
    EXPECT_EQ(target.Facet("component", FacetMode::Find), nullptr);
    EXPECT_EQ(&target.Facet("user", FacetMode::Find)->Data(), &target.Data());

    // The source received the target's old facets; they no longer borrow the
    // data the assignment released, so using the source is safe.
    EXPECT_EQ(source.Facet("component", FacetMode::Find), oldComponent);
    EXPECT_EQ(&oldComponent->Data(), &SharedNull);
    EXPECT_EQ(Compact(source.ToJson(JsonValue())), "{\"facets\":[\"component\"]}");
    oldComponent->SetValue(S("component_id"), JsonValue::FromText("x"));
    EXPECT_EQ(source.Facet("component", FacetMode::Remove), nullptr);
}

// Stands in for any facet that takes over a core's data through the base's
// move operations, where the core's own code never runs.
class Taker final : public Facet::Base {
public:
    Taker() = default;
    explicit Taker(Facet::Base&& other) : Base(std::move(other)) {}
    const char* Name() const override { return "taker"; }
    Base* Clone() const override { return new Taker(*this); }
};

// Every operation that changes the core's data handle must take the attached
// facets that borrow it along. Without that they keep the released handle, and
// AddressSanitizer reports the ToJson below as a read of freed memory.
TEST(FacetCore, AttachedFacetsFollowEveryChangeOfTheCoresHandle) {
    struct Case {
        const char* what;
        void (*change)(Core& core, JsonValue& external);
        const char* payload;       // compact ToJson right after the change
        const char* payloadAfter;  // after "type" and "user_hub_id" are set again
        const char* external;      // compact external value at the end
    };
    const Case cases[] = {
        {"SetData with copy", [](Core& core, JsonValue& external) { core.SetData(&external, true); },
         "{\"facets\":[\"user\"],\"x\":1}",
         "{\"facets\":[\"user\"],\"type\":\"after\",\"user_hub_id\":\"h\",\"x\":1}", "{\"x\":1}"},
        {"SetData without copy", [](Core& core, JsonValue& external) { core.SetData(&external, false); },
         "{\"facets\":[\"user\"],\"x\":1}",
         "{\"facets\":[\"user\"],\"type\":\"after\",\"user_hub_id\":\"h\",\"x\":1}",
         "{\"type\":\"after\",\"user_hub_id\":\"h\",\"x\":1}"},
        {"SetData with null, without copy", [](Core& core, JsonValue&) { core.SetData(nullptr, false); },
         "{\"facets\":[\"user\"]}", "{\"facets\":[\"user\"],\"type\":\"after\",\"user_hub_id\":\"h\"}",
         "{\"x\":1}"},
        {"SetData with null, with copy, keeps the data", [](Core& core, JsonValue&) { core.SetData(nullptr, true); },
         "{\"facets\":[\"user\"],\"type\":\"C\",\"user_info\":\"u\"}",
         "{\"facets\":[\"user\"],\"type\":\"after\",\"user_hub_id\":\"h\",\"user_info\":\"u\"}", "{\"x\":1}"},
        {"move assignment into the core through Base&",
         [](Core& core, JsonValue& external) {
             Taker other;
             other.SetData(&external, true);
             static_cast<Facet::Base&>(core) = std::move(other);
         },
         "{\"facets\":[\"user\"],\"x\":1}",
         "{\"facets\":[\"user\"],\"type\":\"after\",\"user_hub_id\":\"h\",\"x\":1}", "{\"x\":1}"},
        {"move assignment out of the core through Base&",
         [](Core& core, JsonValue&) {
             Taker other;
             static_cast<Facet::Base&>(other) = std::move(static_cast<Facet::Base&>(core));
         },  // other, which took the data, is gone again
         "{\"facets\":[\"user\"]}", "{\"facets\":[\"user\"],\"type\":\"after\",\"user_hub_id\":\"h\"}",
         "{\"x\":1}"},
        {"move construction out of the core through Base&",
         [](Core& core, JsonValue&) { Taker other(std::move(static_cast<Facet::Base&>(core))); },
         "{\"facets\":[\"user\"]}", "{\"facets\":[\"user\"],\"type\":\"after\",\"user_hub_id\":\"h\"}",
         "{\"x\":1}"},
    };
    for (const Case& c : cases) {
        JsonValue external;
        Member(external, "x") = JsonValue::FromNumber(1);
        Core core;
        core.SetValue("type", JsonValue::FromText("C"));
        Facet::Base* user = core.Facet("user", FacetMode::Create);
        ASSERT_NE(user, nullptr);
        user->SetValue("user_info", JsonValue::FromText("u"));

        c.change(core, external);
        EXPECT_EQ(&user->Data(), &core.Data()) << c.what;
        EXPECT_EQ(Compact(core.ToJson(JsonValue())), c.payload) << c.what;

        core.SetValue("type", JsonValue::FromText("after"));
        user->SetValue("user_hub_id", JsonValue::FromText("h"));
        EXPECT_EQ(&user->Data(), &core.Data()) << c.what << ": a handle made later is lent too";
        EXPECT_EQ(Compact(core.ToJson(JsonValue())), c.payloadAfter) << c.what;
        EXPECT_EQ(Compact(external), c.external) << c.what;
    }
}

// A copied core holds clones that own their data. Handed to another core by a
// move assignment, they keep it; only the facets that borrowed follow the data.
TEST(FacetCore, MoveAssignmentHandsOverOwningFacetsWithTheirData) {
    Core original;
    FillEvent(original);
    Core holder(original);  // its component owns a copy of the data
    ASSERT_NE(holder.Facet("user", FacetMode::Create), nullptr);  // borrows holder's data
    holder.Facet("user", FacetMode::Find)->SetValue("user_info", JsonValue::FromText("u"));
    Core fresh;
    fresh.SetValue("type", JsonValue::FromText("F"));
    ASSERT_NE(fresh.Facet("geo", FacetMode::Create), nullptr);
    fresh.Facet("geo", FacetMode::Find)->SetValue("geo_ip", JsonValue::FromText("1"));

    holder = std::move(fresh);

    Facet::Base* geo = holder.Facet("geo", FacetMode::Find);
    ASSERT_NE(geo, nullptr);
    EXPECT_EQ(&geo->Data(), &holder.Data());
    EXPECT_EQ(Compact(holder.ToJson(JsonValue())), "{\"facets\":[\"geo\"],\"geo_ip\":\"1\",\"type\":\"F\"}");

    Facet::Base* component = fresh.Facet("component", FacetMode::Find);
    Facet::Base* user = fresh.Facet("user", FacetMode::Find);
    ASSERT_NE(component, nullptr);
    ASSERT_NE(user, nullptr);
    EXPECT_STREQ(Text(FindMember(component->Data(), "component_id")).CStr(), "source-id")
        << "an owning facet keeps its data";
    EXPECT_EQ(&user->Data(), &fresh.Data()) << "a borrowing facet follows its new core's (empty) data";
    EXPECT_EQ(&fresh.Data(), &SharedNull);
    const JsonValue payload = fresh.ToJson(JsonValue());
    EXPECT_STREQ(Text(FindMember(payload, "component_id")).CStr(), "source-id");
    EXPECT_FALSE(HasMember(payload, "user_info"));
    EXPECT_EQ(Compact(FindMember(payload, "facets")), "[\"component\",\"user\"]");
}

}  // namespace
