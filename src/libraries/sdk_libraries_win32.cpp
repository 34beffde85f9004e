#include "base/windows_first.h"

#include "libraries/sdk_libraries.h"

#include "libraries/library_message_sender_zul_sdk_wrapper.h"

namespace Quellon::ZULDesktopSDK {

std::unique_ptr<LibraryMessageSenderZULSDKWrapper> MakeLibrarySender(SdkLibrary library, const SdkFolderSet& folders) {
    const SdkLibraryTraits& traits = TraitsOf(library);
    auto sender = std::make_unique<LibraryMessageSenderZULSDKWrapper>(traits.file, traits.suffix, nullptr);
    if (traits.beaconFolders) {
        sender->SetSdkBinFolder(folders.beaconBinFolder);
    } else {
        sender->SetSdkBinFolder(folders.sdkBinFolder);
        sender->SetSdkDataFolder(folders.sdkDataFolder);
    }
    return sender;
}

}  // namespace Quellon::ZULDesktopSDK
