#include "base/windows_first.h"

#include "plugin_file_check.h"

#include "storage/file_io.h"
#include "storage/path_queries.h"

namespace Quellon::ZULDesktopSDK::Doctor {

PluginFileCheck CheckPluginFile(const std::wstring& path) {
    PluginFileCheck check;
    if (!PathExists(path)) {
        check.kind = PluginFileKind::Missing;
        return check;
    }
    if (IsFolder(path)) {
        check.kind = PluginFileKind::Folder;
        return check;
    }
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path, 0, -1, nullptr);
    if (bytes.empty()) {
        check.kind = PluginFileKind::Unreadable;
        check.problem = "it cannot be read or is empty";
        return check;
    }
    return CheckPluginBytes(bytes.data(), bytes.size());
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
