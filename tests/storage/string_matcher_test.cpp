#include "storage/string_matcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <regex>
#include <thread>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;

struct WildCardCase {
    const wchar_t* pattern;
    const wchar_t* text;
    bool matches;
};

void PrintTo(const WildCardCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::wstring(c.pattern)) << " ~ " << ::testing::PrintToString(std::wstring(c.text));
}

class WildCardMatching : public ::testing::TestWithParam<WildCardCase> {};

TEST_P(WildCardMatching, WholeNameMustMatchOneTokenIgnoringCase) {
    const WildCardCase& c = GetParam();
    const auto matcher = CreateStringMatcher(c.pattern, false);
    ASSERT_NE(matcher, nullptr);
    EXPECT_EQ(matcher->Match(c.text) == 0, c.matches)
        << "pattern '" << ::testing::PrintToString(std::wstring(c.pattern)) << "' text "
        << ::testing::PrintToString(std::wstring(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, WildCardMatching,
    ::testing::Values(WildCardCase{L"*.txt;*.log", L"REPORT.TXT", true}, WildCardCase{L"*.txt;*.log", L"a.log", true},
                      WildCardCase{L"*.txt;*.log", L"a.txt.bak", false}, WildCardCase{L"*.txt;*.log", L"txt", false},
                      WildCardCase{L"*.txt;*.log", L"atxt", false},  // '.' is a literal full stop
                      WildCardCase{L"*", L"", true}, WildCardCase{L"*", L"any name.at all", true},
                      WildCardCase{L"", L"", true}, WildCardCase{L"", L"a", false}, WildCardCase{L";;;", L"", true},
                      WildCardCase{L";;;", L"a", false}, WildCardCase{L";*.tmp;;", L"x.TMP", true},
                      WildCardCase{L"*.txt; *.log", L"a.log", false}, WildCardCase{L"*.txt; *.log", L" a.log", true},
                      WildCardCase{L"*.txt; *.log", L"a.txt", true}, WildCardCase{L"file?.txt", L"file.txt", true},
                      WildCardCase{L"file?.txt", L"fil.txt", true}, WildCardCase{L"file?.txt", L"file1.txt", false},
                      WildCardCase{L"a+b", L"aaab", true}, WildCardCase{L"a+b", L"a+b", false},
                      WildCardCase{L"[xy]z.dat", L"Yz.dat", true},
                      WildCardCase{L"\u00e9T\u00e9*", L"\u00e9t\u00e9 2024.TXT", true},
                      // The runtime's default locale folds A-Z only, on Windows as natively.
                      WildCardCase{L"\u00e9t\u00e9*", L"\u00c9T\u00c9 2024.txt", false}));

TEST(WildCardToRegEx, ConvertsStarAndFullStopAndWrapsEachNonEmptyToken) {
    struct {
        const wchar_t* list;
        const wchar_t* expression;
    } const cases[] = {
        {L"*.txt;*.log", L"(.*\\.txt)|(.*\\.log)"},
        {L";a;;b;", L"(a)|(b)"},
        {L" x ", L"( x )"},
        {L"a?b+", L"(a?b+)"},
        {L"", L""},
        {L";", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WildCardToRegEx(c.list), c.expression) << ::testing::PrintToString(std::wstring(c.list));
    }
    EXPECT_EQ(WildCardToRegEx(nullptr), L"");
}

TEST(CreateStringMatcher, NullPatternGivesNoMatcherEitherWay) {
    EXPECT_EQ(CreateStringMatcher(nullptr, false), nullptr);
    EXPECT_EQ(CreateStringMatcher(nullptr, true), nullptr);
}

TEST(CreateStringMatcher, PlainSuffixTreatsWildCardCharactersAsText) {
    const auto matcher = CreateStringMatcher(L"*.TXT", true);
    ASSERT_NE(matcher, nullptr);
    EXPECT_EQ(matcher->Match(L"a*.txt"), 0);
    EXPECT_NE(matcher->Match(L"a.txt"), 0);
}

TEST(CreateStringMatcher, InvalidListPassesTheExpressionError) {
    EXPECT_THROW(static_cast<void>(CreateStringMatcher(L"*.txt;(", false)), std::regex_error);
    EXPECT_THROW(static_cast<void>(CreateStringMatcher(L"[a", false)), std::regex_error);
    EXPECT_NO_THROW(static_cast<void>(CreateStringMatcher(L"(", true))) << "a plain suffix is never an expression";
}

struct SimpleCase {
    const wchar_t* pattern;
    bool caseSensitive;
    std::int32_t mode;
    const wchar_t* text;
    bool matches;
};

void PrintTo(const SimpleCase& c, std::ostream* out) {
    *out << (c.pattern != nullptr ? ::testing::PrintToString(std::wstring(c.pattern)) : "null") << " mode " << c.mode
         << (c.caseSensitive ? " case-sensitive ~ " : " ~ ") << ::testing::PrintToString(std::wstring(c.text));
}

class SimpleMatching : public ::testing::TestWithParam<SimpleCase> {};

TEST_P(SimpleMatching, ComparesPlainTextByMode) {
    const SimpleCase& c = GetParam();
    const StdStringMatcherSimple matcher(c.pattern, c.caseSensitive, static_cast<MatchMode>(c.mode));
    EXPECT_EQ(matcher.Match(c.text) == 0, c.matches)
        << "pattern " << ::testing::PrintToString(std::wstring(c.pattern != nullptr ? c.pattern : L"(null)"))
        << " mode " << c.mode << " caseSensitive " << c.caseSensitive << " text "
        << ::testing::PrintToString(std::wstring(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SimpleMatching,
    ::testing::Values(
        SimpleCase{L".TXT", false, 2, L"notes.txt", true}, SimpleCase{L".txt", true, 2, L"notes.TXT", false},
        SimpleCase{L"a-very-long-suffix", false, 2, L"x", false}, SimpleCase{L"", false, 2, L"abc", true},
        SimpleCase{L"", false, 2, L"", true}, SimpleCase{L"ab", false, 2, L"abxab", true},
        SimpleCase{L"ab", false, 2, L"abx", false}, SimpleCase{L"ab", false, 1, L"abc", true},
        SimpleCase{L"ab", false, 1, L"cab", false}, SimpleCase{L"AB", true, 1, L"abc", false},
        SimpleCase{L"AB", false, 1, L"abc", true}, SimpleCase{L"ab", false, 3, L"cab", true},
        SimpleCase{L"ab", false, 3, L"cb", false}, SimpleCase{L"", false, 1, L"", true},
        SimpleCase{L"abc", true, 0, L"abc", true}, SimpleCase{L"abc", true, 0, L"ABC", false},
        SimpleCase{L"abc", true, 0, L"abcd", false}, SimpleCase{L"abc", false, 0, L"ABC", true},
        SimpleCase{nullptr, false, 0, L"", true}, SimpleCase{nullptr, true, 1, L"anything", true},
        // Equal goes through the platform comparison, which folds non-ASCII letters;
        // the other modes fold A-Z only.
        SimpleCase{L"\u00e9t\u00e9", false, 0, L"\u00c9T\u00c9", true},
        SimpleCase{L"\u00e9t\u00e9", false, 1, L"\u00c9T\u00c9", false},
        SimpleCase{L"\u00e9", false, 3, L"caf\u00c9", false}, SimpleCase{L"\u00e9", false, 3, L"caf\u00e9", true},
        SimpleCase{L"a", false, 4, L"a", false}, SimpleCase{L"a", true, -1, L"a", false}));

TEST(StdStringMatcherRegEx, MatchesTheWholeTextOnly) {
    StdStringMatcherRegEx matcher(L"a.c");
    EXPECT_EQ(matcher.Match(L"abc"), 0);
    EXPECT_EQ(matcher.Match(L"ABC"), 0);
    EXPECT_EQ(matcher.Match(L"xabc"), 1);
    EXPECT_EQ(matcher.Match(L"abcx"), 1);

    const StdStringMatcherRegEx empty(nullptr);
    EXPECT_EQ(empty.Match(L""), 0);
    EXPECT_EQ(empty.Match(L"a"), 1);
}

TEST(StdStringMatcherRegEx, FailedSetPatternKeepsThePreviousExpression) {
    StdStringMatcherRegEx matcher(L"ab+");
    EXPECT_THROW(matcher.SetPattern(L"ab("), std::regex_error);
    EXPECT_EQ(matcher.Match(L"abbb"), 0);
    matcher.SetPattern(nullptr);
    EXPECT_EQ(matcher.Match(L""), 0);
    EXPECT_EQ(matcher.Match(L"abbb"), 1);
}

TEST(StdStringMatcherWildCard, SetPatternReplacesTheList) {
    StdStringMatcherWildCard matcher(L"*.txt");
    EXPECT_EQ(matcher.Match(L"a.txt"), 0);
    matcher.SetPattern(L"*.log");
    EXPECT_EQ(matcher.Match(L"a.txt"), 1);
    EXPECT_EQ(matcher.Match(L"a.LOG"), 0);
    matcher.SetPattern(nullptr);
    EXPECT_EQ(matcher.Match(L""), 0);
    EXPECT_EQ(matcher.Match(L"a.log"), 1);
}

TEST(StdStringMatcher, OneMatcherServesSeveralThreadsAtOnce) {
    const auto wildCard = CreateStringMatcher(L"*.txt;*.log", false);
    const auto suffix = CreateStringMatcher(L".tmp", true);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (wildCard->Match(L"report.TXT") != 0 || wildCard->Match(L"report.doc") == 0 ||
                    suffix->Match(L"x.TMP") != 0 || suffix->Match(L"x.tmp.bak") == 0) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

TEST(StdStringMatcherSimple, EqualWithoutCaseIsTheLinguisticNameMatch) {
#ifdef _WIN32
    // A name match, not a path identity: the comparison stays lstrcmpiW's.
    const StdStringMatcherSimple matcher(L"stra\u00dfe", false, MatchMode::Equal);
    EXPECT_EQ(matcher.Match(L"STRASSE"), 0);
#else
    GTEST_SKIP() << "the linguistic comparison is lstrcmpiW's, which only the Windows build has";
#endif
}

}  // namespace
