// Paths as the doctor takes and shows them: as the loader resolves a name and
// the plug-in then names the file (ModuleFilePath: NormalizePath of the
// loader's full path).
#pragma once

#include <string>

namespace Quellon::ZULDesktopSDK::Doctor {

// path as the loader resolves it (GetFullPathNameW: '/' becomes '\', "." and
// ".." go, a relative path is taken against this process's current folder),
// in the plug-in's normalised form. A path GetFullPathNameW refuses is only
// normalised.
[[nodiscard]] std::wstring AsLoaderNamesIt(const std::wstring& path);

// For the report: an absolute path as AsLoaderNamesIt gives it; a relative one
// only normalised, since the host's current folder is not known here.
[[nodiscard]] std::wstring AsThePluginNamesIt(const std::wstring& path);

}  // namespace Quellon::ZULDesktopSDK::Doctor
