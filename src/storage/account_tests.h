// Windows account tests, asked of the process token: a host that serves a
// client may impersonate it on the calling thread, and the client's token
// must never decide what this process is. Safe from any thread.
#pragma once

#include "base/windows_first.h"

#include <cstdint>

namespace Quellon::ZULDesktopSDK {

// What a token says of the account it stands for.
struct TokenAccount {
    bool localSystem = false;    // its user is LocalSystem (S-1-5-18)
    bool administrator = false;  // BUILTIN\Administrators (S-1-5-32-544) is an enabled group, not deny-only
    bool elevated = false;       // TokenElevation: a full administrator's token, or a service's
};

// The answers for token (a primary or an impersonation token with
// TOKEN_QUERY). Every call that fails counts as no. The seam of the tests
// below, which compare a thread's token with the process's.
[[nodiscard]] TokenAccount AccountOfToken(HANDLE token);

// AccountOfToken of this process's own token, never the calling thread's,
// read through the pseudo-handle that needs no access check, so that it
// answers the same while a thread impersonates a client that may not open
// the process token. Uncached.
[[nodiscard]] TokenAccount ProcessAccount();

// Whether the process runs as LocalSystem. Computed once, on first use and
// safely across threads; a failing call counts as no, for good.
[[nodiscard]] bool IsLocalSystem();

// Whether the SDK data folder is the machine-wide one: exactly IsLocalSystem().
// An elevated administrator still gets the per-user folder.
[[nodiscard]] bool UsesMachineDataFolder();

// Whether the process runs as LocalSystem or elevated: such a host uses a
// machine-wide file only when no other account may write or replace it
// (data_file_trust.h). Computed once, like IsLocalSystem.
[[nodiscard]] bool IsPrivilegedProcess();

// Uncached tests of the process token for S-1-5-18 and for
// BUILTIN\Administrators (S-1-5-32-544). A selector above zero answers false
// without asking.
[[nodiscard]] bool IsLocalSystem(std::int64_t selector);
[[nodiscard]] bool IsAdministrator(std::int64_t selector);

}  // namespace Quellon::ZULDesktopSDK
