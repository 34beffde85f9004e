#include "libraries/entry_points.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK;

struct NameCase {
    const char* base;
    const char* suffix;
    const char* expected;
};

TEST(EntryPoints, SuffixedNameAppendsTheInstanceSuffix) {
    const NameCase cases[] = {
        {kInitializeName, kZulSDKCoreSuffix, "Initialize_ZulSDKCore"},
        {kInitializeExName, kZulSDKUISuffix, "InitializeEx_ZulSDKUI"},
        {kFinalizeName, kBeaconCoreSuffix, "Finalize_BeaconCore"},
        {kProcessMessageName, kZulSDKCoreSuffix, "ProcessMessage_ZulSDKCore"},
        {kFreeMessageName, kBeaconCoreSuffix, "FreeMessage_BeaconCore"},
        {kProcessMessageName, nullptr, "ProcessMessage"},
        {kProcessMessageName, "", "ProcessMessage"},
        {nullptr, kZulSDKUISuffix, "_ZulSDKUI"},
        {nullptr, nullptr, ""},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(SuffixedName(c.base, c.suffix), c.expected);
    }
}

}  // namespace
