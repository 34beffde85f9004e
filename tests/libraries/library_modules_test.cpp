// The module wrappers: empty handles and paths, loading, releasing and the DLL directory.
#include "base/windows_first.h"

#include "base/unique_handle.h"
#include "libraries/internal/library_modules.h"
#include "support/scratch_folder.h"
#include "support/standin_copies.h"


#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace TestSupport;

std::wstring CurrentDllDirectory() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD units = GetDllDirectoryW(MAX_PATH, buffer);
    return std::wstring(buffer, units);
}

TEST(LibraryModules, EmptyPathsAndHandlesAreRefusedWithoutAPlatformCall) {
    EXPECT_FALSE(LoadModuleFile(L""));
    UniqueModule empty;
    EXPECT_FALSE(ReleaseModule(empty));
}

TEST(LibraryModules, ALoadedModuleIsOwnedUntilReleased) {
    ScratchFolder scratch;
    const std::wstring copy = PlaceStandIn(scratch / L"bin", L"5.3.4.0");
    UniqueModule module = LoadModuleFile(copy);
    ASSERT_TRUE(module);
    EXPECT_EQ(GetModuleHandleW(copy.c_str()), module.get());
    EXPECT_TRUE(ReleaseModule(module));
    EXPECT_FALSE(module);
    EXPECT_EQ(GetModuleHandleW(copy.c_str()), nullptr);

    EXPECT_FALSE(LoadModuleFile(scratch / L"missing.dll"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(LibraryModules, OnlyAFullPathReachesTheLoader) {
    ScratchFolder scratch;
    const std::wstring copy = PlaceStandIn(scratch / L"bin", L"5.3.4.0");
    wchar_t saved[1024] = {};
    ASSERT_GT(GetCurrentDirectoryW(1024, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(scratch.Path().c_str()));
    const std::wstring drive = scratch.Path().substr(0, 2);
    const std::wstring rooted = scratch.Path().substr(2) + L"\\bin\\ZulSDKCore.dll";
    for (const std::wstring& path : {std::wstring(L"bin\\ZulSDKCore.dll"), std::wstring(L".\\bin\\ZulSDKCore.dll"),
                                     rooted, drive + L"bin\\ZulSDKCore.dll", std::wstring(L"ZulSDKCore.dll")}) {
        SCOPED_TRACE(::testing::PrintToString(path));
        SetLastError(0);
        UniqueModule module = LoadModuleFile(path);
        EXPECT_FALSE(module) << "each names the copy only by what is current";
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    SetCurrentDirectoryW(saved);
    UniqueModule full = LoadModuleFile(copy);
    EXPECT_TRUE(full);
}

TEST(LibraryModules, TheDllSearchFolderIsSetAndAnEmptyOneIsKeptAsEmpty) {
    ScratchFolder scratch;
    EXPECT_TRUE(SetDllSearchFolder(scratch.Path()));
    EXPECT_EQ(CurrentDllDirectory(), scratch.Path());
    EXPECT_TRUE(SetDllSearchFolder(L""));
    EXPECT_EQ(CurrentDllDirectory(), L"");
    SetDllDirectoryW(nullptr);  // back to the default search order for the tests that follow
}

}  // namespace
