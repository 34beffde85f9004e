// What the plug-in's SDK configuration start-up would do on its next start:
// which shipped "zuldesktopsdk.env" it mirrors, and whether it copies it,
// deletes the mirror, only asks for the reload that an earlier start's change
// still owes, or does nothing.
#pragma once

#include "libraries/candidate_set.h"
#include "libraries/product_library_path_cache.h"
#include "libraries/search_site.h"
#include "storage/sdk_configuration_mirror.h"

#include <string>

namespace Quellon::ZULDesktopSDK::Doctor {

struct MirrorDiagnosis {
    LibrarySearch search;             // SearchShippedSdkConfiguration from the plug-in's site
    SdkConfigurationMirrorPlan plan;  // PlanSdkConfigurationMirror(its chosen file, data folder, roaming folder)
};

// The start-up's search from site with cache, and its plan for dataFolder.
// The start-up runs when the core sender is created, before that process's
// first library search, so cache should be fresh: as in the plug-in, the
// search then knows no product library path. Reads only.
[[nodiscard]] MirrorDiagnosis DiagnoseMirror(const SearchSite& site, ProductLibraryPathCache& cache,
                                             const std::wstring& dataFolder, const std::wstring& roamingAppData);

}  // namespace Quellon::ZULDesktopSDK::Doctor
