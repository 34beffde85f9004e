#include "facets/facet_base.h"

#include <gtest/gtest.h>

#include "json/json_test_support.h"

#include "facets/named_facets.h"
#include "json/json_text.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
using JsonTestSupport::Compact;
using JsonTestSupport::Parsed;
using Facet::Base;

SdkString Key(const char* text) { return SdkString::FromCString(text); }

// The base's own copy and move, without a named facet's additions.
class Probe final : public Base {
public:
    Probe() = default;
    Probe(const Probe&) = default;
    Probe(Probe&&) noexcept = default;
    Probe& operator=(Probe&&) noexcept = default;
    const char* Name() const override { return "probe"; }
    Base* Clone() const override { return new Probe(*this); }
};

TEST(FacetBase, NewFacetReadsTheSharedNullAndCreatesNothing) {
    Facet::User facet;
    EXPECT_EQ(&facet.Data(), &SharedNull);
    EXPECT_EQ(&facet.Data(), &SharedNull) << "Data() must not have created a handle";
    JsonValue* created = facet.MutableData();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->IsNull());
    EXPECT_EQ(&facet.Data(), created);
    EXPECT_EQ(facet.MutableData(), created);
}

TEST(FacetBase, SetValueCreatesOwnedDataAndNullRemoves) {
    Facet::User facet;
    facet.SetValue(Key("a"), JsonValue::FromText("x"));
    EXPECT_EQ(Compact(facet.Data()), "{\"a\":\"x\"}");
    facet.SetValue(Key("b"), JsonValue::FromNumber(2));
    facet.SetValue(Key("a"), JsonValue());
    EXPECT_EQ(Compact(facet.Data()), "{\"b\":2}");
    facet.SetValue(Key("b"), JsonValue());
    EXPECT_TRUE(facet.Data().IsNull());
    EXPECT_NE(&facet.Data(), &SharedNull) << "the handle stays, now null";
}

TEST(FacetBase, SetValueMovesAnRvalueInAndCopiesAnLvalueByEitherKey) {
    struct Case {
        const char* what;
        void (*set)(Facet::User& facet, JsonValue& value);
        bool movedFrom;  // the caller's value is left null
    };
    const Case cases[] = {
        {"text key, moved", [](Facet::User& f, JsonValue& v) { f.SetValue("k", std::move(v)); }, true},
        {"text key, copied", [](Facet::User& f, JsonValue& v) { f.SetValue("k", v); }, false},
        {"SdkString key, moved", [](Facet::User& f, JsonValue& v) { f.SetValue(Key("k"), std::move(v)); }, true},
        {"SdkString key, copied", [](Facet::User& f, JsonValue& v) { f.SetValue(Key("k"), v); }, false},
    };
    for (const Case& c : cases) {
        Facet::User facet;
        JsonValue value = Parsed("{\"x\":[1,2]}");
        c.set(facet, value);
        EXPECT_EQ(Compact(facet.Data()), "{\"k\":{\"x\":[1,2]}}") << c.what;
        EXPECT_EQ(value.IsNull(), c.movedFrom) << c.what;
        if (!c.movedFrom) {
            Member(value, "later") = JsonValue::FromNumber(1);
            EXPECT_FALSE(HasMember(FindMember(facet.Data(), "k"), "later")) << c.what << ": a copy";
        }
    }
    // A null key is the empty key, and a null value removes it, by either form.
    Facet::User facet;
    facet.SetValue(static_cast<const char*>(nullptr), JsonValue::FromNumber(1));
    EXPECT_EQ(Compact(facet.Data()), "{\"\":1}");
    facet.SetValue(SdkString(), JsonValue::FromNumber(2));
    EXPECT_EQ(Compact(facet.Data()), "{\"\":2}");
    facet.SetValue("", JsonValue());
    EXPECT_TRUE(facet.Data().IsNull());
}

TEST(FacetBase, BorrowedDataIsSeenAndNeverReleased) {
    JsonValue shared = Parsed("{\"a\":1}");
    {
        Facet::User facet;
        facet.SetData(&shared, false);
        EXPECT_EQ(&facet.Data(), &shared);
        facet.SetValue(Key("b"), JsonValue::FromNumber(2));
    }
    EXPECT_EQ(Compact(shared), "{\"a\":1,\"b\":2}");
}

