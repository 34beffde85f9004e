#include "commands/command_senders.h"

namespace Quellon::ZULDesktopSDK {

CommandSenders::~CommandSenders() = default;

int CommandSenders::LoadAndSendForCode(SdkLibrary library, const std::string& command, JsonValue& request) {
    JsonValue answer;
    return LoadAndSend(library, command, request, answer);
}

}  // namespace Quellon::ZULDesktopSDK
