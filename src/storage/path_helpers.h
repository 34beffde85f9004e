// Path helpers over Windows paths held as UTF-16 strings (no long-path prefix).
// Every path the client compares or stores goes through NormalizePath, and
// paths are built one component at a time with PathJoin. None of these throws
// except on allocation failure; failures show as empty or unchanged results.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Quellon::ZULDesktopSDK {

// What the network-name step (ToUniversalName) learnt about drive letters
// during one operation that normalises many paths, such as matching every
// entry of "slp.json": a letter that answered "no network connection" is not
// asked again for the next path on it. A letter's answer is the same for
// every path on it, and one operation runs on one thread, so the answers are
// those each call would have got. Not thread safe; lives for one operation.
class NetworkDriveAnswers {
public:
    // True when letter (A to Z, either case) answered "no network connection"
    // before in this operation.
    [[nodiscard]] bool IsKnownLocal(wchar_t letter) const;
    void MarkLocal(wchar_t letter);

private:
    std::array<bool, 26> local_{};
};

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

// A relative path joined to the current folder, then NormalizePath. answers
// (may be null) is the operation's memory of drive letters, as for
// ToUniversalName.
std::wstring MakeAbsolute(const std::wstring& path);
std::wstring MakeAbsolute(const std::wstring& path, NetworkDriveAnswers* answers);

// Canonical form (PathCanonicalizeW) without trailing separators, with a
// mapped network drive replaced by its UNC path. Empty stays empty; a path the
// platform cannot canonicalise keeps its text. A path with a name that begins
// with ".." has only its "." and ".." components resolved (ResolveDotComponents).
// answers as for ToUniversalName.
std::wstring NormalizePath(const std::wstring& path);
std::wstring NormalizePath(const std::wstring& path, NetworkDriveAnswers* answers);

// Replaces a mapped drive letter at the start of path, in place, by the
// network path behind it. True when it did; false leaves path unchanged.
// The network-name step (WNetGetUniversalNameW, a call to a system service
// that costs up to a millisecond) is skipped where its answer is known to be
// "no network connection": for the drives this process runs its own images
// from (IsLocalImageDrive), and, with answers, for a letter that gave that
// answer earlier in the same operation.
[[nodiscard]] bool ToUniversalName(std::wstring& path);
[[nodiscard]] bool ToUniversalName(std::wstring& path, NetworkDriveAnswers* answers);

// True for a drive letter (either case) that holds a local volume this
// process runs an image from: the system folder's (the system's own DLLs),
// the host executable's or this module's drive, each found to be a local
// drive (not a network drive, and present) when first asked. Asked once per
// process: see the reasoning in path_helpers_win32.cpp. Thread safety: any
// thread; the first call decides for all.
[[nodiscard]] bool IsLocalImageDrive(wchar_t letter);

// Both absolute forms compared ordinally, ignoring case, as file systems
// compare names (CompareStringOrdinal): 0 means the same path, otherwise the
// sign orders them. Two equal texts are the same path without being
// normalised.
int SamePath(const std::wstring& a, const std::wstring& b);
// Whether a and b name the same path: SamePath answers 0.
[[nodiscard]] bool IsSamePath(const std::wstring& a, const std::wstring& b);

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

// The units CurrentFolder reads at most, terminator included.
inline constexpr std::uint32_t kCurrentFolderUnits = 1040;

// The process's current folder (1040 units at most; "" when it does not fit).
[[nodiscard]] std::wstring CurrentFolder();
// The same read into buffer, without a heap block: for a check made on every
// call. Valid while buffer is and holds it.
[[nodiscard]] std::wstring_view CurrentFolder(std::array<wchar_t, kCurrentFolderUnits>& buffer);

// GetTempPathW (260 units at most; "" when it does not fit), trailing '\' kept.
[[nodiscard]] std::wstring TempFolder();

}  // namespace Quellon::ZULDesktopSDK
