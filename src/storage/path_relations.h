// How paths relate: the part after the first component, a path relative to a
// base, and prefix and relativity tests.
#pragma once

#include <string>

namespace Quellon::ZULDesktopSDK {

// NormalizePath(path) without its leading '\' units, first component and the
// '\' units after it: "D:\a\b" -> "a\b".
std::wstring AfterFirstComponent(const std::wstring& path);

// path below base: the components left once base's are used up ("D:\a\b\c"
// under "D:\a" -> "b\c"); "" for an unrelated base or equal paths.
// Components compare with SamePath.
std::wstring RelativeToBase(const std::wstring& path, const std::wstring& base);

// PathIsPrefixW of both absolute forms.
[[nodiscard]] bool IsPathUnder(const std::wstring& prefix, const std::wstring& path);

// PathIsRelativeW.
[[nodiscard]] bool IsRelativePath(const std::wstring& path);

}  // namespace Quellon::ZULDesktopSDK
