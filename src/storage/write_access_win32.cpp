#include "base/windows_first.h"

#include "storage/write_access.h"

#include "base/unique_handle.h"
#include "storage/path_helpers.h"
#include "storage/path_queries.h"

namespace Quellon::ZULDesktopSDK {

std::wstring WriteProbeFolder(const std::wstring& path) {
    std::wstring current = path;
    while (!current.empty() && !PathExists(current)) {
        const std::wstring parent = ParentFolder(current);
        if (parent == current) {
            return std::wstring();  // a root that does not exist
        }
        current = parent;
    }
    if (current.empty() || IsFolder(current)) {
        return current;
    }
    return ParentFolder(current);
}

bool HasWriteAccess(const std::wstring& path) {
    const std::wstring folder = WriteProbeFolder(path);
    if (folder.empty()) {
        return false;
    }
    // A folder opens only with backup semantics; FILE_ADD_FILE is the right a
    // new file in it needs. Every sharing mode, so that no open handle counts.
    const UniqueFile handle(CreateFileW(folder.c_str(), FILE_ADD_FILE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return static_cast<bool>(handle);
}

}  // namespace Quellon::ZULDesktopSDK
