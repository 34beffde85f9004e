#include "json/json_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "json_test_support.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
using JsonTestSupport::Compact;
using JsonTestSupport::Parsed;

TEST(JsonValue, MemberOnNullCreatesAContainerAndInsertsANullSlot) {
    JsonValue v;
    JsonValue& slot = Member(v, "a");
    ASSERT_FALSE(v.IsNull());
    EXPECT_EQ(Type(v), JsonType::Container);
    EXPECT_TRUE(slot.IsNull());
    EXPECT_TRUE(HasMember(v, "a"));
    EXPECT_EQ(Size(v), 1u);
    EXPECT_EQ(Compact(v), "{\"a\":null}");
}

TEST(JsonValue, MemberOnAStringKeepsTheTextAndReadsAsAnObject) {
    JsonValue v = JsonValue::FromText("abc");
    Member(v, "k") = JsonValue::FromNumber(1);
    EXPECT_EQ(Type(v), JsonType::Container);
    EXPECT_STREQ(Text(v).CStr(), "abc");
    EXPECT_EQ(Compact(v), "{\"k\":1}");
}

TEST(JsonValue, KeysOfEveryFormAgreeAndNullKeyIsEmpty) {
    JsonValue v;
    Member(v, SdkString::FromCString("caf\xC3\xA9")) = JsonValue::FromNumber(1);
    EXPECT_EQ(AsInt(FindMember(v, "caf\xC3\xA9")), 1);
    EXPECT_EQ(AsInt(FindMember(v, L"caf\u00E9")), 1);
    // A sized key takes exactly its bytes, not what follows them.
    const std::string_view longer = "caf\xC3\xA9s";
    EXPECT_EQ(AsInt(Member(v, longer.substr(0, longer.size() - 1))), 1);
    Member(v, longer) = JsonValue::FromNumber(3);
    EXPECT_EQ(AsInt(FindMember(v, "caf\xC3\xA9s")), 3);
    EXPECT_EQ(Size(v), 2u);
    Member(v, std::string_view()) = JsonValue::FromNumber(2);
    EXPECT_EQ(AsInt(FindMember(v, "")), 2);
    Member(v, SdkString()) = JsonValue::FromNumber(2);
    EXPECT_EQ(AsInt(FindMember(v, "")), 2);
    EXPECT_EQ(AsInt(FindMember(v, static_cast<const char*>(nullptr))), 2);
    EXPECT_TRUE(HasMember(v, SdkString::FromCString("")));
}

TEST(JsonValue, FindMemberOfAnAbsentKeyReturnsTheSharedNullAndInsertsNothing) {
    static_assert(std::is_same<decltype(FindMember(std::declval<const JsonValue&>(), "a")), const JsonValue&>::value,
                  "nothing may write through a failed lookup");
    static_assert(std::is_same<decltype(FindElement(std::declval<const JsonValue&>(), 0)), const JsonValue&>::value,
                  "nothing may write through a failed lookup");
    JsonValue v = Parsed("{\"b\":1}");
    EXPECT_EQ(&FindMember(v, "a"), &SharedNull);
    EXPECT_EQ(&FindMember(JsonValue(), "a"), &SharedNull);
    EXPECT_FALSE(HasMember(v, "a"));
    EXPECT_FALSE(HasMember(JsonValue(), "a"));
    EXPECT_EQ(Size(v), 1u);
    EXPECT_TRUE(SharedNull.IsNull());
}

TEST(JsonValue, RemoveMemberOfLastKeyReleasesNode) {
    JsonValue v = Parsed("{\"a\":1,\"b\":2}");
    EXPECT_TRUE(RemoveMember(v, "a"));
    EXPECT_FALSE(v.IsNull());
    EXPECT_FALSE(RemoveMember(v, "a"));
    EXPECT_TRUE(RemoveMember(v, SdkString::FromCString("b")));
    EXPECT_TRUE(v.IsNull());
    EXPECT_FALSE(RemoveMember(v, "b"));
    EXPECT_TRUE(v.IsNull());
}

TEST(JsonValue, RemoveMemberReleasesEveryValueWithoutChildren) {
    for (const char* text : {"5", "\"abc\"", "true", "null", "[]"}) {
        JsonValue v = Parsed(text);
        EXPECT_FALSE(RemoveMember(v, "absent")) << text;
        EXPECT_TRUE(v.IsNull()) << text;
    }
    JsonValue array = Parsed("[1]");
    EXPECT_FALSE(RemoveMember(array, "absent"));
    EXPECT_FALSE(array.IsNull()) << "an array keeps its elements";
}

