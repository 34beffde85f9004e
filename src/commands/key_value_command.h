// Commands whose request is a flat object of texts: each key/value pair
// becomes a member holding a JSON string.
#pragma once

#include "commands/command_senders.h"
#include "json/json_value.h"
#include "libraries/message_sender.h"

#include <initializer_list>
#include <string>

namespace Quellon::ZULDesktopSDK {

// One pair of a key/value request: NUL-terminated UTF-8 texts, borrowed for the call.
struct KeyValuePair {
    const char* key;    // a null key ends the list: the pairs after it are left out
    const char* value;  // a null value goes out as the empty string
};

// The request of the pairs: a String member per key, in key order; a later
// repeated key replaces the earlier value. No pairs give a null request, which
// goes out as the empty request text.
JsonValue KeyValueRequest(std::initializer_list<KeyValuePair> pairs);

// Sends KeyValueRequest(pairs) with sender.SendMessage; answer receives the
// answer as SendMessage leaves it. Returns SendMessage's code.
[[nodiscard]] int SendKeyValueCommand(MessageSender& sender, const std::string& command, JsonValue& answer,
                                      std::initializer_list<KeyValuePair> pairs);

// Sends KeyValueRequest(pairs) through the library's shared sender
// (CommandSenders::LoadAndSend). Returns its code.
[[nodiscard]] int SendKeyValueCommand(CommandSenders& senders, SdkLibrary library, const std::string& command,
                                      JsonValue& answer, std::initializer_list<KeyValuePair> pairs);

}  // namespace Quellon::ZULDesktopSDK
