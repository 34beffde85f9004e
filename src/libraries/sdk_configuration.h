// The SDK configuration start-up: the shipped environment file is found by the
// same search that finds the SDK libraries, and mirrored into the SDK data
// folder (storage/sdk_configuration_mirror.h). Windows only.
#pragma once

#include "libraries/candidate_set.h"
#include "libraries/product_library_path_cache.h"
#include "libraries/search_site.h"
#include "storage/sdk_configuration_mirror.h"

#include <string>

namespace Quellon::ZULDesktopSDK {

// The search for the shipped "zuldesktopsdk.env" from site, with the slp
// state that cache holds: the library search of a temporary sender for that
// file, which has neither a bin nor a data folder (so it sets no slp folder)
// and loads nothing. Its chosen file is the shipped file; without a copy
// anywhere, the name in site's module folder, where no file exists. Takes
// cache's lock.
[[nodiscard]] LibrarySearch SearchShippedSdkConfiguration(const SearchSite& site, ProductLibraryPathCache& cache);

// The chosen file of that search from this module in this process, with the
// process-wide location cache.
[[nodiscard]] std::wstring FindShippedSdkConfiguration();

// What SyncSdkConfiguration would do now, changing nothing on disk; the first
// use of the SDK data folder in a process probes it for write access, though
// (SdkDataFolder).
[[nodiscard]] SdkConfigurationMirrorPlan PlanSdkConfiguration();

// Mirrors the shipped environment file into the SDK data folder (copy when the
// bytes differ, delete when nothing is shipped) and, after either, writes the
// reload request for this process; also the request alone that an earlier
// start's change still owes (its pending mark was left). Every outcome is
// silent. The registry runs
// it once per process, under the core registry lock, when it creates the core
// sender.
void SyncSdkConfiguration();

}  // namespace Quellon::ZULDesktopSDK
