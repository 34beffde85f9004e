// The three SDK libraries the client talks to, and how the registry makes
// each one's sender: its file, its export suffix, the short name a routed
// command gives it, which of the SDK's folders it gets and whether its
// creation runs the configuration start-up. One table, so that the registry,
// the commands and any tool that explains them read the same facts.
#pragma once

#include <array>
#include <memory>
#include <string>

namespace Quellon::ZULDesktopSDK {

// The SDK library a command goes to.
enum class SdkLibrary { Core, Ui, Beacon };

// The instance suffixes of the three libraries' exports.
inline constexpr char kZulSDKCoreSuffix[] = "_ZulSDKCore";
inline constexpr char kZulSDKUISuffix[] = "_ZulSDKUI";
inline constexpr char kBeaconCoreSuffix[] = "_BeaconCore";

// Every library, in the order the registry releases them last to first
// (core, UI, beacon).
inline constexpr std::array<SdkLibrary, 3> kSdkLibraries{SdkLibrary::Core, SdkLibrary::Ui, SdkLibrary::Beacon};

struct SdkLibraryTraits {
    const char* file;    // UTF-8, e.g. "ZulSDKCore.dll"
    const char* suffix;  // the export suffix, e.g. "_ZulSDKCore"
    // The name before the "." of a routed command's target, compared exactly
    // (letter case included), e.g. "ZulSDKCore".
    const char* routeName;
    // The beacon bin folder and no data folder, instead of the SDK bin and data folders.
    bool beaconFolders;
    // Creating the sender runs the SDK configuration start-up (the core only).
    bool runsConfigurationStartUp;
};

// The library's row of the table. Static storage.
[[nodiscard]] const SdkLibraryTraits& TraitsOf(SdkLibrary library);

#ifdef _WIN32

class LibraryMessageSenderZULSDKWrapper;

// The SDK's folders as a process computes them (SdkBinFolder,
// BeaconBinFolder, SdkDataFolder), or as a tool that stands in for one does.
// A folder a library does not use may be left empty.
struct SdkFolderSet {
    std::wstring sdkBinFolder;
    std::wstring beaconBinFolder;
    std::wstring sdkDataFolder;
};

// A sender for library made as the registry makes its shared one: the file
// and the suffix of TraitsOf, no bin folder at construction, then the bin
// folder and data folder of folders that TraitsOf names (the beacon: the
// beacon bin folder and an empty data folder). Loads nothing and runs no
// configuration start-up. The caller owns it.
[[nodiscard]] std::unique_ptr<LibraryMessageSenderZULSDKWrapper> MakeLibrarySender(SdkLibrary library,
                                                                                 const SdkFolderSet& folders);

#endif  // _WIN32

}  // namespace Quellon::ZULDesktopSDK
