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

// Whether a component of path (split at '\') begins with ".." without being
// exactly "..", such as "..cfg": a name that Wine's path canonicaliser reads
// as ".." followed by "cfg".
bool HasNameBeginningWithTwoDots(const std::wstring& path);

// path with each component that is exactly "." dropped and each that is
// exactly ".." removing the component before it. The root ("\\", "\",
// "C:\") is never removed, and a ".." there is dropped; a relative path
// (or "C:" without '\') keeps the ".." it cannot resolve. Every other
// component stays as it is, empty ones between two '\' included; a trailing
// '\' goes.
std::wstring ResolveDotComponents(const std::wstring& path);

}  // namespace Quellon::ZULDesktopSDK
