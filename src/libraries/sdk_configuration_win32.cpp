#include "base/windows_first.h"

#include "libraries/sdk_configuration.h"

#include "libraries/library_message_sender.h"
#include "storage/data_folders.h"

namespace Quellon::ZULDesktopSDK {

LibrarySearch SearchShippedSdkConfiguration(const SearchSite& site, ProductLibraryPathCache& cache) {
    // A file without a version resource: version 0 everywhere, so the folder's
    // priority alone decides (product library path, this module, the host).
    const LibraryMessageSender finder(kSdkEnvironmentFileName, nullptr, nullptr);
    return finder.Search(nullptr, site, cache);
}

std::wstring FindShippedSdkConfiguration() {
    return SearchShippedSdkConfiguration(RunningSearchSite(), ProductLibraryPathCache::Instance()).chosenFile;
}

SdkConfigurationMirrorPlan PlanSdkConfiguration() {
    return PlanSdkConfigurationMirror(FindShippedSdkConfiguration(), SdkDataFolder(nullptr),
                                      GetFolder(FolderKind::RoamingAppData, false));
}

void SyncSdkConfiguration() {
    static_cast<void>(ApplySdkConfigurationMirror(PlanSdkConfiguration(), GetCurrentProcessId()));  // silent by design
}

}  // namespace Quellon::ZULDesktopSDK
