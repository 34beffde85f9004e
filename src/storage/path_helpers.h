// Path helpers over Windows paths held as UTF-16 strings (no long-path prefix).
// Every path the client compares or stores goes through NormalizePath, and
// paths are built one component at a time with PathJoin. None of these throws
// except on allocation failure; failures show as empty or unchanged results.
#pragma once

#include <cstdint>
#include <string>

namespace Quellon::ZULDesktopSDK {

// base and more joined with one '\' (PathAppendW), without trailing '\' or '/'
// (the first two characters are never dropped: "D:\" + "" gives "D:"). A base
// that begins with '.' is joined as plain text so that ".\x" stays relative.
// A join too long for PathAppendW is made as plain text too, never emptied.
// Where either part holds a name that begins with ".." ("..cfg"), the join
// is plain text with its "." and ".." components resolved, so the name stays.
std::wstring PathJoin(const std::wstring& base, const std::wstring& more);

// PathRemoveFileSpecW on a copy: "D:\a\b.txt" -> "D:\a", a bare name -> "",
// a drive root stays as it is.
std::wstring ParentFolder(const std::wstring& path);

// The path without its extension, then "." + ext (one leading '.' of ext
// skipped) when ext is non-null and not empty.
std::wstring ReplaceExtension(const std::wstring& path, const wchar_t* ext);

// A relative path joined to the current folder, then NormalizePath.
std::wstring MakeAbsolute(const std::wstring& path);

// Canonical form (PathCanonicalizeW) without trailing separators, with a
// mapped network drive replaced by its UNC path. Empty stays empty; a path the
// platform cannot canonicalise keeps its text. A path with a name that begins
// with ".." has only its "." and ".." components resolved (ResolveDotComponents).
std::wstring NormalizePath(const std::wstring& path);

// Replaces a mapped drive letter at the start of path, in place, by the
// network path behind it. True when it did; false leaves path unchanged.
[[nodiscard]] bool ToUniversalName(std::wstring& path);

// Both absolute forms compared ordinally, ignoring case, as file systems
// compare names (CompareStringOrdinal): 0 means the same path, otherwise the
// sign orders them.
int SamePath(const std::wstring& a, const std::wstring& b);

// The normalised path up to the end of its first component, leading '\'
// included: "D:\a\b" -> "D:", "\\srv\share\x" -> "\\srv".
std::wstring FirstComponent(const std::wstring& path);

// ReplaceExtension(PathJoin(folder, base), ext), with a decimal counter added
// to base while that name exists. counter (may be null) is the caller's
// running count, incremented once per name that was taken.
std::wstring UniqueFilePath(const std::wstring& folder, const std::wstring& base, const wchar_t* ext,
                            std::uint32_t* counter);

// The extension with its dot as PathFindExtensionW finds it, or "".
std::wstring FileExtension(const std::wstring& path);

// The file-name part without its extension.
std::wstring FileTitle(const std::wstring& path);

// The path's extension and ext, each without one leading '.', compared as
// SamePath compares; 0 means equal, -1 for a null ext.
int CompareExtension(const std::wstring& path, const wchar_t* ext);

// The process's current folder (1040 units at most; "" when it does not fit).
[[nodiscard]] std::wstring CurrentFolder();

// GetTempPathW (260 units at most; "" when it does not fit), trailing '\' kept.
[[nodiscard]] std::wstring TempFolder();

}  // namespace Quellon::ZULDesktopSDK
