#include "storage/internal/text_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Quellon::ZULDesktopSDK::CompareNoCase;

TEST(CompareNoCase, FoldsLettersBeyondAsciiAndKeepsOtherDifferences) {
    struct {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    } const cases[] = {
        {L"abc", L"ABC", 0},
        {L"D:\\Some\\Path", L"d:\\some\\path", 0},
        {L"\u00c9t\u00e9", L"\u00e9T\u00c9", 0},
        {L"\u0414\u043e\u043c", L"\u0434\u041e\u041c", 0},
        {L"\u03a3", L"\u03c3", 0},
        {L"", L"", 0},
        {L"a", L"b", -1},
        {L"B", L"a", 1},
        {L"abc", L"ab", 1},
        {L"", L"a", -1},
    };
    for (const auto& c : cases) {
        const int result = CompareNoCase(c.a, c.b);
        const int sign = (result > 0) - (result < 0);
        EXPECT_EQ(sign, c.sign) << ::testing::PrintToString(std::wstring(c.a)) << " vs "
                                << ::testing::PrintToString(std::wstring(c.b));
    }
}

}  // namespace
