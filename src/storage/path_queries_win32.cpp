#include "base/windows_first.h"

#include "storage/path_queries.h"

#include "base/unique_handle.h"
#include "storage/access_rights.h"

#include <shlobj.h>
#include <shlwapi.h>

namespace Quellon::ZULDesktopSDK {

namespace {

constexpr DWORD kLinkFolderBits = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

// Backup semantics, so that a folder opens too; no access beyond the
// attributes, and every sharing mode, so that no open file gets in the way.
[[nodiscard]] bool ReadIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& information) {
    const UniqueFile file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file && GetFileInformationByHandle(file.get(), &information) != FALSE;
}

}  // namespace

bool PathExists(const std::wstring& path) { return PathFileExistsW(path.c_str()) != FALSE; }

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsLinkFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kLinkFolderBits) == kLinkFolderBits;
}

bool IsSameFile(const std::wstring& a, const std::wstring& b) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return ReadIdentity(a, first) && ReadIdentity(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

bool EnsureDirectory(const std::wstring& path) {
    if (PathExists(path)) {
        return IsFolder(path);
    }
    if (SHCreateDirectoryExW(nullptr, path.c_str(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    static_cast<void>(ApplyDefaultAccess(path));  // best effort: the initial default changes nothing
    return true;
}

}  // namespace Quellon::ZULDesktopSDK
