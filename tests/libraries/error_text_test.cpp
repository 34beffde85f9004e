#include "libraries/error_text.h"

#ifdef _WIN32
#include "base/windows_first.h"
#endif

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK;

struct ComposeCase {
    std::uint32_t code;
    const char* systemText;
    const char* expected;
};

TEST(ErrorText, ComposeWritesTheCodeInDecimalAndHexBeforeTheText) {
    const ComposeCase cases[] = {
        {126, "", "Error code: 126 (0x7e) - The specified module could not be found."},
        {126, "Module missing.\r\n", "Error code: 126 (0x7e) - Module missing.\r\n"},
        {2, "", "Error code: 2 (0x2) - "},
        {2, "The system cannot find the file specified.\r\n",
         "Error code: 2 (0x2) - The system cannot find the file specified.\r\n"},
        {0, "", "Error code: 0 (0x0) - "},
        {0x80070490, "", "Error code: 2147943568 (0x80070490) - "},
        {0xFFFFFFFE, "x", "Error code: 4294967294 (0xfffffffe) - x"},
        {127, "", "Error code: 127 (0x7f) - "},
    };
    for (const ComposeCase& c : cases) {
        EXPECT_EQ(ComposeErrorText(c.code, c.systemText), c.expected);
    }
}

#ifdef _WIN32

constexpr char kPrefix2[] = "Error code: 2 (0x2) - ";
constexpr char kPrefix126[] = "Error code: 126 (0x7e) - ";

TEST(ErrorText, FileNotFoundCarriesTheSystemTextWithItsLineBreak) {
    const std::string text = ErrorText(2);
    ASSERT_EQ(text.rfind(kPrefix2, 0), 0u) << text;
    const std::string systemText = text.substr(sizeof(kPrefix2) - 1);
    EXPECT_FALSE(systemText.empty()) << text;
    EXPECT_EQ(systemText.back(), '\n') << text;
}

TEST(ErrorText, ModuleNotFoundHasAText) {
    const std::string text = ErrorText(126);
    ASSERT_EQ(text.rfind(kPrefix126, 0), 0u) << text;
    EXPECT_GT(text.size(), sizeof(kPrefix126) - 1) << text;
}

TEST(ErrorText, ACodeWithoutSystemTextEndsAfterTheDash) {
    // Customer-defined codes (bit 29) have no system text.
    EXPECT_EQ(ErrorText(0x20000001), "Error code: 536870913 (0x20000001) - ");
}

TEST(ErrorText, TheLastErrorCodeReadsTheCallingThreadsLastError) {
    for (const DWORD code : {DWORD{2}, DWORD{126}, DWORD{5}, DWORD{0x20000001}}) {
        const std::string direct = ErrorText(code);
        SetLastError(code);
        EXPECT_EQ(ErrorText(kLastErrorCode), direct) << code;
    }
}

#endif

}  // namespace
