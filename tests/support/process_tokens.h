// Tokens other than the test process's own, for the tests of what an account
// decides: the linked token of the process token (the limited token of an
// elevated administrator, as under Wine, or the full one of a limited
// process), a thread that impersonates a token, and child processes that run
// under one.
#pragma once

#include "base/windows_first.h"

#include "base/unique_handle.h"

namespace TestSupport {

// The process token's linked token as a primary token (for CreateProcessAsUserW)
// and whether it is elevated; an empty handle when the process has none.
struct LinkedToken {
    Quellon::ZULDesktopSDK::UniqueHandle primary;
    bool elevated = false;
};
LinkedToken ProcessLinkedToken();

// Whether this process's own token is elevated.
bool ProcessTokenIsElevated();

// The calling thread impersonates a copy of token for the guard's life; the
// thread reverts to itself afterwards. Active() tells whether it took.
class ThreadImpersonation {
public:
    explicit ThreadImpersonation(HANDLE token);
    ~ThreadImpersonation();
    ThreadImpersonation(const ThreadImpersonation&) = delete;
    ThreadImpersonation& operator=(const ThreadImpersonation&) = delete;

    bool Active() const { return active_; }

private:
    Quellon::ZULDesktopSDK::UniqueHandle impersonation_;
    bool active_ = false;
};

}  // namespace TestSupport
