// Windows account tests, by the membership of the calling thread's effective
// token. Safe from any thread.
#pragma once

#include <cstdint>

namespace Quellon::ZULDesktopSDK {

// Whether the process runs as LocalSystem (S-1-5-18). Computed once, on first
// use and safely across threads; a failing call counts as no, for good.
[[nodiscard]] bool IsLocalSystem();

// Whether the SDK data folder is the machine-wide one: exactly IsLocalSystem().
// An elevated administrator still gets the per-user folder.
[[nodiscard]] bool UsesMachineDataFolder();

// Uncached tests for S-1-5-18 and for BUILTIN\Administrators (S-1-5-32-544).
// A selector above zero answers false without asking.
[[nodiscard]] bool IsLocalSystem(std::int64_t selector);
[[nodiscard]] bool IsAdministrator(std::int64_t selector);

}  // namespace Quellon::ZULDesktopSDK
