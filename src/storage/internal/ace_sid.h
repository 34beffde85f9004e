// The trustee of one access-control entry, for the walks over a DACL.
#pragma once

#include "base/windows_first.h"

namespace Quellon::ZULDesktopSDK {

// The SID of an ACE, found by its documented layout: header, mask, then the SID
// (the object types put flags and up to two GUIDs before it). Null for a type
// without a trustee SID or an entry too short to hold the SID it claims. The
// SID lies inside the entry.
[[nodiscard]] PSID AceSid(const ACE_HEADER* header);

}  // namespace Quellon::ZULDesktopSDK
