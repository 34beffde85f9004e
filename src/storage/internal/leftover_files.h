// Removing a file that a writer left behind (a crash, a kill) in a folder
// where another account may have put a link or another file in its place:
// the name's own file goes, a link as a link, never the file a link points to,
// never a folder and never a file that a writer still holds open. Any thread;
// nothing is kept between calls.
#pragma once

#include "base/windows_first.h"

#include <string>

namespace Quellon::ZULDesktopSDK {

// Whether file, an open handle, is the file that the name path itself holds
// in its folder, and not one that path leads to through a link: the handle's
// final path is the final path of path's folder joined with path's name
// (letter case aside). False when either cannot be told.
[[nodiscard]] bool IsNamedFileItself(HANDLE file, const std::wstring& path);

// Marks file (open with DELETE access, and FILE_WRITE_ATTRIBUTES for a
// read-only file) for deletion through its handle, a read-only one too; the
// name goes when the last handle to it closes. False when that is refused.
[[nodiscard]] bool MarkForDeletion(HANDLE file);

// Removes the file that the name path holds, when no writer holds it open
// (the open for deletion shares no writing): a link itself (opened as a
// reparse point, never followed), a hard link's name (the other names keep the
// content). A folder, a file held open for writing, and a name the platform
// opens through a link anyway are left alone. True when it was removed.
[[nodiscard]] bool RemoveLeftoverFile(const std::wstring& path);

}  // namespace Quellon::ZULDesktopSDK
