#include "facets/content_facet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "facets/internal/tick_clock.h"
#include "json/json_text.h"

namespace {

using namespace Quellon::ZULDesktopSDK;

TEST(ContentFacet, WithoutStartEditingAddsNoMeta) {
    Facet::Content content;
    content.SetValue(SdkString::FromCString("content_id"), JsonValue::FromText("d"));
    const JsonValue payload = content.ToJson(JsonValue());
    EXPECT_FALSE(HasMember(payload, "content_meta"));
    EXPECT_TRUE(Facet::Content().ToJson(JsonValue()).IsNull());
}

TEST(ContentFacet, ReportsTheWholeMillisecondsSinceTheStartBesideOtherMeta) {
    Facet::Content content;
    JsonValue meta;
    Member(meta, "x") = JsonValue::FromText("kept");
    Member(meta, "document_editing_length_ms") = JsonValue::FromNumber(-5);
    content.SetValue(SdkString::FromCString("content_meta"), meta);
    const std::int64_t start = content.StartEditing();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    const auto before = static_cast<std::int64_t>(Facet::TickCount64());
    const JsonValue payload = content.ToJson(JsonValue());
    const auto after = static_cast<std::int64_t>(Facet::TickCount64());

    const JsonValue& written = FindMember(FindMember(payload, "content_meta"), "document_editing_length_ms");
    const std::int64_t length = AsInt64(written);
    EXPECT_GE(length, before - start);
    EXPECT_LE(length, after - start);
    EXPECT_GE(length, 20) << "the sleep must show";
    EXPECT_EQ(AsDouble(written), static_cast<double>(length)) << "a whole number";
    EXPECT_EQ(ToJsonText(written), std::to_string(length)) << "written without a fraction";
    EXPECT_STREQ(Text(FindMember(FindMember(payload, "content_meta"), "x")).CStr(), "kept");
    EXPECT_EQ(AsInt(FindMember(FindMember(content.Data(), "content_meta"), "document_editing_length_ms")), -5)
        << "the facet itself is unchanged";
}

TEST(ContentFacet, CloneCarriesTheStartTime) {
    Facet::Content content;
    content.StartEditing();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::unique_ptr<Facet::Base> clone(content.Clone());
    const JsonValue payload = clone->ToJson(JsonValue());
    EXPECT_GE(AsInt64(FindMember(FindMember(payload, "content_meta"), "document_editing_length_ms")), 15);
}

TEST(ContentFacet, ExtraAddsOnlyAbsentMembers) {
    Facet::Content content;
    content.SetValue(SdkString::FromCString("content_id"), JsonValue::FromText("d"));
    JsonValue extra;
    Member(extra, "content_id") = JsonValue::FromText("other");
    Member(extra, "z") = JsonValue::FromNumber(1);
    const JsonValue payload = content.ToJson(extra);
    EXPECT_STREQ(Text(FindMember(payload, "content_id")).CStr(), "d");
    EXPECT_EQ(AsInt(FindMember(payload, "z")), 1);
}

}  // namespace
