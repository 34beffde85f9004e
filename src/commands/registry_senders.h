// The library registry's three shared senders as CommandSenders: what the
// command functions of the plug-in send through. Windows only.
#pragma once

#include "commands/command_senders.h"

namespace Quellon::ZULDesktopSDK {

class LibraryMessageSenderZULSDKWrapper;

// Holds nothing: every call takes the library's sender from the registry
// (CoreSender, UiSender, BeaconSender), which creates it on first use and
// keeps ownership. Thread safety: any thread, as the registry and the senders allow.
class RegistrySenders final : public CommandSenders {
public:
    // The sender's own LoadAndSend, which stamps the version and loads the
    // library on first use.
    [[nodiscard]] int LoadAndSend(SdkLibrary library, const std::string& command, JsonValue& request,
                                  JsonValue& answer) override;
    // The sender's own LoadAndSendForCode, which reads only the answer's code.
    [[nodiscard]] int LoadAndSendForCode(SdkLibrary library, const std::string& command, JsonValue& request) override;
    // The sender is Loaded (its process function is set).
    [[nodiscard]] bool HasMessageFunction(SdkLibrary library) override;

private:
    // The registry's sender of library; never null, owned by the registry.
    static LibraryMessageSenderZULSDKWrapper& SenderOf(SdkLibrary library);
};

}  // namespace Quellon::ZULDesktopSDK
