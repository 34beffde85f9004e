// The SDK configuration start-up: the shipped environment file is found by the
// same search that finds the SDK libraries, and mirrored into the SDK data
// folder (storage/sdk_configuration_mirror.h). Windows only.
#pragma once

#include "storage/sdk_configuration_mirror.h"

#include <string>

namespace Quellon::ZULDesktopSDK {

// The shipped "zuldesktopsdk.env": the library search (FindLibraryFolder with
// the name appended) of a temporary sender for that file, which has neither a
// bin nor a data folder and loads nothing. Without a copy anywhere, the name in
// this module's folder, where no file exists. Takes the location cache's lock.
[[nodiscard]] std::wstring FindShippedSdkConfiguration();

// What SyncSdkConfiguration would do now, changing nothing on disk; the first
// use of the SDK data folder in a process probes it for write access, though
// (SdkDataFolder).
[[nodiscard]] SdkConfigurationMirrorPlan PlanSdkConfiguration();

// Mirrors the shipped environment file into the SDK data folder (copy when the
// texts differ, delete when nothing is shipped) and, after either, writes the
// reload request for this process. Every outcome is silent. The registry runs
// it once per process, under the core registry lock, when it creates the core
// sender.
void SyncSdkConfiguration();

}  // namespace Quellon::ZULDesktopSDK
