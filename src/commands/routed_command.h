// Commands addressed by text to one of the SDK libraries: "ZulSDKUI.Command".
#pragma once

#include "commands/command_senders.h"
#include "json/json_value.h"

#include <string>

namespace Quellon::ZULDesktopSDK {

// Splits target at its first ".": the library short name before it (a
// routeName of the library table, compared exactly), the command after it;
// without a "." the core library and the whole text. False (library and
// command left as they were) for a library name other than the three.
[[nodiscard]] bool SplitRoutedTarget(const std::string& target, SdkLibrary& library, std::string& command);

// Sends request to the library target names with LoadAndSend(command,
// request, request): the answer replaces the request in the same handle.
// 2, with nothing sent and no sender taken, for a library name the client
// does not serve; otherwise the send's code.
[[nodiscard]] int SendRoutedCommand(CommandSenders& senders, const std::string& target, JsonValue& request);

}  // namespace Quellon::ZULDesktopSDK
