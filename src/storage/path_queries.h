// Whether a path exists and what it is, and making sure a folder is there:
// the bottom of the file utilities, which every other layer may call.
#pragma once

#include <string>

namespace Quellon::ZULDesktopSDK {

// PathFileExistsW.
[[nodiscard]] bool PathExists(const std::wstring& path);

// The attributes are valid and have the folder bit.
[[nodiscard]] bool IsFolder(const std::wstring& path);

// The attributes are valid and have both the folder and the reparse-point bit.
[[nodiscard]] bool IsLinkFolder(const std::wstring& path);

// Whether a and b both exist and are one file or folder under two names
// (another drive letter, a mapped or a link path): the same volume serial
// number and file index. False when either cannot be opened.
[[nodiscard]] bool IsSameFile(const std::wstring& a, const std::wstring& b);

// An existing path: whether it is a folder. Otherwise creates it with all
// missing parents (SHCreateDirectoryExW) and gives it the default access;
// true on success.
[[nodiscard]] bool EnsureDirectory(const std::wstring& path);

}  // namespace Quellon::ZULDesktopSDK