TEST(FacetBase, SetDataTable) {
    struct Case {
        const char* what;
        bool startWithData;
        bool passNull;
        bool copy;
        const char* expected;  // compact data afterwards; "(none)" for no handle
        bool borrows;
    };
    const Case cases[] = {
        {"copy into a facet without data", false, false, true, "{\"s\":1}", false},
        {"copy of nothing into a facet without data", false, true, true, "null", false},
        {"copy replaces existing data", true, false, true, "{\"s\":1}", false},
        {"copy of nothing keeps existing data", true, true, true, "{\"old\":0}", false},
        {"borrow replaces existing data", true, false, false, "{\"s\":1}", true},
        {"borrow nothing drops the data", true, true, false, "(none)", false},
    };
    for (const Case& c : cases) {
        JsonValue source = Parsed("{\"s\":1}");
        Facet::User facet;
        if (c.startWithData) {
            facet.SetValue(Key("old"), JsonValue::FromNumber(0));
        }
        facet.SetData(c.passNull ? nullptr : &source, c.copy);
        if (std::string(c.expected) == "(none)") {
            EXPECT_EQ(&facet.Data(), &SharedNull) << c.what;
            continue;
        }
        EXPECT_EQ(Compact(facet.Data()), c.expected) << c.what;
        EXPECT_EQ(&facet.Data() == &source, c.borrows) << c.what;
        // A copy does not see later changes of the source.
        Member(source, "later") = JsonValue::FromNumber(1);
        EXPECT_EQ(HasMember(facet.Data(), "later"), c.borrows) << c.what;
    }
}

TEST(FacetBase, SetDataWithItsOwnDataChangesNothing) {
    Facet::User facet;
    facet.SetValue(Key("a"), JsonValue::FromNumber(1));
    JsonValue* own = facet.MutableData();
    facet.SetData(own, true);
    EXPECT_EQ(facet.MutableData(), own);
    facet.SetData(own, false);
    EXPECT_EQ(facet.MutableData(), own);
    EXPECT_EQ(Compact(facet.Data()), "{\"a\":1}");
}

TEST(FacetBase, SetDataCopyFromInsideItsOwnData) {
    Facet::User facet;
    facet.SetValue(Key("inner"), Parsed("{\"x\":1}"));
    JsonValue& inner = Member(*facet.MutableData(), "inner");
    facet.SetData(&inner, true);
    EXPECT_EQ(Compact(facet.Data()), "{\"x\":1}");
}

TEST(FacetBase, CopyOfABorrowingFacetOwnsADeepCopy) {
    JsonValue shared = Parsed("{\"user_info\":\"a\"}");
    Facet::User source;
    source.SetData(&shared, false);
    Facet::User copy(source);
    EXPECT_NE(&copy.Data(), &shared);
    copy.SetValue(Key("user_info"), JsonValue::FromText("changed"));
    EXPECT_EQ(Compact(shared), "{\"user_info\":\"a\"}");
    EXPECT_EQ(Compact(source.Data()), "{\"user_info\":\"a\"}");
    Facet::User empty;
    Facet::User copyOfEmpty(empty);
    EXPECT_NE(&copyOfEmpty.Data(), &SharedNull) << "a copy always gets its own handle";
    EXPECT_TRUE(copyOfEmpty.Data().IsNull());
}

TEST(FacetBase, MoveTakesTheDataAndLeavesTheSourceEmpty) {
    Probe source;
    source.SetValue(Key("a"), JsonValue::FromNumber(1));
    const JsonValue* handle = &source.Data();
    Probe moved(std::move(source));
    EXPECT_EQ(&moved.Data(), handle);
    EXPECT_EQ(&source.Data(), &SharedNull);
    Probe target;
    target.SetValue(Key("old"), JsonValue::FromNumber(0));
    target = std::move(moved);
    EXPECT_EQ(&target.Data(), handle);
    EXPECT_EQ(Compact(target.Data()), "{\"a\":1}");
    // Borrowed data moves as borrowed: the new owner does not release it.
    JsonValue shared = Parsed("{\"b\":2}");
    {
        Probe borrower;
        borrower.SetData(&shared, false);
        Probe taken(std::move(borrower));
        EXPECT_EQ(&taken.Data(), &shared);
    }
    EXPECT_EQ(Compact(shared), "{\"b\":2}");
}