TEST(JsonValue, ElementOutsideTheElementsAppendsExactlyOne) {
    for (int index : {5, -1, 1, -7}) {
        JsonValue v = Parsed("[]");
        Element(v, index) = JsonValue::FromNumber(index);
        EXPECT_EQ(Size(v), 1u) << index;
        EXPECT_EQ(AsInt(FindElement(v, 0)), index);
    }
    JsonValue v;
    Element(v, -1) = JsonValue::FromText("a");
    Element(v, -1) = JsonValue::FromText("b");
    Element(v, 0) = JsonValue::FromText("c");
    EXPECT_EQ(Compact(v), "[\"c\",\"b\"]");
}

TEST(JsonValue, FindElementIsBoundedBySizeAndElementCount) {
    JsonValue v = Parsed("[1,2,3]");
    EXPECT_EQ(AsInt(FindElement(v, 2)), 3);
    EXPECT_EQ(&FindElement(v, 3), &SharedNull);
    EXPECT_EQ(&FindElement(v, -1), &SharedNull);
    EXPECT_EQ(&FindElement(JsonValue(), 0), &SharedNull);
    // With one member, Size() is 1, so only the first element is reachable.
    Member(v, "m") = JsonValue::FromNumber(0);
    EXPECT_EQ(AsInt(FindElement(v, 0)), 1);
    EXPECT_EQ(&FindElement(v, 1), &SharedNull);
}

TEST(JsonValue, InsertElementPlacesCopiesAndRefusesDuplicatesOnRequest) {
    JsonValue v;
    EXPECT_EQ(InsertElement(v, JsonValue::FromNumber(1), 7, true), 0);
    EXPECT_EQ(InsertElement(v, JsonValue::FromNumber(3), -1, false), 1);
    EXPECT_EQ(InsertElement(v, JsonValue::FromNumber(2), 1, false), 1);
    EXPECT_EQ(InsertElement(v, JsonValue::FromNumber(0), 0, false), 0);
    EXPECT_EQ(InsertElement(v, JsonValue::FromNumber(9), 4, false), 4);
    EXPECT_EQ(Compact(v), "[0,1,2,3,9]");
    EXPECT_EQ(InsertElement(v, JsonValue::FromNumber(2), 0, true), -1);
    EXPECT_EQ(InsertElement(v, JsonValue::FromNumber(2), 0, false), 0);
    EXPECT_EQ(Compact(v), "[2,0,1,2,3,9]");
    // An element of the array itself may be inserted.
    EXPECT_EQ(InsertElement(v, FindElement(v, 5), 0, false), 0);
    EXPECT_EQ(Compact(v), "[9,2,0,1,2,3,9]");
}

TEST(JsonValue, FindValueGivesPositionKeyOrTheValueItself) {
    const JsonValue array = Parsed("[\"a\",{\"x\":1},null]");
    EXPECT_EQ(AsInt(FindValue(array, Parsed("{\"x\":1}"))), 1);
    EXPECT_EQ(AsInt(FindValue(array, JsonValue())), 2);
    EXPECT_EQ(AsInt(FindValue(array, JsonValue::FromText("zz"))), -1);

    const JsonValue object = Parsed("{\"b\":2,\"a\":2,\"k\":\"v\"}");
    EXPECT_STREQ(Text(FindValue(object, JsonValue::FromNumber(2))).CStr(), "a");
    const JsonValue byKey = FindValue(object, JsonValue::FromText("b"));
    EXPECT_EQ(Type(byKey), JsonType::String);
    EXPECT_STREQ(Text(byKey).CStr(), "b") << "a copy of the value whose text is a key";
    EXPECT_TRUE(FindValue(object, JsonValue::FromText("zz")).IsNull());
    EXPECT_TRUE(FindValue(JsonValue(), JsonValue::FromNumber(1)).IsNull());
}

