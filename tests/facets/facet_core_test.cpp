#include "facets/facet_core.h"

#include <gtest/gtest.h>

#include "json/json_test_support.h"

#include <string>
#include <utility>

#include "facets/component_facet.h"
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

}  // namespace
