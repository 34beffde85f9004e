#include "base/windows_first.h"

#include "libraries/internal/library_modules.h"

namespace Quellon::ZULDesktopSDK {

UniqueModule LoadModuleFile(const std::wstring& path) {
    if (path.empty()) {
        return UniqueModule();
    }
    return UniqueModule(LoadLibraryW(path.c_str()));
}

bool ReleaseModule(UniqueModule& module) {
    if (!module) {
        return false;
    }
    return FreeLibrary(module.release()) != FALSE;
}

bool SetDllSearchFolder(const std::wstring& folder) { return SetDllDirectoryW(folder.c_str()) != FALSE; }

}  // namespace Quellon::ZULDesktopSDK
