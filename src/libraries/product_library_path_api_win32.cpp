#include "base/windows_first.h"

#include "libraries/product_library_path_api.h"

#include "json/text_conversion.h"
#include "libraries/internal/library_modules.h"
#include "libraries/product_library_path_cache.h"
#include "storage/data_folders.h"
#include "storage/path_helpers.h"
#include "storage/path_queries.h"
#include "storage/path_relations.h"

namespace Quellon::ZULDesktopSDK {

int SetProductLibraryPath(const std::wstring& path, bool setDllDirectory) {
    ProductLibraryPathCache& cache = ProductLibraryPathCache::Instance();
    static_cast<void>(cache.StoreProductLibraryPath(path));  // the API answers 0 whether or not the file was written
    std::wstring folder = cache.GetProductLibraryPath();
    if (PathExists(folder) && !IsFolder(folder)) {
        folder = ParentFolder(path);
    }
    if (setDllDirectory) {
        if (!folder.empty() && IsRelativePath(folder)) {
            const std::wstring besideModule = PathJoin(ParentFolder(GetFolder(FolderKind::ThisModule, false)), folder);
            folder = PathExists(besideModule)
                         ? besideModule
                         : PathJoin(ParentFolder(GetFolder(FolderKind::HostExecutable, false)), folder);
        }
        static_cast<void>(SetDllSearchFolder(folder));  // the API answers 0 whether or not Windows took it
    }
    return 0;
}

int SetProductLibraryPathUtf8(const char* path) {
    ProductLibraryPathCache::Instance().SetSlpFolder(SdkDataFolder(nullptr));
    return SetProductLibraryPath(Utf8CStrToWide(path), false);
}

}  // namespace Quellon::ZULDesktopSDK
