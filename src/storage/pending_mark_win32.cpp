#include "base/windows_first.h"

#include "storage/internal/pending_mark.h"

#include "storage/internal/leftover_files.h"

namespace Quellon::ZULDesktopSDK {

namespace {

// No sharing at all: while one holds the mark, neither another taker nor a
// remover gets in. FILE_FLAG_OPEN_REPARSE_POINT opens or refuses a link at
// path itself, never what it points to.
[[nodiscard]] UniqueFile OpenMark(const std::wstring& path, DWORD disposition) {
    return UniqueFile(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                  disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// A mark that vanished between the two opens, or one being deleted, is gone
// in a moment; a few tries, so that a mark that cannot be opened at all
// (Wine's dangling link) costs no more.
constexpr int kShortRetries = 10;

}  // namespace

PendingMark PendingMark::Take(const std::wstring& path, DWORD waitMs) {
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    for (int shortRetries = 0;;) {
        PendingMark mark;
        mark.file_ = OpenMark(path, CREATE_NEW);
        if (mark.file_) {
            return mark;
        }
        DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            mark.file_ = OpenMark(path, OPEN_EXISTING);
            if (mark.file_) {
                // Wine opens a file link's target despite the flag: that file is not ours to hold or delete.
                if (!IsNamedFileItself(mark.file_.get(), path)) {
                    return PendingMark();
                }
                mark.wasLeft_ = true;
                return mark;
            }
            error = GetLastError();
        }
        const bool held = error == ERROR_SHARING_VIOLATION;
        const bool passing = error == ERROR_FILE_NOT_FOUND || error == ERROR_ACCESS_DENIED;
        if ((!held && !(passing && ++shortRetries <= kShortRetries)) || GetTickCount64() >= deadline) {
            return PendingMark();
        }
        Sleep(1);
    }
}

bool PendingMark::Clear() {
    if (!file_) {
        return false;
    }
    const bool cleared = MarkForDeletion(file_.get());
    file_.reset();
    return cleared;
}

bool IsMarked(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace Quellon::ZULDesktopSDK
