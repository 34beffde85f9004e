#include "libraries/library_message_sender_zul_sdk_wrapper.h"

#include "libraries/sdk_api_version.h"

namespace Quellon::ZULDesktopSDK {

// The library is released by LibraryMessageSender's destructor.
LibraryMessageSenderZULSDKWrapper::~LibraryMessageSenderZULSDKWrapper() = default;

int LibraryMessageSenderZULSDKWrapper::LoadAndSend(const std::string& command, JsonValue& request, JsonValue& answer) {
    StampSdkApiVersion(request);
    return LibraryMessageSender::LoadAndSend(command, request, answer);
}

int LibraryMessageSenderZULSDKWrapper::LoadAndSendForCode(const std::string& command, JsonValue& request) {
    StampSdkApiVersion(request);
    return LibraryMessageSender::LoadAndSendForCode(command, request);
}

}  // namespace Quellon::ZULDesktopSDK
