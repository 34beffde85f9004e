#include "base/windows_first.h"

#include "libraries/search_site.h"

#include "storage/data_folders.h"
#include "storage/path_helpers.h"

namespace Quellon::ZULDesktopSDK {

SearchSite RunningSearchSite() {
    return SearchSite{ParentFolder(GetFolder(FolderKind::ThisModule, false)),
                      ParentFolder(GetFolder(FolderKind::HostExecutable, false))};
}

}  // namespace Quellon::ZULDesktopSDK
