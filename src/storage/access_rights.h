// Access rights: giving a path either file attributes or an access-control
// entry for a well-known trustee, and the process-wide default that the file
// utilities apply to every path they create, copy or move.
#pragma once

#include "base/unique_handle.h"

#include <cstdint>
#include <string>

namespace Quellon::ZULDesktopSDK {

// The trustees TrusteeSid can build; any other value names none.
enum class TrusteeKind : std::uint32_t {
    Everyone = 0,            // S-1-1-0
    LocalLogon = 1,          // S-1-2-0
    CurrentUser = 2,         // the user of the process token
    AuthenticatedUsers = 3,  // S-1-5-11
    BuiltinUsers = 4,        // S-1-5-32-545
};

// Flags word of ApplyAccess and GetAccess: bits 0-3 the TrusteeKind; bits 4-7
// (GetAccess) the ACE type byte to look for, 0 allowed, 1 denied; bit 8
// (ApplyAccess) revoke the trustee's entries instead of granting.
using AccessFlags = std::uint32_t;

// An access value that changes nothing; the initial default.
constexpr std::uint32_t kNoAccessChange = 0xFFFFFFFF;

// The SID of a trustee, in a LocalAlloc block the caller owns (released by
// the wrapper); empty for an unknown kind or when the process token cannot be read.
[[nodiscard]] UniqueLocalPtr<PSID> TrusteeSid(TrusteeKind kind);

// rights 0xFFFFFFFF: false, nothing touched. Below 0x10000: file attributes
// (SetFileAttributesW). Otherwise an access mask granted to (or, with bit 8,
// revoked from) the trustee of flags, inherited by sub-folders and files; the
// other entries stay. False on failure, with the system error as last error.
[[nodiscard]] bool ApplyAccess(const std::wstring& path, std::uint32_t rights, AccessFlags flags);

// flags 0: the path's attributes (INVALID_FILE_ATTRIBUTES on failure).
// Otherwise the mask of the first ACE of the type in bits 4-7 for the trustee
// in bits 0-3; 0xFFFFFFFF when there is none or the list cannot be read.
[[nodiscard]] std::uint32_t GetAccess(const std::wstring& path, AccessFlags flags);

// The process-wide default access value, read and written atomically (any
// thread may call these). Set returns the value it stored.
std::uint32_t SetDefaultAccessRights(std::uint32_t value);
[[nodiscard]] std::uint32_t GetDefaultAccessRights();

// ApplyAccess(path, GetDefaultAccessRights(), 0): with the initial value it
// changes nothing and answers false.
[[nodiscard]] bool ApplyDefaultAccess(const std::wstring& path);

}  // namespace Quellon::ZULDesktopSDK
