// How paths relate: the part after the first component, a path relative to a
// base, and prefix and relativity tests.
#pragma once

#include "storage/path_helpers.h"

#include <string>

namespace Quellon::ZULDesktopSDK {

// NormalizePath(path) without its leading '\' units, first component and the
// '\' units after it: "D:\a\b" -> "a\b".
std::wstring AfterFirstComponent(const std::wstring& path);

// path below base: the components left once base's are used up ("D:\a\b\c"
// under "D:\a" -> "b\c"); "" for an unrelated base or equal paths.
// Components compare with IsSamePath.
std::wstring RelativeToBase(const std::wstring& path, const std::wstring& base);

// PathIsPrefixW of both absolute forms.
[[nodiscard]] bool IsPathUnder(const std::wstring& prefix, const std::wstring& path);

// IsPathUnder of one path for many prefixes, as when every entry of
// "slp.json" is tried: the path's absolute form is made once, and a drive
// letter that is no network drive is asked about once for all the prefixes
// on it (NetworkDriveAnswers). Not thread safe; meant for one walk.
class PathPrefixTest {
public:
    explicit PathPrefixTest(const std::wstring& path);
    // IsPathUnder(prefix, path).
    [[nodiscard]] bool IsUnder(const std::wstring& prefix);

private:
    NetworkDriveAnswers answers_;
    std::wstring absolutePath_;
};

// PathIsRelativeW.
[[nodiscard]] bool IsRelativePath(const std::wstring& path);

// Whether path names a place without the current folder or the current
// drive: "C:\x", or a network or device path ("\\srv\share", "\\?\C:\x").
// PathIsRelativeW calls "\x" and "C:x" absolute, though each depends on
// what is current; a loader given either would look elsewhere than a test of
// the same text.
[[nodiscard]] bool IsFullPath(const std::wstring& path);

// Whether path leads to another machine or to a device name rather than a
// local drive: a network or device form (two leading separators, "\??\"),
// or a drive letter that is a network drive. Asking about such a path at all
// can make Windows log the process's account on to the server.
[[nodiscard]] bool IsNetworkPath(const std::wstring& path);

}  // namespace Quellon::ZULDesktopSDK
