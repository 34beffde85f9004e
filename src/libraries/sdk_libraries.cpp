#include "libraries/sdk_libraries.h"

namespace Quellon::ZULDesktopSDK {

const SdkLibraryTraits& TraitsOf(SdkLibrary library) {
    static constexpr SdkLibraryTraits kCore{"ZulSDKCore.dll", kZulSDKCoreSuffix, "ZulSDKCore", false, true};
    static constexpr SdkLibraryTraits kUi{"ZulSDKUI.dll", kZulSDKUISuffix, "ZulSDKUI", false, false};
    static constexpr SdkLibraryTraits kBeacon{"BeaconCore.dll", kBeaconCoreSuffix, "BeaconCore", true, false};
    switch (library) {
        case SdkLibrary::Ui:
            return kUi;
        case SdkLibrary::Beacon:
            return kBeacon;
        case SdkLibrary::Core:
            break;
    }
    return kCore;
}

}  // namespace Quellon::ZULDesktopSDK
