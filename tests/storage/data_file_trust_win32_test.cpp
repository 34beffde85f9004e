// What the trust check reads from Windows: the DACL walk over access-control
// lists built in memory (which Wine keeps), and owners and links of real
// files (which Wine answers with its own user and Linux links).
#include "base/windows_first.h"

#include "storage/data_file_trust.h"

#include "base/unique_handle.h"
#include "storage/account_tests.h"
#include "storage/data_folders.h"
#include "storage_test_support.h"

#include <gtest/gtest.h>

#include <knownfolders.h>
#include <sddl.h>

#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using StorageTestSupport::ScratchFolder;

UniqueLocalPtr<PSID> SidOf(const wchar_t* text) {
    UniqueLocalPtr<PSID> sid;
    EXPECT_TRUE(ConvertStringSidToSidW(text, sid.put())) << text;
    return sid;
}

// An ACL with room for a few entries.
struct TestAcl {
    TestAcl() { EXPECT_TRUE(InitializeAcl(acl(), sizeof(storage), ACL_REVISION)); }
    ACL* acl() { return reinterpret_cast<ACL*>(storage); }
    void Allow(const wchar_t* sid, DWORD mask, DWORD flags = 0) {
        EXPECT_TRUE(AddAccessAllowedAceEx(acl(), ACL_REVISION, flags, mask, SidOf(sid).get()));
    }
    void Deny(const wchar_t* sid, DWORD mask) {
        EXPECT_TRUE(AddAccessDeniedAceEx(acl(), ACL_REVISION, 0, mask, SidOf(sid).get()));
    }
    alignas(DWORD) BYTE storage[1024] = {};
};

TEST(SecurityOf, KeepsTheOwnerAndTheAllowEntriesThatApplyToTheObjectItself) {
    TestAcl dacl;
    dacl.Allow(L"S-1-5-18", 0x001F01FF);
    dacl.Deny(L"S-1-1-0", 0x00000002);
    dacl.Allow(L"S-1-5-32-545", 0x00000006, CONTAINER_INHERIT_ACE);
    dacl.Allow(L"S-1-3-0", 0x10000000, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE | INHERIT_ONLY_ACE);
    dacl.Allow(L"S-1-5-11", 0x40000000, INHERITED_ACE);
    const UniqueLocalPtr<PSID> owner = SidOf(L"S-1-5-32-544");
    const ObjectSecurity security = SecurityOf(owner.get(), dacl.acl());
    EXPECT_TRUE(security.exists);
    EXPECT_TRUE(security.read);
    EXPECT_EQ(security.owner, L"S-1-5-32-544");
    EXPECT_FALSE(security.nullDacl);
    ASSERT_EQ(security.grants.size(), 3u) << "no deny entry, no entry only the children inherit";
    EXPECT_EQ(security.grants[0].trustee, L"S-1-5-18");
    EXPECT_EQ(security.grants[0].mask, 0x001F01FFu);
    EXPECT_EQ(security.grants[1].trustee, L"S-1-5-32-545");
    EXPECT_EQ(security.grants[1].mask, 0x00000006u);
    EXPECT_EQ(security.grants[2].trustee, L"S-1-5-11");
    EXPECT_EQ(security.grants[2].mask, 0x40000000u) << "generic rights as they are written";

    const ObjectSecurity open = SecurityOf(owner.get(), nullptr);
    EXPECT_TRUE(open.nullDacl);
    EXPECT_TRUE(open.grants.empty());
}

TEST(ReadObjectSecurity, ReadsWhatWindowsKeepsOfAFileAndALink) {
    ScratchFolder scratch;
    const std::wstring file = scratch / L"file.txt";
    ASSERT_TRUE(TestSupport::WriteFileBytes(file, "x"));
    const ObjectSecurity security = ReadObjectSecurity(file);
    EXPECT_TRUE(security.exists);
    EXPECT_TRUE(security.read) << security.error;
    EXPECT_FALSE(security.isLink);
    EXPECT_EQ(security.owner.rfind(L"S-1-", 0), 0u);
    if (TestSupport::RunningUnderWine()) {
        // Wine keeps no owners: its own user owns every file, and its DACL from
        // the Unix mode bits holds an Everyone entry, so no file of it is one
        // that only trusted accounts may write.
        EXPECT_FALSE(IsTrustedAccount(security.owner));
    }

    const ObjectSecurity missing = ReadObjectSecurity(scratch / L"missing.txt");
    EXPECT_FALSE(missing.exists);
    EXPECT_FALSE(missing.read);

    const std::wstring link = scratch / L"link";
    TestSupport::MakeFolder(scratch / L"target");
    if (!StorageTestSupport::MakeLinuxFolderLink(scratch / L"target", link)) {
        GTEST_SKIP() << "no folder link can be made here (links are made with Z:\\bin\\ln under Wine)";
    }
    EXPECT_TRUE(ReadObjectSecurity(link).isLink);
}

TEST(PluginDataFilePolicy, IsProgramDatasDataFolderWithThisProcessesPrivilege) {
    const DataFilePolicy& policy = PluginDataFilePolicy();
    EXPECT_EQ(policy.machineBase, KnownFolderPath(FOLDERID_ProgramData));
    EXPECT_EQ(policy.machineDataFolder, KnownFolderPath(FOLDERID_ProgramData) + L"\\Quellon\\ZULSDK");
    EXPECT_EQ(policy.privileged, IsPrivilegedProcess());
    EXPECT_TRUE(static_cast<bool>(policy.readSecurity));
    EXPECT_EQ(&PluginDataFilePolicy(), &policy) << "computed once";
}

}  // namespace
