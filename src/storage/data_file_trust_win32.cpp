/*
 * Turns what Windows reports about a file or folder into the ObjectSecurity that the portable
 * verdict works on. ReadObjectSecurity fetches attributes, owner and DACL, and SecurityOf reduces
 * the DACL to its effective allow entries with SIDs as text. PluginDataFilePolicy ties this reader
 * to the process's own folders and privilege.
 */
#include "base/windows_first.h"

#include "storage/data_file_trust.h"

#include "base/unique_handle.h"
#include "storage/account_tests.h"
#include "storage/data_folders.h"
#include "storage/internal/ace_sid.h"
#include "storage/internal/path_text.h"

#include <aclapi.h>
#include <knownfolders.h>
#include <sddl.h>

#include <cstring>

namespace Quellon::ZULDesktopSDK {

namespace {

std::wstring SidText(PSID sid) {
    UniqueLocalPtr<LPWSTR> text;
    if (sid == nullptr || !IsValidSid(sid) || !ConvertSidToStringSidW(sid, text.put())) {
        return std::wstring();
    }
    return std::wstring(text.get());
}

// Compound entries count as allowing although AceSid knows no layout for them. Their grant
// therefore gets an empty trustee, which no trusted SID equals.
bool IsAllowType(BYTE type) {
    switch (type) {
        case ACCESS_ALLOWED_ACE_TYPE:
        case ACCESS_ALLOWED_COMPOUND_ACE_TYPE:
        case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
            return true;
        default:
            return false;
    }
}

}  // namespace

ObjectSecurity SecurityOf(PSID owner, const ACL* dacl) {
    ObjectSecurity security;
    security.exists = true;
    security.read = true;
    security.owner = SidText(owner);
    // A null DACL differs from one with no entries: the latter grants nobody anything and leaves
    // nullDacl false and grants empty.
    if (dacl == nullptr) {
        security.nullDacl = true;
        return security;
    }
    for (DWORD index = 0; index < dacl->AceCount; ++index) {
        void* ace = nullptr;
        if (!GetAce(const_cast<ACL*>(dacl), index, &ace)) {
            continue;
        }
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        // Deny entries only take rights away; an entry that only children inherit grants nothing here.
        if (!IsAllowType(header->AceType) || (header->AceFlags & INHERIT_ONLY_ACE) != 0 ||
            header->AceSize < sizeof(ACE_HEADER) + sizeof(ACCESS_MASK)) {
            continue;
        }
        AccessGrant grant;
        // The mask follows the 4-byte header in the allow types accepted above, so it can be read
        // before the SID's position is known.
        std::memcpy(&grant.mask, static_cast<const BYTE*>(ace) + sizeof(ACE_HEADER), sizeof(grant.mask));
        grant.trustee = SidText(AceSid(header));  // "" for a trustee that cannot be read: never a trusted one
        security.grants.push_back(std::move(grant));
    }
    return security;
}

ObjectSecurity ReadObjectSecurity(const std::wstring& path) {
    ObjectSecurity security;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // Only the two not-found errors mean absence. Access denied, for one, leaves exists true
        // and read false, so the verdict reports the error number instead of a missing file.
        security.exists = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
        security.error = error;
        return security;
    }
    PSID owner = nullptr;
    PACL dacl = nullptr;
    // owner and dacl point into this descriptor, so it has to stay alive until SecurityOf has
    // copied them into strings and masks.
    UniqueLocalPtr<PSECURITY_DESCRIPTOR> descriptor;
    const DWORD error = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                                              &dacl, nullptr, descriptor.put());
    if (error != ERROR_SUCCESS) {
        security.exists = true;
        security.error = error;
    } else {
        security = SecurityOf(owner, dacl);
    }
    // Set last because the assignment from SecurityOf replaces the whole structure, and an earlier
    // value would be lost.
    security.isLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    return security;
}

const DataFilePolicy& PluginDataFilePolicy() {
    static const DataFilePolicy policy = [] {
        DataFilePolicy made;
        made.machineBase = KnownFolderPath(FOLDERID_ProgramData);
        if (!made.machineBase.empty()) {
            made.machineDataFolder = JoinName(JoinName(made.machineBase, kVendorFolderName), kSdkDataFolderName);
        }
        made.privileged = IsPrivilegedProcess();
        made.readSecurity = &ReadObjectSecurity;
        return made;
    }();
    return policy;
}

}  // namespace Quellon::ZULDesktopSDK
