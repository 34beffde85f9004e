// The three shared senders as the command functions see them: one seam, so
// that every command's request and answer work runs over any senders (the
// library registry's in the plug-in, senders over test functions elsewhere).
#pragma once

#include "json/json_value.h"
#include "libraries/sdk_libraries.h"

#include <string>

namespace Quellon::ZULDesktopSDK {

// What a command needs of the shared senders. Implementations say their own
// thread safety; the command functions add no lock of their own.
class CommandSenders {
public:
    virtual ~CommandSenders();

    // Takes the library's sender (creating it on first use) and passes the
    // command through its LoadAndSend: the version stamp, the library loaded
    // on first use, then the exchange. Returns the exchange's code, or the
    // load's (with nothing sent and answer untouched). request and answer may
    // be the same handle.
    [[nodiscard]] virtual int LoadAndSend(SdkLibrary library, const std::string& command, JsonValue& request,
                                          JsonValue& answer) = 0;

    // LoadAndSend for a command whose answer is thrown away unread: the same
    // request and the same code. This form passes an answer of its own to
    // LoadAndSend; senders that can read the code alone do.
    [[nodiscard]] virtual int LoadAndSendForCode(SdkLibrary library, const std::string& command, JsonValue& request);

    // Takes the library's sender (creating it on first use); true when its
    // message function is set, that is, its library is loaded. Loads nothing.
    [[nodiscard]] virtual bool HasMessageFunction(SdkLibrary library) = 0;
};

}  // namespace Quellon::ZULDesktopSDK
