#include "base/windows_first.h"

#include "storage/file_handle.h"

#include <algorithm>
#include <cctype>

namespace Quellon::ZULDesktopSDK {

namespace {

// The largest count one ReadFile or WriteFile call gets (their counts are 32 bits wide).
constexpr std::uint32_t kMaxChunk = 1u << 30;

bool ModeWrites(const char* mode) {
    for (const char* c = mode != nullptr ? mode : ""; *c != '\0'; ++c) {
        if (std::tolower(static_cast<unsigned char>(*c)) == 'w') {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsNoHandle(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }

UniqueFile OpenFileHandle(const std::wstring& path, const char* mode) {
    if (ModeWrites(mode)) {
        return UniqueFile(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    return UniqueFile(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

namespace detail {

std::int64_t ReadHandleChunks(HANDLE handle, void* buffer, std::int64_t count, std::uint32_t maxChunk) {
    if (IsNoHandle(handle) || buffer == nullptr || count <= 0 || maxChunk == 0) {
        return 0;
    }
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::int64_t total = 0;
    while (total < count) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::int64_t>(count - total, maxChunk));
        DWORD read = 0;
        if (!ReadFile(handle, bytes + total, chunk, &read, nullptr) || read == 0) {
            break;  // a failure or the end of the file; what was read so far stands
        }
        total += read;
    }
    return total;
}

std::int64_t WriteHandleChunks(HANDLE handle, const void* data, std::int64_t count, std::uint32_t maxChunk) {
    if (IsNoHandle(handle) || data == nullptr || count < 0 || maxChunk == 0) {
        return 0;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::int64_t total = 0;
    while (total < count) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::int64_t>(count - total, maxChunk));
        DWORD written = 0;
        if (!WriteFile(handle, bytes + total, chunk, &written, nullptr) || written == 0) {
            break;
        }
        total += written;
    }
    return total;
}

}  // namespace detail

std::int64_t ReadHandleBytes(HANDLE handle, void* buffer, std::int64_t count) {
    return detail::ReadHandleChunks(handle, buffer, count, kMaxChunk);
}

std::int64_t WriteHandleBytes(HANDLE handle, const void* data, std::int64_t count) {
    return detail::WriteHandleChunks(handle, data, count, kMaxChunk);
}

}  // namespace Quellon::ZULDesktopSDK
