#include "base/windows_first.h"

#include "storage/account_tests.h"

#include "base/unique_handle.h"

namespace Quellon::ZULDesktopSDK {

namespace {

[[nodiscard]] bool IsMemberOfNtAuthoritySid(BYTE count, DWORD first, DWORD second) {
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    UniqueSid sid;
    if (!AllocateAndInitializeSid(&authority, count, first, second, 0, 0, 0, 0, 0, 0, sid.put())) {
        return false;
    }
    BOOL member = FALSE;
    return CheckTokenMembership(nullptr, sid.get(), &member) && member;
}

[[nodiscard]] bool IsLocalSystemNow() { return IsMemberOfNtAuthoritySid(1, SECURITY_LOCAL_SYSTEM_RID, 0); }

}  // namespace

bool IsLocalSystem() {
    // A function-local static is initialised once, with concurrent first callers waiting for it.
    static const bool answer = IsLocalSystemNow();
    return answer;
}

bool UsesMachineDataFolder() { return IsLocalSystem(); }

bool IsLocalSystem(std::int64_t selector) { return selector <= 0 && IsLocalSystemNow(); }

bool IsAdministrator(std::int64_t selector) {
    return selector <= 0 &&
           IsMemberOfNtAuthoritySid(2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS);
}

}  // namespace Quellon::ZULDesktopSDK
