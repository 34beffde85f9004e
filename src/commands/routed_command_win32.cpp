#include "commands/routed_command.h"

#include "commands/registry_senders.h"

namespace Quellon::ZULDesktopSDK {

int SendRoutedCommand(const std::string& target, JsonValue& request) {
    RegistrySenders senders;
    return SendRoutedCommand(senders, target, request);
}

}  // namespace Quellon::ZULDesktopSDK
