// Reading and writing whole files or byte ranges, with an optional handle
// cache (the caller's variable) for sequential calls, and a safe write that
// goes through a temporary file beside the target.
#pragma once

#include "storage/file_handle.h"  // OpenFileHandle and the handle reads and writes these build on

#include <cstdint>
#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK {

// count bytes from offset (count < 0: the rest of the file; offset < 0: from
// the handle's current position). With handleCache the handle is taken from
// and kept in the caller's variable, which is cleared when the call reads
// nothing or has count < 0 and offset < 0. Empty when nothing could be read.
// Counts of 4 GiB and more are read in chunks.
[[nodiscard]] std::vector<std::uint8_t> ReadFileBytes(const std::wstring& path, std::int64_t offset, std::int64_t count,
                                                      UniqueFile* handleCache);

// The file's text as UTF-8, up to maxBytes (-1: whole file): a UTF-8 mark is
// dropped, UTF-16 text (either mark) is converted, and anything else is
// returned as it is. Text ends at its first NUL. "" for an empty or missing file.
[[nodiscard]] std::string ReadTextFile(const std::wstring& path, std::int64_t maxBytes);

// ReadTextFile of a file of at most maxBytes bytes (maxBytes >= 0). A longer
// file gives "" with tooLarge set, and no more than maxBytes + 1 of its bytes
// are read, so that its size costs nothing.
[[nodiscard]] std::string ReadBoundedTextFile(const std::wstring& path, std::int64_t maxBytes, bool& tooLarge);

// Writes count bytes of data at offset (offset < 0: at the end) of path, or of
// path + tempSuffix (an empty suffix means ".saving"), which then replaces the
// file path in one step. count 0 writes nothing (an empty file); count < 0
// only finishes a cached write. With handleCache and count >= 0 the handle
// stays open in it; the file is closed, given the default access and moved
// into place only when the call closes. The temporary is always made as a new
// file, never through a link at its name (CreateTempFile: a leftover of its
// name that no writer holds is removed first), and is this write's own until
// then: a second writer of the same temporary fails and leaves it alone.
// Before it replaces path it is flushed to the disk, so that path holds
// the old content or the whole new one even after a power cut; a failed write
// leaves path untouched and deletes the temporary.
[[nodiscard]] bool WriteFileBytes(const std::wstring& path, const void* data, std::int64_t count, std::int64_t offset,
                                  const wchar_t* tempSuffix, UniqueFile* handleCache);

}  // namespace Quellon::ZULDesktopSDK
