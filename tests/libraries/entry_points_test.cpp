#include "libraries/entry_points.h"

#include "libraries/sdk_libraries.h"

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

TEST(EntryPoints, NamesWithSuffixGiveAllFiveExportNames) {
    const EntryPointNames names = NamesWithSuffix(kZulSDKUISuffix);
    EXPECT_EQ(names.initialize, "Initialize_ZulSDKUI");
    EXPECT_EQ(names.initializeEx, "InitializeEx_ZulSDKUI");
    EXPECT_EQ(names.finalize, "Finalize_ZulSDKUI");
    EXPECT_EQ(names.processMessage, "ProcessMessage_ZulSDKUI");
    EXPECT_EQ(names.freeMessage, "FreeMessage_ZulSDKUI");
    EXPECT_EQ(NamesWithSuffix(nullptr).processMessage, "ProcessMessage");
}

TEST(EntryPoints, AnExportCountsOnlyUnderItsExactName) {
    const EntryPointNames names = NamesWithSuffix(kZulSDKCoreSuffix);
    const ExportedEntryPoints found = FindEntryPoints(
        {"DllMain", "processmessage_ZulSDKCore", "ProcessMessage_ZulSDKUI", "ProcessMessage_ZulSDKCore ",
         "InitializeEx_ZulSDKCore", "FreeMessage_ZulSDKCore"},
        names);
    EXPECT_FALSE(found.processMessage) << "other letter case, another library's suffix, a trailing space";
    EXPECT_TRUE(found.initializeEx);
    EXPECT_TRUE(found.freeMessage);
    EXPECT_FALSE(found.initialize);
    EXPECT_FALSE(found.finalize);
    EXPECT_TRUE(FindEntryPoints({"ProcessMessage_ZulSDKCore"}, names).processMessage);
    const ExportedEntryPoints none = FindEntryPoints({}, names);
    EXPECT_FALSE(none.initialize || none.initializeEx || none.finalize || none.processMessage || none.freeMessage);
}

TEST(EntryPoints, TheInitialisationAndWhetherACopyAnswersFollowFromItsExports) {
    struct Case {
        ExportedEntryPoints exports;
        Initialisation initialisation;
        bool answers;
    };
    const Case cases[] = {
        {{true, true, true, true, true}, Initialisation::InitializeEx, true},
        {{true, false, false, true, true}, Initialisation::Initialize, true},
        {{false, false, false, true, false}, Initialisation::None, true},
        {{true, true, true, false, true}, Initialisation::InitializeEx, false},
        {{false, false, true, false, false}, Initialisation::None, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InitialisationOf(c.exports), c.initialisation);
        EXPECT_EQ(GivesMessageFunction(c.exports), c.answers);
    }
}

}  // namespace
