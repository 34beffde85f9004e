#include "base/windows_first.h"

#include "storage/file_io.h"

#include "storage/access_rights.h"
#include "storage/directory_walker.h"
#include "storage/file_system.h"
#include "storage/path_helpers.h"
#include "storage/text_decoding.h"

#include <algorithm>
#include <cctype>

namespace Quellon::ZULDesktopSDK {

namespace {

// The largest count one ReadFile or WriteFile call gets (their counts are 32 bits wide).
constexpr std::uint32_t kMaxChunk = 1u << 30;

bool IsNoHandle(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }

bool ModeWrites(const char* mode) {
    for (const char* c = mode != nullptr ? mode : ""; *c != '\0'; ++c) {
        if (std::tolower(static_cast<unsigned char>(*c)) == 'w') {
            return true;
        }
    }
    return false;
}

bool Seek(HANDLE handle, std::int64_t distance, DWORD method) {
    LARGE_INTEGER move;
    move.QuadPart = distance;
    return SetFilePointerEx(handle, move, nullptr, method) != FALSE;
}

// A safe write must know whether the close itself succeeded, which the
// wrapper's reset does not tell.
bool CloseReportingResult(UniqueFile& file) {
    if (!file) {
        return false;
    }
    return CloseHandle(file.release()) != FALSE;
}

}  // namespace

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

std::vector<std::uint8_t> ReadFileBytes(const std::wstring& path, std::int64_t offset, std::int64_t count,
                                        UniqueFile* handleCache) {
    std::vector<std::uint8_t> bytes;
    if (count < 0 && offset >= 0 && !IsFolder(path)) {
        count = PathSize(path) - offset;
    }
    const bool closeAfter = handleCache == nullptr || (count < 0 && offset < 0);

    UniqueFile local;
    UniqueFile& file = handleCache != nullptr ? *handleCache : local;
    if (!file) {
        file = OpenFileHandle(path, "rb");
        if (!file) {
            return bytes;
        }
    }
    if (offset >= 0) {
        Seek(file.get(), offset, FILE_BEGIN);
    }
    if (count > 0) {
        bytes.resize(static_cast<std::size_t>(count));
        bytes.resize(static_cast<std::size_t>(ReadHandleBytes(file.get(), bytes.data(), count)));
    }
    if (closeAfter || bytes.empty()) {
        file.reset();
    }
    return bytes;
}

std::string ReadTextFile(const std::wstring& path, std::int64_t maxBytes) {
    return DecodeTextFileBytes(ReadFileBytes(path, 0, maxBytes, nullptr));
}

bool WriteFileBytes(const std::wstring& path, const void* data, std::int64_t count, std::int64_t offset,
                    const wchar_t* tempSuffix, UniqueFile* handleCache) {
    std::wstring writePath = path;
    if (tempSuffix != nullptr) {
        writePath += *tempSuffix != L'\0' ? tempSuffix : L".saving";
    }
    const bool closeAfter = !(handleCache != nullptr && count >= 0);

    UniqueFile local;
    UniqueFile& file = handleCache != nullptr ? *handleCache : local;
    if (!file) {
        EnsureDirectory(ParentFolder(path));
        file = OpenFileHandle(writePath, "wb");
        if (file) {
            if (offset < 0) {
                Seek(file.get(), 0, FILE_END);
            } else {
                Seek(file.get(), offset, FILE_BEGIN);
            }
        }
    }
    if (!file) {
        return false;
    }
    bool wrote = false;
    if (count >= 0) {
        wrote = count == 0 || (data != nullptr && WriteHandleBytes(file.get(), data, count) == count);
    }
    if (!closeAfter) {
        return wrote;
    }
    const bool closed = CloseReportingResult(file);
    ApplyDefaultAccess(writePath);
    bool result = count < 0 ? closed : wrote;
    if (result && tempSuffix != nullptr) {
        result = MovePath(writePath, path, true);
    }
    return result;
}

}  // namespace Quellon::ZULDesktopSDK
