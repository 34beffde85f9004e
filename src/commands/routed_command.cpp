#include "commands/routed_command.h"

#include "libraries/return_codes.h"


namespace Quellon::ZULDesktopSDK {

bool SplitRoutedTarget(const std::string& target, SdkLibrary& library, std::string& command) {
    const std::size_t stop = target.find('.');
    if (stop == std::string::npos) {
        library = SdkLibrary::Core;
        command = target;
        return true;
    }
    const std::string name = target.substr(0, stop);
    for (const SdkLibrary named : kSdkLibraries) {
        if (name == TraitsOf(named).routeName) {
            library = named;
            command = target.substr(stop + 1);
            return true;
        }
    }
    return false;
}

int SendRoutedCommand(CommandSenders& senders, const std::string& target, JsonValue& request) {
    SdkLibrary library = SdkLibrary::Core;
    std::string command;
    if (!SplitRoutedTarget(target, library, command)) {
        return kNoUsableAnswer;
    }
    return senders.LoadAndSend(library, command, request, request);
}

}  // namespace Quellon::ZULDesktopSDK
