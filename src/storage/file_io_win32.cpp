#include "base/windows_first.h"

#include "storage/file_io.h"

#include "storage/access_rights.h"
#include "storage/internal/file_replace.h"
#include "storage/path_helpers.h"
#include "storage/path_queries.h"
#include "storage/internal/text_decoding.h"

namespace Quellon::ZULDesktopSDK {

namespace {

[[nodiscard]] bool Seek(HANDLE handle, std::int64_t distance, DWORD method) {
    LARGE_INTEGER move;
    move.QuadPart = distance;
    return SetFilePointerEx(handle, move, nullptr, method) != FALSE;
}

[[nodiscard]] std::int64_t HandleSize(HANDLE handle) {
    LARGE_INTEGER size{};
    return GetFileSizeEx(handle, &size) ? size.QuadPart : 0;
}

// A safe write must know whether the close itself succeeded, which the
// wrapper's reset does not tell.
[[nodiscard]] bool CloseReportingResult(UniqueFile& file) {
    if (!file) {
        return false;
    }
    return CloseHandle(file.release()) != FALSE;
}

}  // namespace

std::vector<std::uint8_t> ReadFileBytes(const std::wstring& path, std::int64_t offset, std::int64_t count,
                                        UniqueFile* handleCache) {
    std::vector<std::uint8_t> bytes;
    const bool restOfFile = count < 0 && offset >= 0 && !IsFolder(path);
    const bool closeAfter = handleCache == nullptr || (count < 0 && offset < 0);

    UniqueFile local;
    UniqueFile& file = handleCache != nullptr ? *handleCache : local;
    if (!file) {
        file = OpenFileHandle(path, "rb");
        if (!file) {
            return bytes;
        }
    }
    if (restOfFile) {
        count = HandleSize(file.get()) - offset;
    }
    if (offset >= 0) {
        static_cast<void>(Seek(file.get(), offset, FILE_BEGIN));  // cannot fail at offset >= 0 on an open file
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

std::string ReadBoundedTextFile(const std::wstring& path, std::int64_t maxBytes, bool& tooLarge) {
    std::vector<std::uint8_t> bytes = ReadFileBytes(path, 0, maxBytes + 1, nullptr);
    tooLarge = static_cast<std::int64_t>(bytes.size()) > maxBytes;
    return tooLarge ? std::string() : DecodeTextFileBytes(std::move(bytes));
}

bool WriteFileBytes(const std::wstring& path, const void* data, std::int64_t count, std::int64_t offset,
                    const wchar_t* tempSuffix, UniqueFile* handleCache) {
    const bool throughTemp = tempSuffix != nullptr;
    const std::wstring writePath = throughTemp ? TempFilePath(path, tempSuffix) : path;
    const bool closeAfter = !(handleCache != nullptr && count >= 0);

    UniqueFile local;
    UniqueFile& file = handleCache != nullptr ? *handleCache : local;
    if (!file) {
        static_cast<void>(EnsureDirectory(ParentFolder(path)));  // the open below reports it
        file = throughTemp ? CreateTempFile(writePath) : OpenFileHandle(writePath, "wb");
        if (file) {
            // Neither can fail on a file just opened: the end, or an offset >= 0.
            if (offset < 0) {
                static_cast<void>(Seek(file.get(), 0, FILE_END));
            } else {
                static_cast<void>(Seek(file.get(), offset, FILE_BEGIN));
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
        return wrote;  // a temporary stays open in the cache until the call that finishes it
    }
    if (throughTemp) {
        // A finishing call (count < 0) has no write step of its own to fail.
        if (count >= 0 && !wrote) {
            DiscardTempFile(file, writePath);
            return false;
        }
        return CommitTempFile(file, writePath, path);
    }
    const bool closed = CloseReportingResult(file);
    static_cast<void>(ApplyDefaultAccess(writePath));  // best effort: the initial default changes nothing
    return count < 0 ? closed : wrote;
}

}  // namespace Quellon::ZULDesktopSDK
