#include "storage/internal/text_decoding.h"

#include <gtest/gtest.h>

namespace {

using Quellon::ZULDesktopSDK::DecodeTextFileBytes;

struct DecodingCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string text;
};

TEST(DecodeTextFileBytes, DecodesByTheByteOrderMarkUpToTheFirstNul) {
    const DecodingCase cases[] = {
        {"empty", {}, ""},
        {"UTF-8 mark dropped", {0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA9}, "a\xC3\xA9"},
        {"UTF-16LE", {0xFF, 0xFE, 'A', 0x00, 0x14, 0x04}, "A\xD0\x94"},
        {"UTF-16BE beyond Latin-1", {0xFE, 0xFF, 0x00, 'A', 0x04, 0x14}, "A\xD0\x94"},
        {"UTF-16BE Latin-1", {0xFE, 0xFF, 0x00, 'A', 0x00, 0xE9}, "A\xC3\xA9"},
        {"UTF-16BE surrogate pair", {0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}, "\xF0\x9F\x98\x80"},
        {"UTF-16LE surrogate pair", {0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
        {"UTF-16LE odd length", {0xFF, 0xFE, 'A', 0x00, 'B'}, "AB"},
        {"UTF-16BE odd length", {0xFE, 0xFF, 0x00, 'A', 0x00}, "A"},
        {"UTF-16 ends at a 0 unit", {0xFF, 0xFE, 'A', 0x00, 0x00, 0x00, 'B', 0x00}, "A"},
        {"UTF-16 high byte 0 is no end", {0xFE, 0xFF, 0x01, 0x00, 0x00, 'B'}, "\xC4\x80" "B"},
        {"mark alone", {0xFF, 0xFE}, ""},
        {"plain bytes end at 0", {'a', 'b', 0x00, 'c'}, "ab"},
        {"EF alone", {0xEF}, "\xEF"},
        {"EF BB without BF", {0xEF, 0xBB, 'x'}, "\xEF\xBB" "x"},
        {"FF alone", {0xFF}, "\xFF"},
        {"FE then not FF", {0xFE, 'x'}, "\xFE" "x"},
    };
    for (const DecodingCase& c : cases) {
        EXPECT_EQ(DecodeTextFileBytes(c.bytes), c.text) << c.what;
    }
}

}  // namespace
