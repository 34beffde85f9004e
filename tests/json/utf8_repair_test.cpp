#include "json/internal/utf8_repair.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK;

struct RepairCase {
    std::string input;
    std::string repaired;
};

const RepairCase kCases[] = {
    {"", ""},
    {"ascii only, longer than one word", "ascii only, longer than one word"},
    {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
    {"a\x80" "b", "a\xEF\xBF\xBD" "b"},
    {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong: each byte
    {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
    {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"\xE2\x82" "A", "\xEF\xBF\xBD" "A"},  // truncated: one replacement for the prefix
    {"\xF0\x9F\x98", "\xEF\xBF\xBD"},
    {"\xF0\x9F\x98\xF0\x9F\x98\x80", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {std::string("a\0b", 3), std::string("a\0b", 3)},
};

TEST(Utf8Repair, ReplacesEachMaximalIllFormedSubpart) {
    for (const RepairCase& c : kCases) {
        std::string out = "prefix:";
        AppendRepairedUtf8(c.input, out);
        EXPECT_EQ(out, "prefix:" + c.repaired) << ::testing::PrintToString(c.input);
        EXPECT_EQ(IsWellFormedUtf8(c.input), c.input == c.repaired) << ::testing::PrintToString(c.input);
        EXPECT_TRUE(IsWellFormedUtf8(c.repaired));
    }
}

TEST(Utf8Repair, FindsAnIllFormedByteAfterALongAsciiRun) {
    std::string text(64, 'a');
    EXPECT_TRUE(IsWellFormedUtf8(text));
    text[37] = '\x80';
    EXPECT_FALSE(IsWellFormedUtf8(text));
}

}  // namespace
