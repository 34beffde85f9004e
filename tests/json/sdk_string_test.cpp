#include "json/sdk_string.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK;

TEST(SdkString, NullAndEmptyAreDistinctButCompareEqual) {
    SdkString null;
    SdkString empty = SdkString::FromCString("");
    EXPECT_EQ(null.CStr(), nullptr);
    ASSERT_NE(empty.CStr(), nullptr);
    EXPECT_STREQ(empty.CStr(), "");
    EXPECT_STREQ(null.TextOrEmpty(), "");
    EXPECT_EQ(null.Length(), 0u);
    EXPECT_EQ(empty.Length(), 0u);
    EXPECT_EQ(Compare(null, empty), 0);
    EXPECT_TRUE(null == empty);
    EXPECT_EQ(null.ToStdString(), "");
    EXPECT_EQ(null.WideCStr(), nullptr);
    ASSERT_NE(empty.WideCStr(), nullptr);
    EXPECT_EQ(std::wstring(empty.WideCStr()), L"");
}

TEST(SdkString, AssignNullFreesAndAssignTextReusesTheHandle) {
    SdkString s;
    s.Assign(nullptr);
    EXPECT_TRUE(s.IsNull());
    s.Assign("abc");
    EXPECT_STREQ(s.CStr(), "abc");
    s.Assign("");
    EXPECT_FALSE(s.IsNull());
    EXPECT_EQ(s.Length(), 0u);
    s.Assign(nullptr);
    EXPECT_TRUE(s.IsNull());
}

TEST(SdkString, AssignOfItsOwnTextKeepsIt) {
    SdkString s = SdkString::FromCString("abcdef-long-enough-to-leave-small-string-storage");
    s.Assign(s.CStr());
    EXPECT_STREQ(s.CStr(), "abcdef-long-enough-to-leave-small-string-storage");
    s.Assign(s.CStr() + 7);
    EXPECT_STREQ(s.CStr(), "long-enough-to-leave-small-string-storage");
}

TEST(SdkString, AssignOfItsOwnShortTextKeepsIt) {
    SdkString s = SdkString::FromCString("short-text");
    s.Assign(s.CStr() + 6);
    EXPECT_STREQ(s.CStr(), "text");
    s.Assign(s.CStr());
    EXPECT_STREQ(s.CStr(), "text");
}

// Texts on both sides of the length that still lives inside the object.
TEST(SdkString, MovesCarryTextNullnessAndWideCopyAtEveryLength) {
    const std::string texts[] = {"", "a", std::string(39, 'x'), std::string(40, 'y'), std::string(100, 'z')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        SdkString source = SdkString::FromStdString(text);
        ASSERT_NE(source.WideCStr(), nullptr);  // the wide copy travels with the text
        SdkString moved(std::move(source));
        EXPECT_TRUE(source.IsNull());  // NOLINT(bugprone-use-after-move): the moved-from state is specified
        EXPECT_EQ(source.Length(), 0u);
        EXPECT_EQ(source.WideCStr(), nullptr);
        EXPECT_FALSE(moved.IsNull());
        EXPECT_EQ(moved.ToStdString(), text);
        EXPECT_EQ(std::wstring(moved.WideCStr()), std::wstring(text.begin(), text.end()));

        for (const std::string& before : texts) {
            SdkString target = SdkString::FromStdString(before + "-old");
            ASSERT_NE(target.WideCStr(), nullptr);
            SdkString from = SdkString::FromStdString(text);
            target = std::move(from);
            EXPECT_TRUE(from.IsNull());  // NOLINT(bugprone-use-after-move)
            EXPECT_EQ(target.ToStdString(), text);
            EXPECT_EQ(std::wstring(target.WideCStr()), std::wstring(text.begin(), text.end()));
        }

        SdkString self = SdkString::FromStdString(text);
        SdkString& alias = self;
        self = std::move(alias);
        EXPECT_EQ(self.ToStdString(), text);
        EXPECT_FALSE(self.IsNull());
    }
    SdkString target = SdkString::FromCString("held");
    SdkString null;
    target = std::move(null);
    EXPECT_TRUE(target.IsNull());
    EXPECT_EQ(target.WideCStr(), nullptr);
}

TEST(SdkString, StdStringIsCutAtTheFirstNulAndNeverNull) {
    const SdkString empty = SdkString::FromStdString(std::string());
    EXPECT_FALSE(empty.IsNull());
    const SdkString cut = SdkString::FromStdString(std::string("ab\0cd", 5));
    EXPECT_EQ(cut.Length(), 2u);
    EXPECT_EQ(cut.ToStdString(), "ab");
    EXPECT_TRUE(SdkString::FromCString(nullptr).IsNull());
}

TEST(SdkString, WideTextFollowsTheLatestNarrowText) {
    SdkString s = SdkString::FromCString("caf\xC3\xA9");
    EXPECT_EQ(std::wstring(s.WideCStr()), L"caf\u00E9");
    s.Assign("new");
    EXPECT_EQ(std::wstring(s.WideCStr()), L"new");
    s.Append(SdkString::FromCString("er"));
    EXPECT_EQ(std::wstring(s.WideCStr()), L"newer");
}

