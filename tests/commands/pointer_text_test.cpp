// The address format of requests, both ways.
#include "commands/pointer_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK;

void SomeFunction() {}

TEST(PointerTextTest, WritesSixteenUpperCaseDigitsWithoutPrefix) {
    struct Case {
        std::uint64_t address;
        const char* text;
    };
    const Case cases[] = {
        {0, "0000000000000000"},
        {0xDEADBEEF, "00000000DEADBEEF"},
        {0x7FFE12345678ABCDull, "7FFE12345678ABCD"},
        {0xFFFFFFFFFFFFFFFFull, "FFFFFFFFFFFFFFFF"},
        {0x10, "0000000000000010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PointerText(c.address), c.text);
    }
    EXPECT_EQ(PointerText(static_cast<const void*>(nullptr)), "0000000000000000");
}

TEST(PointerTextTest, ReadsBackWhatItWritesForObjectsAndFunctions) {
    const int object = 0;
    const std::uint64_t objectAddress = reinterpret_cast<std::uintptr_t>(&object);
    const std::uint64_t functionAddress = reinterpret_cast<std::uintptr_t>(&SomeFunction);
    for (const std::uint64_t address : {objectAddress, functionAddress, std::uint64_t{0}, ~std::uint64_t{0}}) {
        SCOPED_TRACE(address);
        std::uint64_t read = 1;
        ASSERT_TRUE(ParsePointerText(PointerText(address), read));
        EXPECT_EQ(read, address);
    }
    EXPECT_EQ(PointerText(&object), PointerText(objectAddress));
    EXPECT_EQ(FunctionPointerText(&SomeFunction), PointerText(functionAddress));
}

TEST(PointerTextTest, ReadsOneTokenOfHexDigitsOnly) {
    struct Case {
        const char* text;
        bool read;
        std::uint64_t address;
    };
    const Case cases[] = {
        {"00000000DEADBEEF", true, 0xDEADBEEF},
        {"deadbeef", true, 0xDEADBEEF},
        {"1", true, 1},
        {"FFFFFFFFFFFFFFFF", true, 0xFFFFFFFFFFFFFFFFull},
        {"", false, 0},
        {"0x10", false, 0},
        {"10000000000000000", false, 0},  // 17 digits
        {" 10", false, 0},
        {"10 ", false, 0},
        {"-1", false, 0},
        {"12G4", false, 0},
        {"00000000DEADBEEF 1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint64_t address = 99;
        EXPECT_EQ(ParsePointerText(c.text, address), c.read);
        EXPECT_EQ(address, c.address);
    }
}

}  // namespace
