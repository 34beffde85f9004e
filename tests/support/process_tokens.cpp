#include "support/process_tokens.h"

namespace TestSupport {

using Quellon::ZULDesktopSDK::UniqueHandle;

namespace {

bool IsElevated(HANDLE token) {
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size) &&
           elevation.TokenIsElevated != 0;
}

}  // namespace

LinkedToken ProcessLinkedToken() {
    LinkedToken linked;
    UniqueHandle process;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, process.put())) {
        return linked;
    }
    TOKEN_LINKED_TOKEN link{};
    DWORD size = 0;
    if (!GetTokenInformation(process.get(), TokenLinkedToken, &link, sizeof(link), &size)) {
        return linked;
    }
    const UniqueHandle owned(link.LinkedToken);
    if (!DuplicateTokenEx(owned.get(), TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation, TokenPrimary,
                          linked.primary.put())) {
        return linked;
    }
    linked.elevated = IsElevated(linked.primary.get());
    return linked;
}

bool ProcessTokenIsElevated() { return IsElevated(GetCurrentProcessToken()); }

ThreadImpersonation::ThreadImpersonation(HANDLE token) {
    if (DuplicateToken(token, SecurityImpersonation, impersonation_.put())) {
        active_ = SetThreadToken(nullptr, impersonation_.get()) != FALSE;
    }
}

ThreadImpersonation::~ThreadImpersonation() {
    if (active_) {
        RevertToSelf();
    }
}

}  // namespace TestSupport
