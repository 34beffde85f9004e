#include "base/windows_first.h"

#include "storage/account_tests.h"

#include "base/unique_handle.h"

#include <cstdint>
#include <vector>

namespace Quellon::ZULDesktopSDK {

namespace {

// One token information class into a buffer aligned for its structure; empty
// when the call fails.
std::vector<std::uint64_t> TokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
    DWORD size = 0;
    if (!GetTokenInformation(token, kind, nullptr, 0, &size) && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return {};
    }
    std::vector<std::uint64_t> buffer((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
    if (buffer.empty() || !GetTokenInformation(token, kind, buffer.data(), size, &size)) {
        return {};
    }
    return buffer;
}

UniqueSid NtAuthoritySid(BYTE count, DWORD first, DWORD second) {
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    UniqueSid sid;
    if (!AllocateAndInitializeSid(&authority, count, first, second, 0, 0, 0, 0, 0, 0, sid.put())) {
        return UniqueSid();
    }
    return sid;
}

// As CheckTokenMembership counts members, which it can only ask of an
// impersonation token: the token's user, or an enabled group that is not
// deny-only.
bool TokenHolds(HANDLE token, PSID sid) {
    if (sid == nullptr) {
        return false;
    }
    const std::vector<std::uint64_t> user = TokenInformation(token, TokenUser);
    if (!user.empty() && EqualSid(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid, sid)) {
        return true;
    }
    const std::vector<std::uint64_t> groups = TokenInformation(token, TokenGroups);
    if (groups.empty()) {
        return false;
    }
    const auto* list = reinterpret_cast<const TOKEN_GROUPS*>(groups.data());
    for (DWORD i = 0; i < list->GroupCount; ++i) {
        const DWORD attributes = list->Groups[i].Attributes;
        if ((attributes & SE_GROUP_ENABLED) != 0 && (attributes & SE_GROUP_USE_FOR_DENY_ONLY) == 0 &&
            EqualSid(list->Groups[i].Sid, sid)) {
            return true;
        }
    }
    return false;
}

bool TokenIsElevated(HANDLE token) {
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size) &&
           elevation.TokenIsElevated != 0;
}

}  // namespace

TokenAccount AccountOfToken(HANDLE token) {
    TokenAccount account;
    const UniqueSid system = NtAuthoritySid(1, SECURITY_LOCAL_SYSTEM_RID, 0);
    const UniqueSid administrators = NtAuthoritySid(2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS);
    account.localSystem = TokenHolds(token, system.get());
    account.administrator = TokenHolds(token, administrators.get());
    account.elevated = TokenIsElevated(token);
    return account;
}

TokenAccount ProcessAccount() { return AccountOfToken(GetCurrentProcessToken()); }

bool IsLocalSystem() {
    // A function-local static is initialised once, with concurrent first callers waiting for it.
    static const bool answer = ProcessAccount().localSystem;
    return answer;
}

bool UsesMachineDataFolder() { return IsLocalSystem(); }

bool IsPrivilegedProcess() {
    static const bool answer = [] {
        const TokenAccount account = ProcessAccount();
        return account.localSystem || account.elevated;
    }();
    return answer;
}

bool IsLocalSystem(std::int64_t selector) { return selector <= 0 && ProcessAccount().localSystem; }

bool IsAdministrator(std::int64_t selector) { return selector <= 0 && ProcessAccount().administrator; }

}  // namespace Quellon::ZULDesktopSDK
