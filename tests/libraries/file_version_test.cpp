#include "libraries/file_version.h"
#include "support/platform_files.h"
#include "support/scratch_folder.h"
#include "support/standin_copies.h"


#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace TestSupport;

std::string Narrow(const std::wstring& path) { return std::filesystem::path(path).string(); }

TEST(FileVersion, PacksMajorMinorBuildRevisionIntoSixtyFourBits) {
    EXPECT_EQ(FileVersion(StandInPath(L"full", L"5.3.4.0", L"ZulSDKCore")), 0x0005000300040000ull);
}

TEST(FileVersion, EveryVersionedStandInReadsAsItsBuildVersion) {
    const wchar_t* const variants[] = {L"full", L"initialize-only", L"no-process-message", L"no-free-message"};
    for (const wchar_t* variant : variants) {
        for (const std::wstring& version : StandInVersions()) {
            for (const StandInLibrary& library : kStandInLibraries) {
                const std::wstring path = StandInPath(variant, version, library.name);
                ASSERT_TRUE(Exists(path)) << Narrow(path);
                EXPECT_EQ(FileVersion(path), PackedVersion(version)) << Narrow(path);
            }
        }
    }
}

TEST(FileVersion, SigningKeepsTheVersion) {
    for (const wchar_t* signingCase : {L"expected", L"nested", L"tampered"}) {
        const std::wstring path = SignedCopyPath(signingCase, StandInVersions().back(), L"ZulSDKUI");
        EXPECT_EQ(FileVersion(path), PackedVersion(StandInVersions().back())) << Narrow(path);
    }
}

TEST(FileVersion, IsZeroWithoutAVersionResource) {
    ScratchFolder scratch;
    ASSERT_TRUE(WriteFileBytes(scratch / L"notes.txt", "5.3.4.0\r\n"));
    const std::wstring paths[] = {StandInPath(L"full", L"unversioned", L"ZulSDKCore"),
                                  StandInPath(L"full", L"unversioned", L"BeaconCore"), scratch / L"notes.txt",
                                  scratch / L"missing.dll", scratch.Path(), L""};
    for (const std::wstring& path : paths) {
        EXPECT_EQ(FileVersion(path), 0u) << Narrow(path);
    }
}

}  // namespace
