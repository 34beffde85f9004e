#include "commands/key_value_command.h"

namespace Quellon::ZULDesktopSDK {

JsonValue KeyValueRequest(std::initializer_list<KeyValuePair> pairs) {
    JsonValue request;
    for (const KeyValuePair& pair : pairs) {
        if (pair.key == nullptr) {
            break;
        }
        // FromText turns a null value into the empty string.
        Member(request, pair.key) = JsonValue::FromText(pair.value);
    }
    return request;
}

int SendKeyValueCommand(MessageSender& sender, const std::string& command, JsonValue& answer,
                        std::initializer_list<KeyValuePair> pairs) {
    JsonValue request = KeyValueRequest(pairs);
    return sender.SendMessage(command, request, answer);
}

int SendKeyValueCommand(CommandSenders& senders, SdkLibrary library, const std::string& command, JsonValue& answer,
                        std::initializer_list<KeyValuePair> pairs) {
    JsonValue request = KeyValueRequest(pairs);
    return senders.LoadAndSend(library, command, request, answer);
}

}  // namespace Quellon::ZULDesktopSDK
