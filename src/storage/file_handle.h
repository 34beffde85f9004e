// Opening a file handle and moving bytes through one: the bottom of the file
// utilities, beside the existence queries.
#pragma once

#include "base/unique_handle.h"

#include <cstdint>
#include <string>

namespace Quellon::ZULDesktopSDK {

// True for null and for INVALID_HANDLE_VALUE, the two values by which a
// caller's raw handle may mean none.
[[nodiscard]] bool IsNoHandle(HANDLE handle);

// mode (8-bit, null = "") containing 'w' in any case: write access, sharing
// read and delete, an existing file truncated. Otherwise read access, sharing
// read, write and delete, the file must exist. Empty wrapper on failure.
[[nodiscard]] UniqueFile OpenFileHandle(const std::wstring& path, const char* mode);

// Reads up to count bytes into buffer (the caller's, at least count bytes);
// returns how many were read, 0 for a null handle or buffer, a count that is
// not positive, or a failed read. Counts of 4 GiB and more go in chunks.
[[nodiscard]] std::int64_t ReadHandleBytes(HANDLE handle, void* buffer, std::int64_t count);

// Writes count bytes of data (the caller's); returns how many were written,
// 0 for a null handle or data, a negative count, or a failed write.
[[nodiscard]] std::int64_t WriteHandleBytes(HANDLE handle, const void* data, std::int64_t count);

namespace detail {
// The chunked loops behind ReadHandleBytes and WriteHandleBytes, with the
// largest count one platform call gets; tests use small chunks.
[[nodiscard]] std::int64_t ReadHandleChunks(HANDLE handle, void* buffer, std::int64_t count,
                                           std::uint32_t maxChunk);
[[nodiscard]] std::int64_t WriteHandleChunks(HANDLE handle, const void* data, std::int64_t count,
                                            std::uint32_t maxChunk);
}  // namespace detail

}  // namespace Quellon::ZULDesktopSDK
