#include "base/windows_first.h"

#include "mirror_diagnosis.h"

#include "json/text_conversion.h"
#include "storage/path_helpers.h"

namespace Quellon::ZULDesktopSDK::Doctor {

MirrorDiagnosis DiagnoseMirror(const DoctorSubject& subject, const SdkFolders& folders) {
    MirrorDiagnosis mirror;
    // FindShippedSdkConfiguration's sender: no bin folder, no data folder,
    // and in the host the plug-in's and the host's folders.
    mirror.inputs.libraryFile = Utf8ToWide(std::string(kSdkEnvironmentFileName));
    mirror.inputs.thisModuleFolder = subject.pluginFolder;
    mirror.inputs.hostFolder = subject.hostFolder;
    mirror.candidates = BuildCandidateSet(mirror.inputs);
    mirror.shippedFile = PathJoin(PickBestFolder(mirror.candidates), FirstComponent(mirror.inputs.libraryFile));
    mirror.plan = PlanSdkConfigurationMirror(mirror.shippedFile, folders.sdkDataFolder, folders.roamingAppData);
    return mirror;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
