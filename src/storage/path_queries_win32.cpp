#include "base/windows_first.h"

#include "storage/path_queries.h"

#include "storage/access_rights.h"

#include <shlobj.h>
#include <shlwapi.h>

namespace Quellon::ZULDesktopSDK {

namespace {

constexpr DWORD kLinkFolderBits = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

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
