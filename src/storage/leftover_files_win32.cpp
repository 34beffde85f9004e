#include "base/windows_first.h"

#include "storage/internal/leftover_files.h"

#include "base/unique_handle.h"
#include "storage/path_helpers.h"

#include <shlwapi.h>

namespace Quellon::ZULDesktopSDK {

namespace {

// The handle's path with every link resolved, in the kernel's form
// ("\Device\HarddiskVolume1\..."), which also names volumes without a drive
// letter; "" when it cannot be read.
[[nodiscard]] std::wstring FinalPath(HANDLE handle) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD units = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                      FILE_NAME_NORMALIZED | VOLUME_NAME_NT);
        if (units == 0) {
            return std::wstring();
        }
        if (units < buffer.size()) {
            buffer.resize(units);
            return buffer;
        }
        buffer.assign(units, L'\0');  // too small: units is the size it needs, the terminator included
    }
    return std::wstring();
}

}  // namespace

bool IsNamedFileItself(HANDLE file, const std::wstring& path) {
    const std::wstring name = PathFindFileNameW(path.c_str());
    const std::wstring folderPath = ParentFolder(path);
    if (name.empty() || folderPath.empty()) {
        return false;
    }
    const UniqueFile folder(CreateFileW(folderPath.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder) {
        return false;
    }
    std::wstring expected = FinalPath(folder.get());
    const std::wstring actual = FinalPath(file);
    if (expected.empty() || actual.empty()) {
        return false;
    }
    if (expected.back() != L'\\') {
        expected += L'\\';
    }
    expected += name;
    return CompareStringOrdinal(expected.data(), static_cast<int>(expected.size()), actual.data(),
                                static_cast<int>(actual.size()), TRUE) == CSTR_EQUAL;
}

bool MarkForDeletion(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition)) {
        return true;
    }
    // A read-only file refuses deletion until the attribute goes; zero times leave the times as they are.
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) ||
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) == 0) {
        return false;
    }
    basic.CreationTime.QuadPart = 0;
    basic.LastAccessTime.QuadPart = 0;
    basic.LastWriteTime.QuadPart = 0;
    basic.ChangeTime.QuadPart = 0;
    basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (basic.FileAttributes == 0) {
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    }
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) &&
           SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

bool RemoveLeftoverFile(const std::wstring& path) {
    // Without write sharing the open fails while a writer holds the file.
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself; without backup
    // semantics a folder does not open at all.
    const UniqueFile file(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    // Wine opens a file link's target despite the flag and would delete that.
    return file && IsNamedFileItself(file.get(), path) && MarkForDeletion(file.get());
}

}  // namespace Quellon::ZULDesktopSDK
