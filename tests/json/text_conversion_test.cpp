#include "json/text_conversion.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include "base/windows_first.h"
#endif

namespace {

using namespace Quellon::ZULDesktopSDK;

// Code points of a wide text; UTF-16 pairs are combined where wchar_t has 16 bits.
std::u32string CodePoints(const std::wstring& wide) {
    std::u32string points;
    for (size_t i = 0; i < wide.size(); ++i) {
        auto unit = static_cast<char32_t>(wide[i]);
        if (sizeof(wchar_t) == 2 && unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size()) {
            const auto low = static_cast<char32_t>(wide[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        points.push_back(unit);
    }
    return points;
}

std::wstring FromUnits(const std::u16string& units) {
    std::wstring wide;
    for (char16_t unit : units) {
        wide.push_back(static_cast<wchar_t>(unit));
    }
    return wide;
}

// Wine's converter, unlike the native one, ends the text at a lead byte whose
// sequence would run past the terminating NUL; such cases carry Wine's result.
bool RunningUnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

struct NarrowCase {
    std::string input;
    std::u32string expected;
    std::optional<std::u32string> underWine = std::nullopt;
};

// What the Windows converter makes of each input, measured under Wine. The
// native converter must give the same; the Windows build checks the platform.
const NarrowCase kNarrowCases[] = {
    {"", U""},
    {"plain ASCII", U"plain ASCII"},
    {"\xC3\xA9", U"\u00E9"},
    {"\xE2\x82\xAC", U"\u20AC"},
    {"\xF0\x9F\x98\x80", U"\U0001F600"},
    {"\xEF\xBF\xBF", U"\uFFFF"},
    {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    {"\xED\x9F\xBF", U"\uD7FF"},
    {"\xEE\x80\x80", U"\uE000"},
    {std::string("ab\0cd", 5), U"ab"},  // stops at the first NUL
    // A byte that cannot start a sequence: one replacement each.
    {"\x80", U"\uFFFD"},
    {"a\x80\x80" "b", U"a\uFFFD\uFFFDb"},
    {"\xC0\x80", U"\uFFFD\uFFFD"},
    {"\xC1\xBF", U"\uFFFD\uFFFD"},
    {"\xF5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"\xFE", U"\uFFFD"},
    {"\xFF", U"\uFFFD"},
    // Lead and first continuation byte that already rule the sequence out: one replacement.
    {"\xE0\x80\x80", U"\uFFFD\uFFFD"},
    {"\xE0\x9F\xBF", U"\uFFFD\uFFFD"},
    {"\xED\xA0\x80", U"\uFFFD\uFFFD"},
    {"\xED\xBF\xBF", U"\uFFFD\uFFFD"},
    {"\xF0\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD"},
    {"\xF0\x8F\xBF\xBF", U"\uFFFD\uFFFD\uFFFD"},
    {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD"},
    // A sequence that breaks off: one replacement, then the breaking byte.
    {"\xC3", U"\uFFFD"},
    {"\xC3\xC3\xA9", U"\uFFFD\u00E9"},
    {"\xC2" "A", U"\uFFFD" "A"},
    {"\xE2\x82" "A", U"\uFFFD" "A"},
    {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},
    {"\xE1\x80", U"\uFFFD"},
    {"\xF0\x9F\x98" "A", U"\uFFFD" "A"},
    {"\xF1\x80\x80", U"\uFFFD"},
    {"\xF0\x80\x41", U"\uFFFD" "A"},
    // A lead byte whose sequence would run past the end.
    {"\xE1", U"\uFFFD"},
    {"x\xF0", U"x\uFFFD"},
    {"\xF1\x80", U"\uFFFD"},
    {"\xF0\x41", U"\uFFFD" "A", U"\uFFFD"},
    {"ab\xF4\x41", U"ab\uFFFD" "A", U"ab\uFFFD"},
};

TEST(Utf8ToWide, ReplacesIllFormedInputAsTheWindowsConverterDoes) {
    const bool wine = RunningUnderWine();
    for (const NarrowCase& base : kNarrowCases) {
        NarrowCase c = base;
        if (wine && c.underWine) {
            c.expected = *c.underWine;
        }
        const std::string& input = c.input;
        EXPECT_EQ(CodePoints(Utf8ToWide(input)), c.expected) << "input " << ::testing::PrintToString(input);
        std::wstring out = L"stale";
        Utf8ToWide(input, out);
        EXPECT_EQ(CodePoints(out), c.expected) << "out-parameter form, input " << ::testing::PrintToString(input);
        EXPECT_EQ(CodePoints(Utf8CStrToWide(input.c_str())), c.expected);
    }
}

TEST(Utf8CStrToWide, NullPointerIsEmptyText) { EXPECT_TRUE(Utf8CStrToWide(nullptr).empty()); }

struct WideCase {
    std::u16string input;
    const char* expected;
};

const WideCase kWideCases[] = {
    {u"", ""},
    {u"abc", "abc"},
    {u"\u00E9", "\xC3\xA9"},
    {u"\U0001F600", "\xF0\x9F\x98\x80"},
    {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    {u"\uFFFF", "\xEF\xBF\xBF"},
    {{0xD800}, "\xEF\xBF\xBD"},
    {{0xDC00}, "\xEF\xBF\xBD"},
    {{0xD800, 0xD800}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {{0xDC00, 0xD800}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {{u'a', 0xD800}, "a\xEF\xBF\xBD"},
    {{0xD800, u'a'}, "\xEF\xBF\xBD" "a"},
    {{0xD800, 0xDBFF, 0xDC00}, "\xEF\xBF\xBD\xF4\x8F\xB0\x80"},
    {{u'a', 0, u'b'}, "a"},
};

TEST(WideToUtf8, ReplacesUnpairedSurrogatesAsTheWindowsConverterDoes) {
    for (const WideCase& c : kWideCases) {
        const std::wstring input = FromUnits(c.input);
        EXPECT_EQ(WideToUtf8(input), c.expected) << "units " << c.input.size();
        std::string out = "stale";
        WideToUtf8(input, out);
        EXPECT_EQ(out, c.expected);
        std::string fromPointer = "stale";
        WideToUtf8(input.c_str(), fromPointer);
        EXPECT_EQ(fromPointer, c.expected) << "the NUL-terminated form";
    }
}

TEST(WideToUtf8, TheCountedFormWritesTheSameBytesAndNoMore) {
    std::vector<std::u16string> inputs;
    for (const WideCase& c : kWideCases) {
        inputs.push_back(c.input);
    }
    // ASCII first and then not: the form copies ASCII itself and hands the rest on.
    inputs.push_back(u"plain ASCII name_01");
    inputs.push_back(u"abc\u00E9");
    inputs.push_back(u"abc\U0001F600def");
    inputs.push_back({u'a', u'b', 0xDC00, u'c'});
    for (const std::u16string& units : inputs) {
        const std::wstring input = FromUnits(units);
        const std::size_t count = std::wcslen(input.c_str());  // a text without NUL
        std::string out(count * kMostUtf8BytesPerUnit + 1, '#');
        const std::size_t written = WideToUtf8(input.c_str(), count, out.data());
        EXPECT_EQ(out.substr(0, written), WideToUtf8(input)) << "units " << units.size();
        EXPECT_EQ(out.substr(written), std::string(out.size() - written, '#')) << "nothing written beyond the text";
    }
}

TEST(TextConversion, WellFormedTextRoundTrips) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
    EXPECT_EQ(WideToUtf8(Utf8ToWide(text)), text);
}

}  // namespace