TEST(JsonValue, MemberNamesAreSortedByBytes) {
    const JsonValue v = Parsed("{\"b\":1,\"\\u00e9\":1,\"B\":1,\"a\":1,\"aa\":1}");
    std::string joined;
    for (const SdkString& name : MemberNames(v)) {
        joined += name.ToStdString() + ",";
    }
    EXPECT_EQ(joined, "B,a,aa,b,\xC3\xA9,");
    JsonValue names;
    MemberNamesArray(v, names);
    EXPECT_EQ(Compact(names), "[\"B\",\"a\",\"aa\",\"b\",\"\\u00E9\"]");
    JsonValue none = JsonValue::FromNumber(1);
    MemberNamesArray(Parsed("[1]"), none);
    EXPECT_TRUE(none.IsNull());
    EXPECT_TRUE(MemberNames(JsonValue()).empty());
}

TEST(JsonValue, CopyIsDeepAndAssignToItselfKeepsTheValue) {
    JsonValue original = Parsed("{\"a\":[1,{\"b\":\"c\"}],\"n\":null}");
    JsonValue copy(original);
    Member(Member(original, "a"), "z") = JsonValue::FromNumber(1);
    EXPECT_EQ(Compact(copy), "{\"a\":[1,{\"b\":\"c\"}],\"n\":null}");
    EXPECT_TRUE(HasMember(copy, "n"));

    Assign(copy, copy);
    EXPECT_EQ(Compact(copy), "{\"a\":[1,{\"b\":\"c\"}],\"n\":null}");
    Assign(copy, FindMember(copy, "a"));  // from inside its own tree
    EXPECT_EQ(Compact(copy), "[1,{\"b\":\"c\"}]");
    Assign(copy, JsonValue());
    EXPECT_TRUE(copy.IsNull());
}

TEST(JsonValue, MoveAssignTakesTheNodeEvenFromInsideTheTarget) {
    JsonValue target = Parsed("{\"inner\":[1,2]}");
    MoveAssign(target, Member(target, "inner"));
    EXPECT_EQ(Compact(target), "[1,2]");
    // The slots inside a node stay where they are while the node changes hands,
    // so a slot's address shows that the node itself was taken, not copied.
    JsonValue source = Parsed("{\"s\":1}");
    const JsonValue* slot = &FindMember(source, "s");
    MoveAssign(target, source);
    EXPECT_TRUE(source.IsNull());
    EXPECT_EQ(&FindMember(target, "s"), slot);
    MoveAssign(target, target);
    EXPECT_EQ(&FindMember(target, "s"), slot);
    // The move assignment itself, from inside the target and onto itself.
    JsonValue outer = Parsed("{\"inner\":{\"t\":2}}");
    outer = std::move(Member(outer, "inner"));
    EXPECT_EQ(Compact(outer), "{\"t\":2}");
    JsonValue& same = outer;
    outer = std::move(same);
    EXPECT_EQ(Compact(outer), "{\"t\":2}");
}

TEST(JsonValue, SizedTextsTakeExactlyTheirBytes) {
    const std::string_view text = "abc\xE2\x82\xAC" "def";
    struct Case {
        std::string_view given;
        const char* asCString;  // the same text, NUL-terminated
    };
    const Case cases[] = {{std::string_view(), ""}, {text.substr(0, 3), "abc"}, {text.substr(0, 6), "abc\xE2\x82\xAC"}, {text, "abc\xE2\x82\xAC" "def"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asCString);
        const JsonValue sized = JsonValue::FromText(c.given);
        EXPECT_EQ(Type(sized), JsonType::String);
        EXPECT_EQ(Compare(sized, JsonValue::FromText(c.asCString)), 0);
        EXPECT_EQ(Text(sized).ToStdString(), std::string(c.asCString));
    }
}

TEST(JsonValue, TypeIsWhatConstructionAndAccessSet) {
    struct Case {
        const char* what;
        std::function<JsonValue()> make;
        JsonType type;
    };
    const Case cases[] = {
        {"null handle", [] { return JsonValue(); }, JsonType::Null},
        {"boolean", [] { return JsonValue::FromBool(false); }, JsonType::Boolean},
        {"number", [] { return JsonValue::FromNumber(0); }, JsonType::Number},
        {"text", [] { return JsonValue::FromText("x"); }, JsonType::String},
        {"element access on a number",
         [] {
             JsonValue v = JsonValue::FromNumber(7);
             Element(v, -1);
             return v;
         },
         JsonType::Container},
        {"member access on a boolean",
         [] {
             JsonValue v = JsonValue::FromBool(true);
             Member(v, "k");
             return v;
         },
         JsonType::Container},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Type(c.make()), c.type) << c.what;
    }
}

