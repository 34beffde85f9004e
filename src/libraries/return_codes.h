// The return codes every command function gives: 0 success, 1, 2, 3, 8 and 12
// from the client itself, any other value from an SDK library. The senders
// produce 1, 2, 8 and 12 (and store 1, 8 and 12 as initialisation statuses);
// only the command functions produce 3.
#pragma once

#include <cstdint>

namespace Quellon::ZULDesktopSDK {

constexpr std::int32_t kCommandSucceeded = 0;
// The library cannot be loaded.
constexpr std::int32_t kLibraryNotLoaded = 1;
// No usable answer, or a routed command for a library the client does not serve.
constexpr std::int32_t kNoUsableAnswer = 2;
// The command refused its own arguments and sent nothing.
constexpr std::int32_t kArgumentsRefused = 3;
// The library has no message function.
constexpr std::int32_t kNoMessageFunction = 8;
// The library refused its initialisation.
constexpr std::int32_t kInitializationRefused = 12;

// True for 1, 8 and 12, the codes of a library that cannot be used: stored as
// an initialisation status, a library that is not loaded is not tried again;
// as a command's code (which the library may also answer itself), the library
// counts as disabled.
[[nodiscard]] constexpr bool IsBlockingStatus(std::int32_t status) {
    return status == kLibraryNotLoaded || status == kNoMessageFunction || status == kInitializationRefused;
}

}  // namespace Quellon::ZULDesktopSDK