TEST(FacetBase, ToJsonAddsOnlyAbsentMembersOfATrueExtra) {
    Facet::User facet;
    facet.SetData(nullptr, false);
    JsonValue data = Parsed("{\"x\":2,\"y\":3}");
    facet.SetData(&data, true);
    struct Case {
        const char* extra;  // null: a null handle
        const char* expected;
    };
    const Case cases[] = {
        {"{\"x\":1}", "{\"x\":2,\"y\":3}"},
        {"{\"z\":1}", "{\"x\":2,\"y\":3,\"z\":1}"},
        {"false", "{\"x\":2,\"y\":3}"},
        {"0", "{\"x\":2,\"y\":3}"},
        {"{}", "{\"x\":2,\"y\":3}"},
        {nullptr, "{\"x\":2,\"y\":3}"},
    };
    for (const Case& c : cases) {
        const JsonValue extra = c.extra != nullptr ? Parsed(c.extra) : JsonValue();
        EXPECT_EQ(Compact(facet.ToJson(extra)), c.expected) << (c.extra ? c.extra : "null");
    }
    EXPECT_EQ(Compact(facet.Data()), "{\"x\":2,\"y\":3}") << "ToJson leaves the facet unchanged";
    EXPECT_TRUE(Facet::User().ToJson(JsonValue()).IsNull());
}

TEST(FacetBase, MergeMembers) {
    JsonValue target;
    EXPECT_TRUE(Base::MergeMembers(target, Parsed("{\"a\":1,\"b\":[2]}"), false));
    EXPECT_EQ(Compact(target), "{\"a\":1,\"b\":[2]}");
    EXPECT_FALSE(Base::MergeMembers(target, Parsed("{\"a\":9,\"c\":3}"), false));
    EXPECT_EQ(Compact(target), "{\"a\":1,\"b\":[2],\"c\":3}");
    EXPECT_TRUE(Base::MergeMembers(target, Parsed("{\"a\":9}"), true));
    EXPECT_EQ(Compact(target), "{\"a\":9,\"b\":[2],\"c\":3}");
    EXPECT_TRUE(Base::MergeMembers(target, JsonValue(), false));
    EXPECT_TRUE(Base::MergeMembers(target, JsonValue::FromNumber(5), false)) << "no members, nothing added";
    EXPECT_EQ(Compact(target), "{\"a\":9,\"b\":[2],\"c\":3}");
    EXPECT_TRUE(Base::MergeMembers(target, target, true)) << "a merge with itself";
    EXPECT_EQ(Compact(target), "{\"a\":9,\"b\":[2],\"c\":3}");
}

TEST(FacetBase, ClearRemovesOnlyKeysWithTheFacetsPrefix) {
    Facet::Product facet;
    facet.SetValue(Key("product_line_name"), JsonValue::FromText("l"));
    facet.SetValue(Key("product_id"), JsonValue::FromText("i"));
    facet.SetValue(Key("component_id"), JsonValue::FromText("c"));
    facet.SetValue(Key("productivity"), JsonValue::FromText("p"));
    facet.SetValue(Key("product"), JsonValue::FromText("q"));
    facet.Clear();
    EXPECT_EQ(Compact(facet.Data()), "{\"component_id\":\"c\",\"product\":\"q\",\"productivity\":\"p\"}");
}

TEST(FacetBase, ClearOfEveryMemberLeavesTheHandleNull) {
    Facet::Product facet;
    facet.Clear();
    EXPECT_EQ(&facet.Data(), &SharedNull);
    facet.SetValue(Key("product_line_name"), JsonValue::FromText("l"));
    const JsonValue* handle = &facet.Data();
    facet.Clear();
    EXPECT_EQ(&facet.Data(), handle);
    EXPECT_TRUE(facet.Data().IsNull());
}

}  // namespace