TEST(JsonValue, NumbersAreHeldAsDoubles) {
    EXPECT_EQ(AsDouble(JsonValue::FromNumber(std::numeric_limits<unsigned long long>::max())), 18446744073709551616.0);
    EXPECT_EQ(AsDouble(JsonValue::FromNumber(9007199254740993LL)), 9007199254740992.0);
    EXPECT_EQ(AsDouble(JsonValue::FromNumber(-3)), -3.0);
    EXPECT_EQ(AsDouble(JsonValue::FromNumber(4u)), 4.0);
    EXPECT_EQ(AsDouble(JsonValue::FromBool(true)), 1.0);
    EXPECT_EQ(AsDouble(JsonValue()), 0.0);
    EXPECT_EQ(Type(JsonValue::FromText(nullptr)), JsonType::String);
}

TEST(JsonValue, TruncationsSaturateAndNanGivesZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double number;
        std::int32_t asInt;
        std::int64_t asInt64;
    };
    const Case cases[] = {
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {nan, 0, 0},
        {inf, INT32_MAX, INT64_MAX},
        {-inf, INT32_MIN, INT64_MIN},
        {3e9, INT32_MAX, 3000000000LL},
        {-3e9, INT32_MIN, -3000000000LL},
        {2147483647.9, INT32_MAX, 2147483647},
        {-2147483648.9, INT32_MIN, -2147483648LL},
        {1e19, INT32_MAX, INT64_MAX},
        {-9223372036854775808.0, INT32_MIN, INT64_MIN},
    };
    for (const Case& c : cases) {
        const JsonValue v = JsonValue::FromNumber(c.number);
        EXPECT_EQ(AsInt(v), c.asInt) << c.number;
        EXPECT_EQ(AsInt64(v), c.asInt64) << c.number;
    }
    EXPECT_EQ(AsInt(JsonValue::FromBool(true)), 1);
    EXPECT_EQ(AsInt(JsonValue()), 0);
    EXPECT_EQ(AsInt64(JsonValue::FromText("12")), 0) << "text is not read as a number";
}

TEST(JsonValue, IsTrueFollowsWhatTheValueHolds) {
    struct Case {
        JsonValue value;
        bool truth;
        const char* what;
    };
    Case cases[] = {
        {JsonValue(), false, "null handle"},
        {Parsed("null"), false, "Null node"},
        {JsonValue::FromBool(false), false, "false"},
        {JsonValue::FromBool(true), true, "true"},
        {JsonValue::FromNumber(0), false, "0"},
        {JsonValue::FromNumber(-0.5), true, "-0.5"},
        {JsonValue::FromNumber(std::numeric_limits<double>::quiet_NaN()), true, "NaN"},
        {JsonValue::FromText(""), false, "empty text"},
        {JsonValue::FromText("0"), true, "\"0\""},
        {JsonValue::FromText("false"), true, "\"false\""},
        {Parsed("{}"), false, "{}"},
        {Parsed("[]"), false, "[]"},
        {Parsed("[0]"), true, "[0]"},
        {Parsed("{\"a\":null}"), true, "an object"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTrue(c.value), c.truth) << c.what;
    }
}

