// Small wrappers around the Windows module functions that the library search
// and the client's API use. Each accepts a null handle or an empty path, so
// that callers need no check of their own before them.
#pragma once

#include "base/unique_handle.h"

#include <string>

namespace Quellon::ZULDesktopSDK {

// LoadLibraryExW on path, whose own imports come from path's folder and the
// system's (LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS),
// never from the host's folder, the current folder or PATH. The caller owns
// the result; empty for an empty path, for one that is not a full path
// (IsFullPath; ERROR_INVALID_PARAMETER), or when loading fails (GetLastError
// tells why).
[[nodiscard]] UniqueModule LoadModuleFile(const std::wstring& path);

// path opened for reading, sharing reading alone: while the handle lives
// nobody can write, replace, rename or delete the file, and the loader can
// still map it. Held from before a copy's signature is checked until it is
// loaded, so that the copy loaded is the copy checked. Empty when the file
// is missing or someone holds it open for writing or deleting.
[[nodiscard]] UniqueFile HoldModuleFile(const std::wstring& path);

// GetProcAddress is wrapped, typed by the entry point, by LookUpEntryPoint
// (entry_point_lookup.h).

// FreeLibrary on the module the wrapper owns, which is empty afterwards.
// False for an empty wrapper or when Windows refuses.
[[nodiscard]] bool ReleaseModule(UniqueModule& module);

// SetDllDirectoryW(folder). An empty folder removes the current folder from
// the DLL search order, as Windows defines for the empty text. False when
// Windows refuses. Changes process-wide state: only the client's API calls it.
[[nodiscard]] bool SetDllSearchFolder(const std::wstring& folder);

}  // namespace Quellon::ZULDesktopSDK
