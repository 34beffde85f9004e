// Case-insensitive comparison of wide text as the platform does it: the one
// shim that lets the matchers build natively, where wchar_t is 32 bits wide
// and there is no lstrcmpiW.
#pragma once

namespace Quellon::ZULDesktopSDK {

// Compares two NUL-terminated wide texts ignoring letter case; 0 when they are
// equal, otherwise only the sign has meaning. Windows: lstrcmpiW, which folds
// non-ASCII letters too. Native: code point by code point after towlower in
// the C.UTF-8 character class (never the process's global locale).
// Null pointers are the caller's error. Thread-safe.
int CompareNoCase(const wchar_t* a, const wchar_t* b);

}  // namespace Quellon::ZULDesktopSDK
