// A key/value command over one library sender of the caller's (Windows only,
// as the senders that load libraries are).
#pragma once

#include "commands/key_value_command.h"
#include "json/json_value.h"

#include <initializer_list>
#include <string>

namespace Quellon::ZULDesktopSDK {

class LibraryMessageSender;

// Sends KeyValueRequest(pairs) with sender.LoadAndSend (the library loaded on
// first use; a failed load returns its code with nothing sent and answer
// untouched). Returns LoadAndSend's code.
[[nodiscard]] int SendKeyValueCommand(LibraryMessageSender& sender, const std::string& command, JsonValue& answer,
                                      std::initializer_list<KeyValuePair> pairs);

}  // namespace Quellon::ZULDesktopSDK
