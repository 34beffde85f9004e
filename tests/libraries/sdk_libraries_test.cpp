// The table of the three SDK libraries, and senders made from it as the
// registry makes its shared ones.
#include "libraries/sdk_libraries.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include "libraries/library_message_sender_zul_sdk_wrapper.h"
#endif

namespace {

using namespace Quellon::ZULDesktopSDK;

TEST(SdkLibraries, EachLibraryHasItsFileSuffixFoldersAndStartUp) {
    const struct {
        SdkLibrary library;
        const char* file;
        const char* suffix;
        bool beaconFolders;
        bool startUp;
    } cases[] = {
        {SdkLibrary::Core, "ZulSDKCore.dll", "_ZulSDKCore", false, true},
        {SdkLibrary::Ui, "ZulSDKUI.dll", "_ZulSDKUI", false, false},
        {SdkLibrary::Beacon, "BeaconCore.dll", "_BeaconCore", true, false},
    };
    ASSERT_EQ(kSdkLibraries.size(), 3u);
    for (std::size_t i = 0; i < kSdkLibraries.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(kSdkLibraries[i], c.library) << "core, UI, beacon";
        const SdkLibraryTraits& traits = TraitsOf(c.library);
        EXPECT_STREQ(traits.file, c.file);
        EXPECT_STREQ(traits.suffix, c.suffix);
        EXPECT_EQ(traits.beaconFolders, c.beaconFolders);
        EXPECT_EQ(traits.runsConfigurationStartUp, c.startUp);
    }
}

#ifdef _WIN32
TEST(SdkLibraries, ASenderIsMadeAsTheRegistryMakesItsOwnAndLoadsNothing) {
    const SdkFolderSet folders{L"C:\\sdk-bin", L"C:\\beacon-bin", L"C:\\sdk-data"};
    for (const SdkLibrary library : kSdkLibraries) {
        const auto sender = MakeLibrarySender(library, folders);
        const SdkLibraryTraits& traits = TraitsOf(library);
        SCOPED_TRACE(traits.file);
        EXPECT_EQ(sender->LibraryFile(), std::wstring(traits.file, traits.file + std::char_traits<char>::length(traits.file)));
        EXPECT_EQ(sender->ProcessName(), std::string("ProcessMessage") + traits.suffix);
        EXPECT_EQ(sender->SdkBinFolder(), traits.beaconFolders ? folders.beaconBinFolder : folders.sdkBinFolder);
        EXPECT_EQ(sender->SdkDataFolder(), traits.beaconFolders ? std::wstring() : folders.sdkDataFolder);
        EXPECT_EQ(sender->State(), SenderState::Idle);
        EXPECT_EQ(sender->LoadedFolder(), L"");
    }
}
#endif

}  // namespace
