// Path text that needs no platform call, so that it builds natively too.
#pragma once

#include <string>

namespace Quellon::ZULDesktopSDK {

// folder and name joined as plain text with exactly one '\': folder's
// trailing '\' and '/' are dropped (never its first two characters), no '\' is
// added after an empty folder, one that still ends in '\' or before a name
// that begins with '\', and the result has no trailing separators. Nothing is
// canonicalised, so a name such as "..cfg" stays a name.
std::wstring JoinName(const std::wstring& folder, const std::wstring& name);

}  // namespace Quellon::ZULDesktopSDK
