// Copying, moving and deleting files and whole folder trees, and the write
// probe: the top of the file utilities, built on the walk and the file I/O.
// Every path these create, copy, move or retry on gets the default access
// (ApplyDefaultAccess). Results only, no exceptions except std::regex_error
// for an invalid pattern given to DeletePath.
#pragma once

#include "storage/path_queries.h"  // PathExists, IsFolder, IsLinkFolder, EnsureDirectory

#include <cstdint>
#include <string>

namespace Quellon::ZULDesktopSDK {

// Copies one file over dst (an existing dst is overwritten), creating dst's
// folder first. True when src and dst are the same path.
[[nodiscard]] bool CopyOneFile(const std::wstring& src, const std::wstring& dst);

// A null suffix: CopyOneFile. Otherwise copies src's content, and its last
// write time, into dst + suffix (an empty suffix means ".saving"), flushes it
// to the disk and puts it in the place of the file dst in one step, so that a
// reader of dst sees the old file or the new one, whole, also after a power
// cut. The temporary is made as a new file, never through a link at its name
// (CreateTempFile: a leftover of its name that no writer holds is removed
// first), and is this copy's own while it is written: a second copy or write
// of the same temporary fails and leaves it alone. True when src and dst
// are the same path. On failure the temporary is deleted and dst keeps what it
// held; a folder dst is never replaced.
[[nodiscard]] bool CopyThroughTemp(const std::wstring& src, const std::wstring& dst, const wchar_t* suffix);

// Copies a file, or a folder with its whole content, to dst (or, intoFolder,
// to dst\<name of src>). For a folder the result says whether the target
// folder exists; failures inside the tree do not change it, and what was
// copied stays. A folder copied onto itself (by name, or by file identity) is
// true with nothing copied; its copy into its own subtree (by name, or by file
// identity for the folders that exist) is refused: false, nothing copied.
[[nodiscard]] bool CopyPath(const std::wstring& src, const std::wstring& dst, bool intoFolder);

// Moves src to dst, creating dst's folder. With replace an existing dst is
// replaced: a file over a file in one MoveFileExW step, so a failed move
// keeps the old dst; a folder tree on either side is deleted first. True
// without touching anything when src and dst are one path, by name or by file
// identity. False, with nothing touched, when src does not exist or dst is a
// folder that holds src.
[[nodiscard]] bool MovePath(const std::wstring& src, const std::wstring& dst, bool replace);

// Deletes a file, a link folder (never its target) or a folder; with
// recursive also the folder's content. The patterns (null: no filter) select
// which files and links go; a folder goes when it is left empty. Returns the
// number of items removed, the folder itself included.
[[nodiscard]] std::uint32_t DeletePath(const std::wstring& path, bool recursive, const wchar_t* includePattern,
                                       const wchar_t* excludePattern);

// RemoveDirectoryW, retried once after access denied with normal attributes
// and the default access.
[[nodiscard]] bool RemoveFolder(const std::wstring& path);

// RemoveDirectoryW alone.
[[nodiscard]] bool RemoveFolderOnly(const std::wstring& path);

// DeleteFileW, retried once after any failure with normal attributes and the
// default access (so read-only files go too).
[[nodiscard]] bool DeleteOneFile(const std::wstring& path);

// A folder: deletes it with all its content; true when the folder itself is
// gone. Anything else: nothing is removed, false.
[[nodiscard]] bool DeleteTree(const std::wstring& path);

// Whether a file can be written in path (a folder) or beside it (a file); for
// a path that does not exist the nearest existing ancestor is probed. The
// probe file's name carries the process and thread ids; it is made as a
// temporary is (CreateTempFile: always a new file, never through a link) and
// deleted again whether or not the write succeeded.
[[nodiscard]] bool CanWrite(const std::wstring& path);

}  // namespace Quellon::ZULDesktopSDK
