// Whether a file may be written in a folder, asked without writing anything:
// the check that a tool uses where the plug-in's own CanWrite (file_system.h)
// would create and delete a probe file. Both look at the same folder.
#pragma once

#include <string>

namespace Quellon::ZULDesktopSDK {

// The folder a write probe for path looks at: path itself when it is a
// folder, the folder of an existing file, and for a path that does not exist
// the nearest existing ancestor. "" for an empty path or when no ancestor
// exists (a drive that is not there).
[[nodiscard]] std::wstring WriteProbeFolder(const std::wstring& path);

// Whether this process may create a file in WriteProbeFolder(path): the folder
// is opened for adding a file and closed again. False when there is no probe
// folder. Creates, writes and deletes nothing, so it cannot see what only a
// real write meets (a full disk, a quota, a filter that refuses new files),
// and an enabled backup or restore privilege lets the open pass.
[[nodiscard]] bool HasWriteAccess(const std::wstring& path);

}  // namespace Quellon::ZULDesktopSDK
