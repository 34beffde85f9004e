#include "storage/file_metadata.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace Quellon::ZULDesktopSDK;

TEST(FileTimeConversion, CountsFrom1970InSecondsAndFrom1601InHundredNanoseconds) {
    EXPECT_EQ(FileTimeToUnixSeconds(116444736000000000ULL), 0u);
    EXPECT_EQ(FileTimeToUnixSeconds(116444736100000000ULL), 10u);
    EXPECT_EQ(FileTimeToUnixSeconds(116444736109999999ULL), 10u) << "integer division";
    EXPECT_EQ(UnixSecondsToFileTime(10), 116444736100000000ULL);
    EXPECT_EQ(UnixSecondsToFileTime(1700000000), 133444736000000000ULL);
    EXPECT_EQ(FileTimeToUnixSeconds(UnixSecondsToFileTime(1700000000)), 1700000000u);
}

TEST(AttributeNames, ConvertBothWaysInTableOrder) {
    const std::pair<std::uint32_t, const char*> toText[] = {
        {0x23, "readonly,archive,hidden"}, {0, ""}, {0xFFFFFFFF, ""}, {0x80, "normal"},
        {0x10, ""}, {0xA7, "readonly,archive,hidden,normal,system"}, {0x4 | 0x400, "system"},
    };
    for (const auto& [bits, text] : toText) {
        EXPECT_EQ(AttributesToText(bits), text) << std::hex << bits;
    }
    const std::pair<const char*, std::uint32_t> toBits[] = {
        {"hidden,system", 6}, {"READONLY", 0}, {"xhiddenx", 2}, {"", 0}, {"normal readonly", 129},
        {"readonly,archive,hidden,normal,system", 0xA7},
    };
    for (const auto& [text, bits] : toBits) {
        EXPECT_EQ(TextToAttributes(text), bits) << text;
    }
    EXPECT_EQ(TextToAttributes(nullptr), 0u);
}

}  // namespace
