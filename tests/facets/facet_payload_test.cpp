#include <gtest/gtest.h>

#include "json/json_test_support.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "facets/component_facet.h"
#include "facets/content_facet.h"
#include "facets/facet_core.h"
#include "facets/named_facets.h"
#include "json/json_text.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
using JsonTestSupport::Compact;
using Facet::Core;
using Facet::FacetMode;

SdkString S(const char* text) { return SdkString::FromCString(text); }

TEST(FacetPayload, WorkedExampleOfOneWorkdataEventByteForByte) {
    Core core;
    core.SetValue(S("type"), JsonValue::FromText("C"));
    core.SetScope(25);
    auto* component = static_cast<Facet::Component*>(core.Facet(Facet::Component::TypeName(), FacetMode::Create));
    ASSERT_NE(component, nullptr);
    component->SetValue(S("component_id"), JsonValue::FromText("{0A1B2C3D}"));
    component->SetValue(S("component_type"), JsonValue::FromText("Translator"));
    component->SetValue(S("component_name"), JsonValue::FromText("Orders caf\xC3\xA9"));
    component->SetAttributes({{S("source"), S("in.xml")}, {S("format"), S("XML")}});
    EXPECT_EQ(ToJsonText(core.ToJson(JsonValue())),
              "{\n"
              "    \"component_attributes\": {\n"
              "        \"format\": \"XML\",\n"
              "        \"source\": \"in.xml\"\n"
              "    },\n"
              "    \"component_id\": \"{0A1B2C3D}\",\n"
              "    \"component_name\": \"Orders caf\\u00E9\",\n"
              "    \"component_type\": \"Translator\",\n"
              "    \"facets\": [\n"
              "        \"component\"\n"
              "    ],\n"
              "    \"scope\": \"C\",\n"
              "    \"type\": \"C\"\n"
              "}");
}

TEST(FacetPayload, CreationTableMakesEachNamedFacetAndNothingElse) {
    struct Case {
        const char* name;
        const std::type_info* type;  // null: nothing is attached
    };
    const Case cases[] = {
        {"component", &typeid(Facet::Component)}, {"content", &typeid(Facet::Content)},
        {"operation", &typeid(Facet::Operation)}, {"user", &typeid(Facet::User)},
        {"entitlement", &typeid(Facet::Entitlement)}, {"product", &typeid(Facet::Product)},
        {"device", &typeid(Facet::Device)},       {"geo", &typeid(Facet::Geo)},
        {"http", &typeid(Facet::Http)},           {"browser", &typeid(Facet::Browser)},
        {"core", nullptr},                        {"Component", nullptr},
        {"COMPONENT", nullptr},                   {"component ", nullptr},
        {"", nullptr},                            {nullptr, nullptr},
        {"unknown", nullptr},
    };
    for (const Case& c : cases) {
        Core core;
        Facet::Base* facet = core.Facet(c.name, FacetMode::Create);
        const char* label = c.name != nullptr ? c.name : "(null)";
        if (c.type == nullptr) {
            EXPECT_EQ(facet, nullptr) << label;
            EXPECT_EQ(&core.Data(), &SharedNull) << label << ": nothing changes";
            EXPECT_EQ(Compact(core.ToJson(JsonValue())), "{\"facets\":null}") << label;
            continue;
        }
        ASSERT_NE(facet, nullptr) << label;
        const Facet::Base& made = *facet;
        EXPECT_EQ(typeid(made), *c.type) << label;
        EXPECT_STREQ(facet->Name(), c.name);
        EXPECT_EQ(&facet->Data(), &core.Data()) << label << " borrows the core's handle";
        EXPECT_EQ(core.Facet(c.name, FacetMode::Create), facet) << label << ": created once";
        EXPECT_EQ(core.Facet(c.name, FacetMode::Find), facet);
        EXPECT_EQ(core.Facet(c.name, static_cast<FacetMode>(7)), facet) << "an unknown mode finds";
        EXPECT_EQ(Compact(core.ToJson(JsonValue())), std::string("{\"facets\":[\"") + c.name + "\"]}");
    }
}

TEST(FacetPayload, FindOfAnAbsentFacetAttachesNothing) {
    Core core;
    EXPECT_EQ(core.Facet("component", FacetMode::Find), nullptr);
    EXPECT_EQ(core.Facet("component", FacetMode::Remove), nullptr);
    EXPECT_EQ(core.Facet("component", static_cast<FacetMode>(-3)), nullptr);
    EXPECT_EQ(Compact(core.ToJson(JsonValue())), "{\"facets\":null}");
}

