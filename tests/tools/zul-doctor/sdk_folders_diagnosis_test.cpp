#include "base/windows_first.h"

#include "sdk_folders_diagnosis.h"

#include <gtest/gtest.h>

#include "doctor_test_support.h"
#include "storage/account_tests.h"
#include "storage/data_folders.h"
#include "support/quellon_folders.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace Quellon::ZULDesktopSDK::Doctor;
using DoctorTestSupport::SnapshotChanges;
using DoctorTestSupport::TakeSnapshot;
using TestSupport::QuellonFoldersSetAside;

TEST(SdkFoldersDiagnosis, GivesThePluginsFoldersWithoutWritingAProbe) {
    // The plug-in's own SdkDataFolder runs last: its write probe is what the doctor must not do.
    QuellonFoldersSetAside quellon;
    Sleep(50);
    const auto before = TakeSnapshot({}, quellon.Paths());
    const SdkFolders folders = DiagnoseSdkFolders();
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot({}, quellon.Paths())), "");

    EXPECT_EQ(folders.usesMachineDataFolder, UsesMachineDataFolder());
    EXPECT_EQ(folders.roamingAppData, GetFolder(FolderKind::RoamingAppData, false));
    EXPECT_EQ(folders.firstChoice, quellon.Paths().data) << "an ordinary or elevated user under Wine";
    EXPECT_EQ(folders.writeProbeFolder, quellon.Paths().roaming) << "the nearest folder that exists";
    EXPECT_TRUE(folders.writeAccess);
    EXPECT_EQ(folders.sdkBinFolder, SdkBinFolder(nullptr));
    EXPECT_EQ(folders.beaconBinFolder, BeaconBinFolder(nullptr));
    EXPECT_EQ(folders.sdkDataFolder, SdkDataFolder(nullptr)) << "the probe that writes agrees here";
}

}  // namespace
