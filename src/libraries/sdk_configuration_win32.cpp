#include "base/windows_first.h"

#include "libraries/sdk_configuration.h"

#include "libraries/library_message_sender.h"
#include "storage/data_folders.h"

namespace Quellon::ZULDesktopSDK {

std::wstring FindShippedSdkConfiguration() {
    // A file without a version resource: version 0 everywhere, so the folder's
    // priority alone decides (product library path, this module, the host).
    LibraryMessageSender finder(kSdkEnvironmentFileName, nullptr, nullptr);
    return finder.FindLibraryFolder(true, nullptr);
}

SdkConfigurationMirrorPlan PlanSdkConfiguration() {
    return PlanSdkConfigurationMirror(FindShippedSdkConfiguration(), SdkDataFolder(nullptr),
                                      GetFolder(FolderKind::RoamingAppData, false));
}

void SyncSdkConfiguration() {
    static_cast<void>(ApplySdkConfigurationMirror(PlanSdkConfiguration(), GetCurrentProcessId()));  // silent by design
}

}  // namespace Quellon::ZULDesktopSDK
