#include "base/windows_first.h"

#include "storage/internal/file_replace.h"

#include "storage/access_rights.h"
#include "storage/internal/leftover_files.h"

namespace Quellon::ZULDesktopSDK {

namespace {

// The sharing of OpenFileHandle's write mode. CREATE_NEW never opens an
// existing file, and FILE_FLAG_OPEN_REPARSE_POINT keeps it from creating the
// file where a dangling link at path points.
[[nodiscard]] UniqueFile CreateNewFile(const std::wstring& path) {
    return UniqueFile(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

}  // namespace

// A read-only destination, which deleting it first would have cleared, is the
// one failure worth a second try.
bool ReplaceFileInOneStep(const std::wstring& src, const std::wstring& dst) {
    constexpr DWORD kFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED;
    bool moved = MoveFileExW(src.c_str(), dst.c_str(), kFlags) != FALSE;
    if (!moved) {
        const DWORD attributes = GetFileAttributesW(dst.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            static_cast<void>(SetFileAttributesW(dst.c_str(), FILE_ATTRIBUTE_NORMAL));  // the retry reports it
            static_cast<void>(ApplyDefaultAccess(dst));  // best effort: the initial default changes nothing
            moved = MoveFileExW(src.c_str(), dst.c_str(), kFlags) != FALSE;
        }
    }
    if (moved) {
        static_cast<void>(ApplyDefaultAccess(dst));  // best effort: the initial default changes nothing
    }
    return moved;
}

std::wstring TempFilePath(const std::wstring& target, const wchar_t* suffix) {
    return target + (*suffix != L'\0' ? suffix : kDefaultTempSuffix);
}

UniqueFile CreateTempFile(const std::wstring& path) {
    UniqueFile file = CreateNewFile(path);
    if (file || (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)) {
        return file;
    }
    if (!RemoveLeftoverFile(path)) {
        return file;  // the last error says why: a writer holds it (a sharing violation), or it is no file of its own
    }
    return CreateNewFile(path);
}

bool CommitTempFile(UniqueFile& file, const std::wstring& path, const std::wstring& target) {
    if (!file) {
        return false;
    }
    // The replace can reach the disk before the data: without the flush, a
    // power cut could leave target empty or holding garbage of the new length.
    if (!FlushFileBuffers(file.get())) {
        DiscardTempFile(file, path);
        return false;
    }
    static_cast<void>(ApplyDefaultAccess(path));  // best effort: the initial default changes nothing
    // Replaced while still open: closed first, the temporary could be opened
    // and truncated by a second writer before the replace moved it.
    if (!ReplaceFileInOneStep(path, target)) {
        DiscardTempFile(file, path);
        return false;
    }
    return CloseHandle(file.release()) != FALSE;
}

void DiscardTempFile(UniqueFile& file, const std::wstring& path) {
    if (!file) {
        return;
    }
    // Best effort: a temporary that cannot be deleted stays beside its target, as it always could.
    static_cast<void>(DeleteFileW(path.c_str()));  // goes when the handle closes
    file.reset();
}

}  // namespace Quellon::ZULDesktopSDK
