// The guard that sets the Quellon folders under the known folders aside: a
// test starts without them, and what was there is back afterwards while what
// the test made is gone.
#include "support/quellon_folders.h"

#include "support/platform_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TestSupport;

TEST(QuellonFoldersSetAside, ATestStartsWithoutTheFoldersAndFindsThemBackAfterwards) {
    const QuellonPaths paths;
    ASSERT_EQ(paths.Bases().size(), 3u);
    for (const std::wstring& base : paths.Bases()) {
        ASSERT_FALSE(base.empty());
    }
    EXPECT_EQ(paths.vendor, paths.roaming + L"\\Quellon");
    EXPECT_EQ(paths.mirror, paths.roaming + L"\\Quellon\\ZULSDK\\zuldesktopsdk.env");
    EXPECT_EQ(paths.reload, paths.roaming + L"\\Quellon\\ZULSDK\\JSON\\InternalMessage.json.user");
    EXPECT_EQ(paths.sdkBin, paths.commonFiles + L"\\Quellon\\ZulDesktopSDK\\bin");
    EXPECT_EQ(paths.beaconBin, paths.commonFiles + L"\\Quellon\\ZulBeaconClient\\bin");

    // What a Quellon folder holds before the guard: a marker of this test's own
    // (in a folder made for it where there was none, removed again at the end).
    struct Base {
        std::wstring quellon;
        std::wstring marker;
        bool made;
    };
    std::vector<Base> bases;
    for (const std::wstring& base : paths.Bases()) {
        const std::wstring quellon = base + L"\\Quellon";
        bases.push_back({quellon, quellon + L"\\set-aside-test-marker.txt", !Exists(quellon)});
        MakeFolders(quellon);
        ASSERT_TRUE(WriteFileBytes(bases.back().marker, "before"));
    }
    {
        const QuellonFoldersSetAside guard;
        for (const Base& base : bases) {
            EXPECT_FALSE(Exists(base.quellon));
        }
        MakeFolders(paths.message);
        ASSERT_TRUE(WriteFileBytes(paths.reload, "made by the test"));
        MakeFolders(paths.sdkBin);
    }
    for (const Base& base : bases) {
        EXPECT_EQ(ReadFileBytes(base.marker), "before");
        EXPECT_FALSE(Exists(base.quellon + L".set-aside-by-test"));
    }
    EXPECT_FALSE(Exists(paths.reload));
    EXPECT_FALSE(Exists(paths.sdkBin));

    for (const Base& base : bases) {
        DeleteFileW(base.marker.c_str());
        if (base.made) {
            RemoveTree(base.quellon);
        }
    }
}

}  // namespace
