#include "base/windows_first.h"

#include "doctor_subject.h"

#include <gtest/gtest.h>

#include "storage/data_folders.h"
#include "storage/path_helpers.h"

#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace Quellon::ZULDesktopSDK::Doctor;

TEST(DoctorSubject, PathsAreNamedAsTheLoaderNamesThem) {
    const std::wstring current = CurrentFolder();
    const DoctorSubject subject = MakeSubject(L"plugins/x/../ZULConnection.dll", L"C:\\apps\\.\\host.exe");
    EXPECT_EQ(subject.pluginFile, current + L"\\plugins\\ZULConnection.dll");
    EXPECT_EQ(subject.pluginFolder, current + L"\\plugins");
    EXPECT_EQ(subject.hostFile, L"C:\\apps\\host.exe");
    EXPECT_EQ(subject.hostFolder, L"C:\\apps");
}

TEST(DoctorSubject, APathLongerThanThePluginReadsGivesNoFolder) {
    // ModuleFilePath reads module paths into 260 units: the plug-in would see no folder.
    const std::wstring longFolder = L"C:\\" + std::wstring(kModulePathUnits, L'a');
    const DoctorSubject subject = MakeSubject(longFolder + L"\\ZULConnection.dll", L"C:\\apps\\host.exe");
    EXPECT_EQ(subject.pluginFolder, L"");
    EXPECT_EQ(subject.hostFolder, L"C:\\apps");
    const std::wstring fits = L"C:\\" + std::wstring(kModulePathUnits - 1 - 3 - 6, L'b') + L"\\x.dll";
    ASSERT_EQ(fits.size(), kModulePathUnits - 1);
    EXPECT_EQ(MakeSubject(fits, L"C:\\apps\\host.exe").pluginFolder, ParentFolder(fits));
}

}  // namespace