TEST(FacetPayload, RemoveClearsExactlyThatFacetsKeys) {
    Core core;
    core.SetValue(S("type"), JsonValue::FromText("C"));
    Facet::Base* component = core.Facet("component", FacetMode::Create);
    Facet::Base* user = core.Facet("user", FacetMode::Create);
    component->SetValue(S("component_id"), JsonValue::FromText("i"));
    component->SetValue(S("component_name"), JsonValue::FromText("n"));
    user->SetValue(S("user_info"), JsonValue::FromText("u"));
    core.SetValue(S("componentless"), JsonValue::FromText("kept"));
    EXPECT_EQ(core.Facet("component", FacetMode::Remove), nullptr);
    EXPECT_EQ(core.Facet("component", FacetMode::Find), nullptr);
    EXPECT_EQ(Compact(core.ToJson(JsonValue())),
              "{\"componentless\":\"kept\",\"facets\":[\"user\"],\"type\":\"C\",\"user_info\":\"u\"}");
}

TEST(FacetPayload, FacetsAreListedInNameOrder) {
    Core core;
    ASSERT_NE(core.Facet("user", FacetMode::Create), nullptr);
    ASSERT_NE(core.Facet("component", FacetMode::Create), nullptr);
    ASSERT_NE(core.Facet("browser", FacetMode::Create), nullptr);
    EXPECT_EQ(Compact(core.ToJson(JsonValue())), "{\"facets\":[\"browser\",\"component\",\"user\"]}");
}

TEST(FacetPayload, CoreWithoutFacets) {
    Core core;
    const JsonValue empty = core.ToJson(JsonValue());
    EXPECT_EQ(Compact(empty), "{\"facets\":null}");
    EXPECT_TRUE(IsTrue(empty)) << "so TrackEvent would send it";
    core.SetValue(S("type"), JsonValue::FromText("C"));
    EXPECT_EQ(Compact(core.ToJson(JsonValue())), "{\"facets\":null,\"type\":\"C\"}");
}

TEST(FacetPayload, ExtraNeverOverwritesAndFacetsIsAlwaysOurs) {
    Core core;
    core.SetValue(S("type"), JsonValue::FromText("C"));
    JsonValue extra;
    Member(extra, "type") = JsonValue::FromText("X");
    Member(extra, "z") = JsonValue::FromNumber(1);
    Member(extra, "facets") = JsonValue::FromText("theirs");
    EXPECT_EQ(Compact(core.ToJson(extra)), "{\"facets\":null,\"type\":\"C\",\"z\":1}");
    EXPECT_EQ(Compact(core.ToJson(JsonValue::FromBool(false))), "{\"facets\":null,\"type\":\"C\"}");
}

TEST(FacetPayload, AttachedContentAddsNoEditingLengthButACopiedCoreDoes) {
    Core core;
    core.SetValue(S("type"), JsonValue::FromText("C"));
    auto* content = static_cast<Facet::Content*>(core.Facet(Facet::Content::TypeName(), FacetMode::Create));
    ASSERT_NE(content, nullptr);
    content->SetValue(S("content_id"), JsonValue::FromText("doc"));
    content->StartEditing();
    EXPECT_FALSE(HasMember(core.ToJson(JsonValue()), "content_meta")) << "the shared facet's payload is dropped";

    Core copy(core);
    const JsonValue payload = copy.ToJson(JsonValue());
    ASSERT_TRUE(HasMember(payload, "content_meta")) << "the clone owns its data, so its payload is merged";
    EXPECT_GE(AsInt64(FindMember(FindMember(payload, "content_meta"), "document_editing_length_ms")), 0);
    EXPECT_STREQ(Text(FindMember(payload, "content_id")).CStr(), "doc");
}

TEST(FacetPayload, OwningFacetsAddOnlyKeysTheCoreLacks) {
    Core core;
    core.SetValue(S("type"), JsonValue::FromText("C"));
    core.SetValue(S("user_info"), JsonValue::FromText("core's"));
    ASSERT_NE(core.Facet("user", FacetMode::Create), nullptr);
    Core copy(core);
    auto* user = copy.Facet("user", FacetMode::Find);
    ASSERT_NE(user, nullptr);
    user->SetValue(S("user_info"), JsonValue::FromText("facet's"));
    user->SetValue(S("user_hub_id"), JsonValue::FromText("h"));
    EXPECT_EQ(Compact(copy.ToJson(JsonValue())),
              "{\"facets\":[\"user\"],\"type\":\"C\",\"user_hub_id\":\"h\",\"user_info\":\"core's\"}");
}

// Cores of every kind of data: owned with a facet that shares it, none at all,
// borrowed, and copied (its clones own their data).
struct TakenCoreCase {
    const char* name;
    bool borrows;  // the core borrows `borrowed`; otherwise it owns what it holds
    void (*fill)(Core& core);
};

void FillEvent(Core& core) {
    core.SetValue(S("type"), JsonValue::FromText("C"));
    core.SetScope(25);
    auto* component = static_cast<Facet::Component*>(core.Facet(Facet::Component::TypeName(), FacetMode::Create));
    component->SetValue(S("component_id"), JsonValue::FromText("{0A1B2C3D}"));
    component->SetAttributes({{S("source"), S("in.xml")}, {S("format"), S("XML")}});
}

