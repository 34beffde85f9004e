#include "base/windows_first.h"

#include "mirror_diagnosis.h"

#include "libraries/sdk_configuration.h"

namespace Quellon::ZULDesktopSDK::Doctor {

MirrorDiagnosis DiagnoseMirror(const SearchSite& site, ProductLibraryPathCache& cache, const std::wstring& dataFolder,
                               const std::wstring& roamingAppData) {
    MirrorDiagnosis mirror;
    mirror.search = SearchShippedSdkConfiguration(site, cache);
    mirror.plan = PlanSdkConfigurationMirror(mirror.search.chosenFile, dataFolder, roamingAppData);
    return mirror;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