TEST(JsonValue, CompareFollowsKindCountsTextsAndNumbers) {
    struct Case {
        JsonValue a;
        JsonValue b;
        int expected;
    };
    Case cases[] = {
        {JsonValue::FromText("abc"), JsonValue::FromText("b"), 2},
        {JsonValue::FromText("abd"), JsonValue::FromText("abc"), 1},
        {JsonValue::FromText("ab\xC3"), JsonValue::FromText("abc"), 1},
        {JsonValue::FromNumber(1.5), JsonValue::FromNumber(1.2), 1},
        {JsonValue::FromNumber(1.2), JsonValue::FromNumber(1.5), -1},
        {JsonValue::FromNumber(10), JsonValue::FromNumber(2.5), 7},
        {JsonValue::FromNumber(2.5), JsonValue::FromNumber(10), -7},
        {JsonValue::FromNumber(1e300), JsonValue::FromNumber(0), INT32_MAX},
        {JsonValue::FromNumber(-1e300), JsonValue::FromNumber(0), INT32_MIN},
        {JsonValue::FromNumber(std::numeric_limits<double>::infinity()),
         JsonValue::FromNumber(std::numeric_limits<double>::infinity()), 0},
        {JsonValue::FromNumber(std::numeric_limits<double>::quiet_NaN()), JsonValue::FromNumber(1), 0},
        {JsonValue::FromBool(true), JsonValue::FromNumber(1), 1},
        {Parsed("null"), JsonValue::FromBool(false), -4},
        {JsonValue::FromNumber(-0.0), JsonValue::FromNumber(0.0), 0},
        {Parsed("{\"a\":1}"), JsonValue::FromNumber(5), 1},
        {Parsed("[1,2]"), Parsed("{\"a\":1,\"b\":2}"), -2},
        {Parsed("{}"), Parsed("[]"), 0},
        {Parsed("[1,2,3]"), Parsed("[1]"), 2},
        {Parsed("[1,[2,\"x\"]]"), Parsed("[1,[2,\"x\"]]"), 0},
        {Parsed("[1,[2,\"x\"]]"), Parsed("[1,[2,\"y\"]]"), -1},
        {Parsed("[null]"), Parsed("[0]"), -1},
        {Parsed("{\"a\":1,\"b\":2}"), Parsed("{\"a\":1,\"c\":0}"), -1},
        {Parsed("{\"a\":5,\"b\":2}"), Parsed("{\"a\":1,\"c\":0}"), 4},
        {Parsed("{\"a\":{\"x\":[1]}}"), Parsed("{\"a\":{\"x\":[1]}}"), 0},
        {JsonValue(), JsonValue(), 0},
        {JsonValue(), Parsed("null"), -1},
        {Parsed("null"), JsonValue(), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compare(c.a, c.b), c.expected) << Compact(c.a) << " vs " << Compact(c.b);
    }
    const JsonValue same = Parsed("[1]");
    EXPECT_EQ(Compare(same, same), 0);
}

// A chain of single-member objects, deep enough to overflow the call stack of
// any walk that recursed once per level.
JsonValue DeepChain(int depth, bool useElements) {
    JsonValue root;
    JsonValue* level = &root;
    for (int i = 0; i < depth; ++i) {
        level = useElements ? &Element(*level, -1) : &Member(*level, "k");
    }
    *level = JsonValue::FromNumber(depth);
    return root;
}

TEST(JsonValue, DeepTreesCopyCompareAndReleaseWithoutRecursion) {
    constexpr int kDepth = 200000;
    for (bool useElements : {false, true}) {
        JsonValue deep = DeepChain(kDepth, useElements);
        JsonValue copy(deep);
        EXPECT_EQ(Compare(deep, copy), 0);
        // Change the innermost value: the comparison must walk to the bottom.
        JsonValue* level = &copy;
        for (int i = 0; i < kDepth; ++i) {
            level = useElements ? &Element(*level, 0) : &Member(*level, "k");
        }
        *level = JsonValue::FromNumber(0);
        EXPECT_EQ(Compare(deep, copy), kDepth);
        Assign(copy, JsonValue());
        EXPECT_TRUE(copy.IsNull());
    }
}

TEST(JsonValue, ForEachMemberVisitsNamesAndValuesInKeyOrder) {
    struct Case {
        const char* what;
        std::function<JsonValue()> make;
        const char* visited;  // "name=compact value;" per member
    };
    const Case cases[] = {
        {"object", [] { return Parsed("{\"b\":[1],\"a\":\"x\",\"\\u00e9\":null,\"A\":{}}"); },
         "A={};a=\"x\";b=[1];\xC3\xA9=null;"},
        {"null handle", [] { return JsonValue(); }, ""},
        {"string without members", [] { return JsonValue::FromText("abc"); }, ""},
        {"array without members", [] { return Parsed("[1,2]"); }, ""},
        {"members beside text", [] {
             JsonValue value = JsonValue::FromText("abc");
             Member(value, "k") = JsonValue::FromNumber(1);
             return value;
         }, "k=1;"},
    };
    for (const Case& c : cases) {
        const JsonValue value = c.make();
        std::string visited;
        ForEachMember(value, [&](const char* name, const JsonValue& member) {
            EXPECT_EQ(&member, &FindMember(value, name)) << c.what << ": the member itself, not a copy";
            visited += std::string(name) + "=" + Compact(member) + ";";
        });
        EXPECT_EQ(visited, c.visited) << c.what;
    }
}