TEST(FacetPayload, TakeJsonGivesToJsonsPayloadAndTakesOnlyOwnedData) {
    const TakenCoreCase cases[] = {
        {"owned, with a sharing facet", false, FillEvent},
        {"no data, no facets", false, [](Core&) {}},
        {"no data, facets only", false,
         [](Core& core) { static_cast<void>(core.Facet("user", FacetMode::Create)); }},
        {"borrowed, with a sharing facet", true, FillEvent},
        {"copied core, facets owning their data", false,
         [](Core& core) {
             Core source;
             source.SetValue(S("type"), JsonValue::FromText("C"));
             source.SetValue(S("user_info"), JsonValue::FromText("core's"));
             static_cast<void>(source.Facet("user", FacetMode::Create));
             Core copy(source);
             copy.Facet("user", FacetMode::Find)->SetValue(S("user_hub_id"), JsonValue::FromText("h"));
             core = std::move(copy);
         }},
    };
    JsonValue extra;
    Member(extra, "type") = JsonValue::FromText("X");
    Member(extra, "z") = JsonValue::FromNumber(1);
    for (const TakenCoreCase& c : cases) {
        for (const JsonValue* given : {&SharedNull, static_cast<const JsonValue*>(&extra)}) {
            SCOPED_TRACE(std::string(c.name) + (given == &extra ? ", with extra" : ""));
            JsonValue borrowedForCopy;
            JsonValue borrowedForTake;
            Core copied(c.borrows ? &borrowedForCopy : nullptr, false);
            Core taken(c.borrows ? &borrowedForTake : nullptr, false);
            c.fill(copied);
            c.fill(taken);
            const JsonValue expected = copied.ToJson(*given);
            const std::string dataBefore = Compact(taken.Data());
            const JsonValue payload = std::move(taken).TakeJson(*given);
            EXPECT_EQ(ToJsonText(payload), ToJsonText(expected));
            if (c.borrows) {
                EXPECT_EQ(Compact(borrowedForTake), dataBefore) << "borrowed data is copied, never taken";
                EXPECT_EQ(&taken.Data(), &borrowedForTake);
            } else {
                EXPECT_EQ(Compact(taken.Data()), "null") << "owned data went into the payload";
            }
            // The facets stay attached and still share the core's handle.
            const Facet::Base* component = taken.Facet("component", FacetMode::Find);
            if (component != nullptr) {
                EXPECT_EQ(&component->Data(), &taken.Data());
            }
            EXPECT_EQ(Compact(FindMember(taken.ToJson(JsonValue()), "facets")),
                      Compact(FindMember(expected, "facets")));
        }
    }
}

// Attach, find and remove race on one core; the core's lock keeps its map and
// its data consistent. Run under ThreadSanitizer in the native-tsan build.
TEST(FacetPayload, ConcurrentAttachFindAndRemoveOnOneCore) {
    Core core;
    core.SetValue(S("type"), JsonValue::FromText("C"));
    const char* const names[] = {"component", "content", "operation", "user", "device", "geo"};
    constexpr int kThreads = 4;
    constexpr int kRounds = 150;
    std::atomic<int> wrongResult{0};
    std::atomic<int> lostOwnFacet{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const char* own = names[t];              // only this thread removes it
            const char* shared = names[4 + t % 2];   // raced by every thread
            for (int round = 0; round < kRounds; ++round) {
                Facet::Base* mine = core.Facet(own, FacetMode::Create);
                if (mine == nullptr || std::string(mine->Name()) != own) {
                    ++wrongResult;
                }
                if (core.Facet(own, FacetMode::Find) != mine) {
                    ++lostOwnFacet;
                }
                // Another thread may remove the raced facet at any time, so
                // its pointer is only compared, never followed.
                Facet::Base* raced = core.Facet(shared, round % 3 == 2 ? FacetMode::Remove : FacetMode::Create);
                if ((round % 3 == 2) != (raced == nullptr)) {
                    ++wrongResult;
                }
                static_cast<void>(core.Facet(shared, FacetMode::Find));  // only the race matters
                if (round % 2 == 1 && core.Facet(own, FacetMode::Remove) != nullptr) {
                    ++lostOwnFacet;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrongResult.load(), 0);
    EXPECT_EQ(lostOwnFacet.load(), 0);
    // Every thread ended with a remove of its own facet (kRounds is even).
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(core.Facet(names[t], FacetMode::Find), nullptr) << names[t];
    }
    const JsonValue payload = core.ToJson(JsonValue());
    EXPECT_STREQ(Text(FindMember(payload, "type")).CStr(), "C");
    for (const char* name : {"device", "geo"}) {
        Facet::Base* left = core.Facet(name, FacetMode::Find);
        if (left != nullptr) {
            EXPECT_EQ(&left->Data(), &core.Data()) << name;
        }
    }
}

}  // namespace
