#include "commands/send_key_value_command.h"

#include "libraries/library_message_sender.h"

namespace Quellon::ZULDesktopSDK {

int SendKeyValueCommand(LibraryMessageSender& sender, const std::string& command, JsonValue& answer,
                        std::initializer_list<KeyValuePair> pairs) {
    JsonValue request = KeyValueRequest(pairs);
    return sender.LoadAndSend(command, request, answer);
}

}  // namespace Quellon::ZULDesktopSDK
