#include "diagnosis_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK::Doctor;

TEST(DiagnosisTexts, VersionTextUnpacksTheFourParts) {
    const struct {
        std::uint64_t version;
        const char* text;
    } cases[] = {
        {0x0005000300040000ULL, "5.3.4.0"},
        {0, "0.0.0.0"},
        {0x0006000000000001ULL, "6.0.0.1"},
        {0xFFFFFFFFFFFFFFFFULL, "65535.65535.65535.65535"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionText(c.version), c.text);
    }
}

TEST(DiagnosisTexts, ASystemMessageLosesOnlyItsTrailingBreak) {
    EXPECT_EQ(WithoutTrailingBreak("Error code: 0 (0x0) - The operation completed successfully.\r\n"),
              "Error code: 0 (0x0) - The operation completed successfully.");
    EXPECT_EQ(WithoutTrailingBreak("two\r\nlines\r\n"), "two\r\nlines");
    EXPECT_EQ(WithoutTrailingBreak(""), "");
}

}  // namespace
