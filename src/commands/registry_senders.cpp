#include "commands/registry_senders.h"

#include "libraries/library_registry.h"

namespace Quellon::ZULDesktopSDK {

LibraryMessageSenderZULSDKWrapper& RegistrySenders::SenderOf(SdkLibrary library) {
    switch (library) {
        case SdkLibrary::Ui:
            return *UiSender();
        case SdkLibrary::Beacon:
            return *BeaconSender();
        case SdkLibrary::Core:
            break;
    }
    return *CoreSender();
}

int RegistrySenders::LoadAndSend(SdkLibrary library, const std::string& command, JsonValue& request,
                                 JsonValue& answer) {
    return SenderOf(library).LoadAndSend(command, request, answer);
}

int RegistrySenders::LoadAndSendForCode(SdkLibrary library, const std::string& command, JsonValue& request) {
    return SenderOf(library).LoadAndSendForCode(command, request);
}

bool RegistrySenders::HasMessageFunction(SdkLibrary library) {
    return SenderOf(library).State() == SenderState::Loaded;
}

}  // namespace Quellon::ZULDesktopSDK