TEST(JsonValue, RemoveMembersIfErasesMatchesAndReleasesAnEmptiedNode) {
    struct Case {
        const char* what;
        std::function<JsonValue()> make;
        const char* prefix;  // members whose name starts with it go
        std::size_t removed;
        const char* after;  // compact text; "(null handle)" when released
    };
    const Case cases[] = {
        {"some of several", [] { return Parsed("{\"pa\":1,\"pb\":{\"x\":2},\"q\":3,\"p\":4}"); }, "p", 3, "{\"q\":3}"},
        {"every member releases the node", [] { return Parsed("{\"pa\":1,\"pb\":2}"); }, "p", 2, "(null handle)"},
        {"none keeps even a node without children", [] { return JsonValue::FromText("pa"); }, "p", 0, "\"pa\""},
        {"none of an object's", [] { return Parsed("{\"a\":1}"); }, "p", 0, "{\"a\":1}"},
        {"elements keep the node", [] {
             JsonValue value = Parsed("[1]");
             Member(value, "pa") = JsonValue::FromNumber(2);
             return value;
         }, "p", 1, "[1]"},
        {"null handle", [] { return JsonValue(); }, "p", 0, "(null handle)"},
    };
    for (const Case& c : cases) {
        JsonValue value = c.make();
        const std::string prefix = c.prefix;
        std::string asked;
        const std::size_t removed = RemoveMembersIf(value, [&](const char* name) {
            asked += std::string(name) + ";";
            return std::string(name).compare(0, prefix.size(), prefix) == 0;
        });
        EXPECT_EQ(removed, c.removed) << c.what;
        EXPECT_EQ(value.IsNull() ? std::string("(null handle)") : Compact(value), c.after) << c.what;
        if (std::string(c.what) == "some of several") {
            EXPECT_EQ(asked, "p;pa;pb;q;") << "every name once, in key order";
        }
    }
}

// Texts and keys up to a few dozen bytes are held inside their node or member
// and longer ones on the heap; every length around that limit, and a change
// from one side to the other, must keep the bytes, the order and the copies.
TEST(JsonValue, TextsAndKeysOfEveryLengthAroundTheInlineLimitKeepTheirBytes) {
    for (std::size_t length = 0; length <= 80; ++length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            text += static_cast<char>('a' + i % 26);
        }
        JsonValue value = JsonValue::FromText(text.c_str());
        EXPECT_EQ(Text(value).ToStdString(), text) << length;
        Member(value, text.c_str()) = JsonValue::FromText(text.c_str());
        EXPECT_EQ(Text(FindMember(value, text.c_str())).ToStdString(), text) << length;
        const JsonValue copy(value);
        EXPECT_EQ(Compare(copy, value), 0) << length;
        EXPECT_EQ(Text(copy).ToStdString(), text) << length;
        std::string names;
        ForEachMember(copy, [&](const char* name, const JsonValue&) { names += name; });
        EXPECT_EQ(names, text) << length;

        // Grow and shrink one text across the limit: from short to long and back.
        for (const std::size_t other : {std::size_t{3}, std::size_t{39}, std::size_t{40}, std::size_t{70}}) {
            JsonValue changed = JsonValue::FromText(text.c_str());
            Assign(changed, JsonValue::FromText(std::string(other, 'z').c_str()));
            EXPECT_EQ(Text(changed).ToStdString(), std::string(other, 'z')) << length << " to " << other;
        }
    }
    // Keys on both sides of the limit sort by their bytes, as unsigned values.
    JsonValue object;
    const std::string longKey(50, 'b');
    for (const std::string& key : {longKey, std::string("b"), std::string(45, 'a'), std::string("\xC3\xA9"),
                                   std::string(41, '\xC3'), std::string("bb")}) {
        Member(object, key.c_str()) = JsonValue::FromNumber(1);
    }
    std::vector<std::string> order;
    ForEachMember(object, [&](const char* name, const JsonValue&) { order.push_back(name); });
    const std::vector<std::string> expected = {std::string(45, 'a'), "b", "bb", longKey, "\xC3\xA9",
                                               std::string(41, '\xC3')};
    EXPECT_EQ(order, expected);
}

}  // namespace
