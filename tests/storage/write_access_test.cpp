#include "storage/write_access.h"

#include <gtest/gtest.h>

#include "storage/file_system.h"
#include "storage_test_support.h"

#include <aclapi.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using StorageTestSupport::ScratchFolder;
using StorageTestSupport::UniqueHandle;
using TestSupport::Exists;
using TestSupport::MakeFolder;
using TestSupport::WriteFileText;

std::string Narrow(const std::wstring& text) { return std::filesystem::path(text).string(); }

// A drive letter with nothing behind it, as "Q:"; "" when every one is taken.
std::wstring MissingDrive() {
    for (wchar_t letter = L'Q'; letter <= L'Y'; ++letter) {
        const std::wstring drive{letter, L':'};
        if (!Exists(drive + L"\\")) {
            return drive;
        }
    }
    return std::wstring();
}

// Every entry below root, files and folders, by path.
std::vector<std::wstring> Listing(const std::wstring& root) {
    std::vector<std::wstring> entries;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        entries.push_back(it->path().wstring());
    }
    return entries;
}

TEST(WriteAccess, WriteProbeFolderIsTheFolderItselfTheFilesFolderOrTheNearestExistingAncestor) {
    ScratchFolder scratch;
    MakeFolder(scratch / L"sub");
    WriteFileText(scratch / L"sub\\file.txt", "f");
    const std::wstring drive = MissingDrive();
    ASSERT_FALSE(drive.empty());
    const struct {
        std::wstring path;
        std::wstring folder;
    } cases[] = {
        {scratch / L"sub", scratch / L"sub"},
        {scratch / L"sub\\file.txt", scratch / L"sub"},
        {scratch / L"sub\\not\\yet\\there", scratch / L"sub"},
        {scratch / L"sub\\file.txt\\below-a-file", scratch / L"sub"},
        {drive + L"\\a\\b", L""},
        {drive, L""},
        {L"", L""},
        {L"bare-name-that-is-not-there", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WriteProbeFolder(c.path), c.folder) << Narrow(c.path);
    }
}

TEST(WriteAccess, HasWriteAccessAgreesWithTheWritingProbeAndCreatesNothing) {
    ScratchFolder scratch;
    WriteFileText(scratch / L"file.txt", "f");
    const std::wstring drive = MissingDrive();
    ASSERT_FALSE(drive.empty());
    const std::wstring paths[] = {scratch.Path(), scratch / L"file.txt", scratch / L"not\\yet\\there",
                                  drive + L"\\a", L"", L"C:\\"};
    for (const std::wstring& path : paths) {
        const std::vector<std::wstring> before = Listing(scratch.Path());
        const bool asked = HasWriteAccess(path);
        EXPECT_EQ(Listing(scratch.Path()), before) << Narrow(path);
        EXPECT_EQ(asked, CanWrite(path)) << Narrow(path);
    }
    EXPECT_TRUE(HasWriteAccess(scratch.Path()));
    EXPECT_FALSE(HasWriteAccess(drive + L"\\a"));
}

TEST(WriteAccess, AFolderThatDeniesNewFilesToTheUserHasNoWriteAccess) {
    if (TestSupport::RunningUnderWine()) {
        GTEST_SKIP() << "Wine keeps no access-control entry that denies, and the process runs as root";
    }
    ScratchFolder scratch;
    const std::wstring folder = scratch / L"closed";
    MakeFolder(folder);
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    const UniqueHandle tokenOwner(token);
    std::vector<unsigned char> user(256);
    DWORD size = 0;
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &size));
    EXPLICIT_ACCESS_W deny{};
    deny.grfAccessPermissions = FILE_ADD_FILE;
    deny.grfAccessMode = DENY_ACCESS;
    deny.grfInheritance = NO_INHERITANCE;
    deny.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    deny.Trustee.ptstrName = static_cast<LPWSTR>(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
    PACL acl = nullptr;
    ASSERT_EQ(SetEntriesInAclW(1, &deny, nullptr, &acl), static_cast<DWORD>(ERROR_SUCCESS));
    const DWORD set = SetNamedSecurityInfoW(const_cast<LPWSTR>(folder.c_str()), SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION, nullptr, nullptr, acl, nullptr);
    LocalFree(acl);
    ASSERT_EQ(set, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(HasWriteAccess(folder));
    EXPECT_FALSE(CanWrite(folder));
}

TEST(WriteAccess, AFileSystemThatRefusesNewFilesIsSeenOnlyByTheWritingProbe) {
    // What the doctor's output warns about: the open that asks for the right
    // cannot see what only a real write meets.
    if (!TestSupport::RunningUnderWine()) {
        GTEST_SKIP() << "the file system that refuses new files is Linux's /proc, seen as Z:\\proc under Wine";
    }
    EXPECT_FALSE(CanWrite(L"Z:\\proc"));
    EXPECT_TRUE(HasWriteAccess(L"Z:\\proc"));
}

}  // namespace
