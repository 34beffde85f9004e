#include "base/windows_first.h"

#include "sdk_folders_diagnosis.h"

#include <gtest/gtest.h>

#include "doctor_test_support.h"
#include "storage/account_tests.h"
#include "storage/data_folders.h"
#include "storage/path_helpers.h"
#include "support/quellon_folders.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace Quellon::ZULDesktopSDK::Doctor;
using DoctorTestSupport::SnapshotChanges;
using DoctorTestSupport::TakeSnapshot;
using TestSupport::QuellonFoldersSetAside;

TEST(SdkFoldersDiagnosis, WithoutTheProbeGivesTheFolderOfEachOutcomeAndWritesNothing) {
    QuellonFoldersSetAside quellon;
    Sleep(50);
    const auto before = TakeSnapshot({}, quellon.Paths());
    const SdkFolders folders = DiagnoseSdkFolders(false);
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot({}, quellon.Paths())), "");

    EXPECT_EQ(folders.usesMachineDataFolder, UsesMachineDataFolder());
    EXPECT_EQ(folders.roamingAppData, GetFolder(FolderKind::RoamingAppData, false));
    EXPECT_EQ(folders.candidate, quellon.Paths().data) << "an ordinary or elevated user under Wine";
    EXPECT_EQ(folders.writeProbeFolder, quellon.Paths().roaming) << "the nearest folder that exists";
    EXPECT_FALSE(folders.probeRan);
    EXPECT_TRUE(folders.writeAccessHint);
    ASSERT_EQ(folders.dataFolders.size(), 2u) << "the per-user folder, or ProgramData's when the probe fails";
    EXPECT_EQ(folders.dataFolders[0].probe, WriteProbeCase::Succeeds);
    EXPECT_EQ(folders.dataFolders[0].folder, quellon.Paths().data);
    EXPECT_EQ(folders.dataFolders[1].probe, WriteProbeCase::Fails);
    EXPECT_EQ(SamePath(folders.dataFolders[1].folder, quellon.Paths().programData + L"\\Quellon\\ZULSDK"), 0);
    EXPECT_EQ(folders.sdkBinFolder, SdkBinFolder(nullptr));
    EXPECT_EQ(folders.beaconBinFolder, BeaconBinFolder(nullptr));
}

TEST(SdkFoldersDiagnosis, WithTheProbeRunsThePluginsOwnAndGivesTheFolderItChooses) {
    QuellonFoldersSetAside quellon;
    Sleep(50);
    const auto before = TakeSnapshot({}, quellon.Paths());
    const SdkFolders folders = DiagnoseSdkFolders(true);
    const std::string changes = SnapshotChanges(before, TakeSnapshot({}, quellon.Paths()));
    EXPECT_EQ(changes, "changed " + DoctorTestSupport::Narrow(quellon.Paths().roaming) + "\n")
        << "one probe file written and deleted in the nearest folder that exists, nothing left";
    EXPECT_TRUE(folders.probeRan);
    EXPECT_TRUE(folders.probeSucceeded);
    EXPECT_EQ(folders.candidate, quellon.Paths().data);
    ASSERT_EQ(folders.dataFolders.size(), 1u);
    EXPECT_EQ(folders.dataFolders[0].probe, WriteProbeCase::Ran);
    EXPECT_EQ(folders.dataFolders[0].folder, SdkDataFolder(nullptr)) << "the plug-in's own answer in this process";
}

}  // namespace
