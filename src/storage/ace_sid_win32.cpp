/*
 * Finds the SID inside an access control entry, whose position depends on the entry's type. The
 * switch works out the byte offset, and the SID found there is then measured against the entry's
 * own size. The result points into the entry, so it must not outlive the ACL; null means no usable
 * SID.
 */
#include "base/windows_first.h"

#include "storage/internal/ace_sid.h"

#include <cstddef>
#include <cstring>

namespace Quellon::ZULDesktopSDK {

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
            // With 4 bytes each for header, mask and flags, the SID starts at 12, or at 28 or 44
            // when one or two GUIDs precede it. The flags are read only once AceSize covers them.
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
    // IsValidSid and GetLengthSid read the SID's own bytes, so the smallest SID must fit before
    // either is called.
    if (header->AceSize < offset + minimalSid) {
        return nullptr;
    }
    PSID sid = const_cast<BYTE*>(reinterpret_cast<const BYTE*>(header) + offset);
    if (!IsValidSid(sid) || header->AceSize < offset + GetLengthSid(sid)) {
        return nullptr;
    }
    return sid;
}

}  // namespace Quellon::ZULDesktopSDK
