// The sender class of the three shared SDK libraries, which stamps the
// client's SDK API version into every request.
#pragma once

#include "libraries/library_message_sender.h"

namespace Quellon::ZULDesktopSDK {

// The sender of the three shared SDK libraries: every request with members
// and no elements carries "_sdk_api_version" (StampSdkApiVersion).
class LibraryMessageSenderZULSDKWrapper : public LibraryMessageSender {
public:
    using LibraryMessageSender::LibraryMessageSender;
    ~LibraryMessageSenderZULSDKWrapper() override;

    // Stamps request (the caller's request keeps the stamp, also when loading
    // then fails), then LibraryMessageSender::LoadAndSend.
    [[nodiscard]] int LoadAndSend(const std::string& command, JsonValue& request, JsonValue& answer) override;
    // Stamps request as LoadAndSend does, then LibraryMessageSender::LoadAndSendForCode.
    [[nodiscard]] int LoadAndSendForCode(const std::string& command, JsonValue& request);
};

}  // namespace Quellon::ZULDesktopSDK
