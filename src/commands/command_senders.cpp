#include "commands/command_senders.h"

namespace Quellon::ZULDesktopSDK {

CommandSenders::~CommandSenders() = default;

}  // namespace Quellon::ZULDesktopSDK
