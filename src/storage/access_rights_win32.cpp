#include "base/windows_first.h"

#include "storage/access_rights.h"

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

// The SID of an ACE, found by its documented layout: header, mask, then the SID
// (the object types put flags and up to two GUIDs before it). Null for a type
// without a trustee SID or an entry too short to hold the SID it claims.
PSID AceSid(const ACE_HEADER* header) {
    std::size_t offset = 0;
    switch (header->AceType) {
        case ACCESS_ALLOWED_ACE_TYPE:
        case ACCESS_DENIED_ACE_TYPE:
        case SYSTEM_AUDIT_ACE_TYPE:
        case SYSTEM_ALARM_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
        case ACCESS_DENIED_CALLBACK_ACE_TYPE:
        case SYSTEM_AUDIT_CALLBACK_ACE_TYPE:
        case SYSTEM_ALARM_CALLBACK_ACE_TYPE:
            offset = sizeof(ACE_HEADER) + sizeof(ACCESS_MASK);
            break;
        case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
        case ACCESS_DENIED_OBJECT_ACE_TYPE:
        case SYSTEM_AUDIT_OBJECT_ACE_TYPE:
        case SYSTEM_ALARM_OBJECT_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
        case ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE:
        case SYSTEM_AUDIT_CALLBACK_OBJECT_ACE_TYPE: {
            offset = sizeof(ACE_HEADER) + sizeof(ACCESS_MASK) + sizeof(DWORD);
            if (header->AceSize < offset) {
                return nullptr;
            }
            DWORD objectFlags = 0;
            std::memcpy(&objectFlags, reinterpret_cast<const BYTE*>(header) + offset - sizeof(DWORD), sizeof(DWORD));
            offset += ((objectFlags & ACE_OBJECT_TYPE_PRESENT) != 0 ? sizeof(GUID) : 0) +
                      ((objectFlags & ACE_INHERITED_OBJECT_TYPE_PRESENT) != 0 ? sizeof(GUID) : 0);
            break;
        }
        default:
            return nullptr;
    }
    const std::size_t minimalSid = 8;  // revision, count, authority
    if (header->AceSize < offset + minimalSid) {
        return nullptr;
    }
    PSID sid = const_cast<BYTE*>(reinterpret_cast<const BYTE*>(header) + offset);
    if (!IsValidSid(sid) || header->AceSize < offset + GetLengthSid(sid)) {
        return nullptr;
    }
    return sid;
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
