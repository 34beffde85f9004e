#include "base/windows_first.h"

#include "libraries/internal/library_modules.h"

#include "storage/path_relations.h"

namespace Quellon::ZULDesktopSDK {

UniqueModule LoadModuleFile(const std::wstring& path) {
    if (path.empty()) {
        return UniqueModule();
    }
    if (!IsFullPath(path)) {
        // The loader would search for it elsewhere than the path names.
        SetLastError(ERROR_INVALID_PARAMETER);
        return UniqueModule();
    }
    // Without these flags the library's own imports would come from the
    // host's folder, the current folder and PATH, and not from its own folder.
    return UniqueModule(
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
}

UniqueFile HoldModuleFile(const std::wstring& path) {
    return UniqueFile(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool ReleaseModule(UniqueModule& module) {
    if (!module) {
        return false;
    }
    return FreeLibrary(module.release()) != FALSE;
}

bool SetDllSearchFolder(const std::wstring& folder) { return SetDllDirectoryW(folder.c_str()) != FALSE; }

}  // namespace Quellon::ZULDesktopSDK
