#include "base/windows_first.h"

#include "storage/access_rights.h"

#include "storage/internal/ace_sid.h"

#include <aclapi.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace Quellon::ZULDesktopSDK {

namespace {

constexpr std::uint32_t kAttributeLimit = 0x10000;
constexpr AccessFlags kRevokeFlag = 0x100;

UniqueLocalPtr<PSID> CopyToLocalBlock(PSID sid) {
    if (sid == nullptr || !IsValidSid(sid)) {
        return {};
    }
    const DWORD length = GetLengthSid(sid);
    UniqueLocalPtr<PSID> copy(LocalAlloc(LPTR, length));
    if (!copy || !CopySid(length, copy.get(), sid)) {
        return {};
    }
    return copy;
}

// Copied into a LocalAlloc block so that every SID TrusteeSid hands out is
// released the same way, whatever built it.
UniqueLocalPtr<PSID> WellKnownSid(SID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD first, DWORD second) {
    UniqueSid sid;
    if (!AllocateAndInitializeSid(&authority, count, first, second, 0, 0, 0, 0, 0, 0, sid.put())) {
        return {};
    }
    return CopyToLocalBlock(sid.get());
}

UniqueLocalPtr<PSID> CurrentUserSid() {
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) {
        return {};
    }
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size) && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return {};
    }
    if (size < sizeof(TOKEN_USER)) {
        return {};
    }
    std::vector<std::uint64_t> buffer((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));  // aligned for TOKEN_USER
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) {
        return {};
    }
    return CopyToLocalBlock(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

}  // namespace

UniqueLocalPtr<PSID> TrusteeSid(TrusteeKind kind) {
    switch (kind) {
        case TrusteeKind::Everyone:
            return WellKnownSid(SECURITY_WORLD_SID_AUTHORITY, 1, SECURITY_WORLD_RID, 0);
        case TrusteeKind::LocalLogon:
            return WellKnownSid(SECURITY_LOCAL_SID_AUTHORITY, 1, SECURITY_LOCAL_RID, 0);
        case TrusteeKind::CurrentUser:
            return CurrentUserSid();
        case TrusteeKind::AuthenticatedUsers:
            return WellKnownSid(SECURITY_NT_AUTHORITY, 1, SECURITY_AUTHENTICATED_USER_RID, 0);
        case TrusteeKind::BuiltinUsers:
            return WellKnownSid(SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS);
    }
    return {};
}

bool ApplyAccess(const std::wstring& path, std::uint32_t rights, AccessFlags flags) {
    if (rights == kNoAccessChange) {
        return false;
    }
    if (rights < kAttributeLimit) {
        return SetFileAttributesW(path.c_str(), rights) != FALSE;
    }
    PACL currentAcl = nullptr;
    UniqueLocalPtr<PSECURITY_DESCRIPTOR> descriptor;
    DWORD error = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                        &currentAcl, nullptr, descriptor.put());
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return false;
    }
    UniqueLocalPtr<PSID> sid = TrusteeSid(static_cast<TrusteeKind>(flags & 0xF));
    if (!sid) {
        return false;
    }
    EXPLICIT_ACCESS_W entry{};
    entry.grfAccessPermissions = rights;
    entry.grfAccessMode = (flags & kRevokeFlag) != 0 ? REVOKE_ACCESS : GRANT_ACCESS;
    entry.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    entry.Trustee.pMultipleTrustee = nullptr;
    entry.Trustee.MultipleTrusteeOperation = NO_MULTIPLE_TRUSTEE;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = static_cast<LPWSTR>(sid.get());

    UniqueLocalPtr<PACL> newAcl;
    static_cast<void>(SetEntriesInAclW(1, &entry, currentAcl, newAcl.put()));  // a missing new list is the failure
    if (!newAcl) {
        return false;
    }
    std::wstring objectName = path;  // the call takes a writable name
    error = SetNamedSecurityInfoW(objectName.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  newAcl.get(), nullptr);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return false;
    }
    return true;
}

std::uint32_t GetAccess(const std::wstring& path, AccessFlags flags) {
    if (flags == 0) {
        return GetFileAttributesW(path.c_str());
    }
    PACL acl = nullptr;
    UniqueLocalPtr<PSECURITY_DESCRIPTOR> descriptor;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                              nullptr, descriptor.put()) != ERROR_SUCCESS) {
        return kNoAccessChange;
    }
    const UniqueLocalPtr<PSID> sid = TrusteeSid(static_cast<TrusteeKind>(flags & 0xF));
    if (!sid) {
        return kNoAccessChange;
    }
    const BYTE wantedType = static_cast<BYTE>((flags >> 4) & 0xF);
    const DWORD count = acl != nullptr ? acl->AceCount : 0;  // a null DACL holds no entries
    for (DWORD index = 0; index < count; ++index) {
        void* ace = nullptr;
        if (!GetAce(acl, index, &ace)) {
            continue;
        }
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        if (header->AceType != wantedType) {
            continue;
        }
        PSID aceSid = AceSid(header);
        if (aceSid != nullptr && EqualSid(aceSid, sid.get())) {
            ACCESS_MASK mask = 0;
            std::memcpy(&mask, static_cast<const BYTE*>(ace) + sizeof(ACE_HEADER), sizeof(mask));
            return mask;
        }
    }
    return kNoAccessChange;
}

}  // namespace Quellon::ZULDesktopSDK
