#include "libraries/internal/entry_point_lookup.h"

#include "base/unique_handle.h"
#include "libraries/entry_points.h"
#include "libraries/sdk_libraries.h"
#include "support/standin_copies.h"

#include <gtest/gtest.h>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace TestSupport;

TEST(EntryPointLookup, FindsEverySuffixedEntryPointOfTheStandIns) {
    for (const StandInLibrary& library : kStandInLibraries) {
        UniqueModule module(LoadLibraryW(StandInPath(L"full", L"5.3.4.0", library.name).c_str()));
        ASSERT_TRUE(module);
        EXPECT_NE(LookUpEntryPoint<InitializeFunction>(module.get(), SuffixedName(kInitializeName, library.suffix)),
                  nullptr);
        EXPECT_NE(
            LookUpEntryPoint<InitializeExFunction>(module.get(), SuffixedName(kInitializeExName, library.suffix)),
            nullptr);
        EXPECT_NE(LookUpEntryPoint<FinalizeFunction>(module.get(), SuffixedName(kFinalizeName, library.suffix)),
                  nullptr);
        EXPECT_NE(LookUpEntryPoint<ProcessMessageFunction>(module.get(),
                                                           SuffixedName(kProcessMessageName, library.suffix)),
                  nullptr);
        EXPECT_NE(
            LookUpEntryPoint<FreeMessageFunction>(module.get(), SuffixedName(kFreeMessageName, library.suffix)),
            nullptr);
        // The base name alone, or another library's suffix, names nothing.
        EXPECT_EQ(LookUpEntryPoint<ProcessMessageFunction>(module.get(), kProcessMessageName), nullptr);
        const char* otherSuffix = library.suffix == std::string(kZulSDKCoreSuffix) ? kZulSDKUISuffix : kZulSDKCoreSuffix;
        EXPECT_EQ(LookUpEntryPoint<ProcessMessageFunction>(module.get(), SuffixedName(kProcessMessageName, otherSuffix)),
                  nullptr);
    }
}

TEST(EntryPointLookup, AMissingEntryPointOrModuleGivesNull) {
    UniqueModule module(LoadLibraryW(StandInPath(L"no-process-message", L"5.3.4.0", L"ZulSDKCore").c_str()));
    ASSERT_TRUE(module);
    EXPECT_EQ(LookUpEntryPoint<ProcessMessageFunction>(module.get(), SuffixedName(kProcessMessageName, kZulSDKCoreSuffix)),
              nullptr);
    EXPECT_NE(LookUpEntryPoint<FreeMessageFunction>(module.get(), SuffixedName(kFreeMessageName, kZulSDKCoreSuffix)),
              nullptr);
    EXPECT_EQ(LookUpEntryPoint<FreeMessageFunction>(nullptr, SuffixedName(kFreeMessageName, kZulSDKCoreSuffix)),
              nullptr);
}

}  // namespace
