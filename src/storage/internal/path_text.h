// Path text that needs no platform call, so that it builds natively too.
#pragma once

#include <string>
#include <vector>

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

// Whether path names a place without help from the current folder or drive:
// a drive letter, ':' and a separator ("C:\x"), or two leading separators
// (a network path "\\srv\share", or a device form "\\?\C:\x"). "x",
// "\x" (the current drive's) and "C:x" (the drive's current folder) are not.
[[nodiscard]] bool IsFullPathText(const std::wstring& path);

// Whether path has the form of a network or device path: two leading
// separators of either kind ("\\srv\share", "\\?\UNC\srv", "\\?\C:\x",
// "\\.\pipe", "//srv") or the object-manager prefix "\??\".
[[nodiscard]] bool HasNetworkOrDeviceForm(const std::wstring& path);

// path, then each folder above it up to its root, by the text alone: for
// "C:\a\b.txt" the list "C:\a\b.txt", "C:\a", "C:\". Trailing separators
// are dropped first; a drive root keeps its '\'. An empty path gives none.
[[nodiscard]] std::vector<std::wstring> FolderChain(const std::wstring& path);

}  // namespace Quellon::ZULDesktopSDK