TEST(SdkString, CopyHasItsOwnTextAndNoWideCopyUntilAsked) {
    SdkString original = SdkString::FromCString("x\xC3\xA9");
    EXPECT_EQ(std::wstring(original.WideCStr()), L"x\u00E9");
    SdkString copy = SdkString::Copy(original);
    EXPECT_NE(copy.CStr(), original.CStr());
    original.Assign("changed");
    EXPECT_STREQ(copy.CStr(), "x\xC3\xA9");
    EXPECT_EQ(std::wstring(copy.WideCStr()), L"x\u00E9");
    EXPECT_TRUE(SdkString::Copy(SdkString()).IsNull());

    SdkString assigned;
    assigned = copy;
    EXPECT_STREQ(assigned.CStr(), "x\xC3\xA9");
    SdkString moved = std::move(assigned);
    EXPECT_STREQ(moved.CStr(), "x\xC3\xA9");
}

TEST(SdkString, WideTextIsConvertedAndAnUnpairedSurrogateReplaced) {
    EXPECT_TRUE(SdkString::FromWide(nullptr).IsNull());
    EXPECT_STREQ(SdkString::FromWide(L"a\u00E9").CStr(), "a\xC3\xA9");
    const wchar_t unpaired[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
    SdkString s;
    s.AssignWide(unpaired);
    EXPECT_STREQ(s.CStr(), "a\xEF\xBF\xBD" "b");
    s.AssignWide(nullptr);
    EXPECT_TRUE(s.IsNull());
    s.AssignWide(L"");
    EXPECT_FALSE(s.IsNull());
}

TEST(SdkString, CharAtOutsideTheTextIsZero) {
    const SdkString s = SdkString::FromCString("ab");
    EXPECT_EQ(s.CharAt(0), 'a');
    EXPECT_EQ(s.CharAt(1), 'b');
    EXPECT_EQ(s.CharAt(2), 0);
    EXPECT_EQ(s.CharAt(100), 0);
    EXPECT_EQ(s.CharAt(-1), 0);
    EXPECT_EQ(SdkString().CharAt(0), 0);
}

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

TEST(SdkString, CompareOrdersUnsignedBytesShorterPrefixFirst) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"b", "ab", 1},      {"ab", "abc", -1},      {nullptr, "", 0},  {nullptr, "a", -1},
        {"a", nullptr, 1},   {"", "a", -1},          {"a", "a", 0},     {"\xC3\xA9", "z", 1},
        {"\x7F", "\x80", -1}, {nullptr, nullptr, 0}, {"abd", "abc", 1},
    };
    for (const Case& c : cases) {
        const SdkString a = SdkString::FromCString(c.a);
        const SdkString b = SdkString::FromCString(c.b);
        EXPECT_EQ(Sign(Compare(a, b)), c.sign) << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)");
        EXPECT_EQ(Less(a, b), c.sign < 0);
        EXPECT_EQ(a == b, c.sign == 0);
        EXPECT_EQ(a != b, c.sign != 0);
    }
    const SdkString same = SdkString::FromCString("x");
    EXPECT_EQ(Compare(same, same), 0);
}

TEST(SdkString, SortedSetHoldsNullAndEmptyAsOneKeyBeforeText) {
    std::set<SdkString> keys;
    keys.insert(SdkString::FromCString("b"));
    keys.insert(SdkString());
    keys.insert(SdkString::FromCString(""));
    keys.insert(SdkString::FromCString("a"));
    ASSERT_EQ(keys.size(), 3u);
    auto it = keys.begin();
    EXPECT_EQ(it->Length(), 0u);
    EXPECT_STREQ((++it)->CStr(), "a");
    EXPECT_STREQ((++it)->CStr(), "b");
}

TEST(SdkString, ConcatIsNeverNullAndAppendJoins) {
    const SdkString both = Concat(SdkString(), SdkString());
    EXPECT_FALSE(both.IsNull());
    EXPECT_EQ(both.Length(), 0u);
    EXPECT_STREQ(Concat(SdkString::FromCString("ab"), SdkString()).CStr(), "ab");
    SdkString s;
    s.Append(SdkString());
    EXPECT_FALSE(s.IsNull());
    s.Append(SdkString::FromCString("x"));
    s.Append(s);
    EXPECT_STREQ(s.CStr(), "xx");
}

TEST(SdkString, FromNumberWritesSixSignificantDigits) {
    struct Case {
        double number;
        const char* text;
    };
    const Case cases[] = {{0.5, "0.5"},         {1e7, "1e+07"},   {123456, "123456"}, {1234567, "1.23457e+06"},
                          {-2.25, "-2.25"},     {0, "0"},         {1.0 / 3, "0.333333"}, {1e-5, "1e-05"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(SdkString::FromNumber(c.number).CStr(), c.text) << c.number;
    }
}

}  // namespace
