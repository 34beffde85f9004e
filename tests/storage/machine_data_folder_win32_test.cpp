// What the machine-wide data folder is made with: its security descriptor,
// parsed back and judged by the verdict on machine-wide files (which Wine
// supports in memory), and folders made with it (of which Wine keeps only
// what its mode bits can hold).
#include "base/windows_first.h"

#include "storage/machine_data_folder.h"

#include "base/unique_handle.h"
#include "object_security_fake.h"
#include "storage/internal/path_text.h"
#include "storage/path_queries.h"
#include "storage_test_support.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace SecurityFake;
using StorageTestSupport::ScratchFolder;

const std::wstring kMirror = kData + L"\\zuldesktopsdk.env";

// What a folder made below ProgramData as usual inherits on a default Windows
// (icacls of ProgramData: SYSTEM and Administrators (OI)(CI)(F), CREATOR OWNER
// (OI)(CI)(IO)(F), Users (OI)(CI)(RX) and (CI)(WD,AD,WEA,WA)).
constexpr wchar_t kInheritedFromProgramData[] =
    L"D:AI(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIIOID;GA;;;CO)(A;OICIID;0x1200a9;;;BU)(A;CIID;0x116;;;BU)";

UniqueLocalPtr<PSID> SidOf(const wchar_t* text) {
    UniqueLocalPtr<PSID> sid;
    EXPECT_TRUE(ConvertStringSidToSidW(text, sid.put())) << text;
    return sid;
}

// The DACL of descriptor; null when it has none or it cannot be read.
ACL* DaclOf(PSECURITY_DESCRIPTOR descriptor) {
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (descriptor == nullptr || !GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present) {
        return nullptr;
    }
    return dacl;
}

// The verdict on the data folder and on a file made inside it, when the folder
// holds dacl and is owned by owner; everything above it is an installer's.
TrustVerdict JudgeFolderWith(const ACL* dacl, const wchar_t* owner, const std::wstring& judged) {
    const UniqueLocalPtr<PSID> ownerSid = SidOf(owner);
    FakeReader reader = DefaultMachine();
    const ObjectSecurity security = SecurityOf(ownerSid.get(), dacl);
    reader.Set(kData, security).Set(kMirror, security);
    const std::size_t guarded = judged == kMirror ? 2 : 1;
    return JudgeChain(FolderChain(judged), guarded, reader.Reader());
}

TEST(MachineDataFolderDescriptor, IsAProtectedDaclThatTheVerdictTrustsAndTheInheritedOneIsNot) {
    const UniqueLocalPtr<PSECURITY_DESCRIPTOR> descriptor = MachineDataFolderDescriptor();
    ASSERT_TRUE(descriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor.get(), &control, &revision));
    EXPECT_NE(control & SE_DACL_PROTECTED, 0) << "nothing is inherited from ProgramData";
    ACL* dacl = DaclOf(descriptor.get());
    ASSERT_NE(dacl, nullptr) << "a null DACL would let every account do anything";
    ASSERT_EQ(dacl->AceCount, 3u);
    for (DWORD index = 0; index < dacl->AceCount; ++index) {
        void* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, index, &ace));
        EXPECT_EQ(static_cast<const ACE_HEADER*>(ace)->AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)
            << "entry " << index << " holds for the folder and for everything made inside";
    }
    const UniqueLocalPtr<PSID> system = SidOf(kSystem);
    const ObjectSecurity security = SecurityOf(system.get(), dacl);
    ASSERT_EQ(security.grants.size(), 3u);
    EXPECT_EQ(security.grants[2].trustee, kUsers);
    EXPECT_EQ(security.grants[2].mask, kReadAndExecute) << "the SDK's processes of every user read the mirror";

    // Made by LocalSystem or by an elevated administrator, whose files are the Administrators'.
    for (const wchar_t* owner : {kSystem, kAdministrators}) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(owner)));
        for (const std::wstring& judged : {kData, kMirror}) {
            const TrustVerdict verdict = JudgeFolderWith(dacl, owner, judged);
            EXPECT_TRUE(verdict.trusted) << verdict.reason;
        }
    }

    UniqueLocalPtr<PSECURITY_DESCRIPTOR> inherited;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(kInheritedFromProgramData, SDDL_REVISION_1,
                                                                     inherited.put(), nullptr));
    const TrustVerdict refused = JudgeFolderWith(DaclOf(inherited.get()), kSystem, kData);
    EXPECT_FALSE(refused.trusted);
    EXPECT_EQ(refused.path, kData);
    EXPECT_EQ(refused.reason, "Users (S-1-5-32-545) may write, delete or re-permit it (access 0x00000116)");
}

TEST(MakeFolder, MakesAFolderWithItsOwnSecurityOnlyWhereNothingIsAndItsParentIs) {
    ScratchFolder scratch;
    const std::wstring folder = scratch / L"ZULSDK";
    ASSERT_EQ(MakeFolder(folder, true), 0u);
    EXPECT_TRUE(IsFolder(folder));
    EXPECT_EQ(MakeFolder(folder, true), kFolderNameTaken) << "never taken over from whoever made it first";
    ASSERT_TRUE(TestSupport::WriteFileBytes(scratch / L"file", "x"));
    EXPECT_EQ(MakeFolder(scratch / L"file", true), kFolderNameTaken);
    EXPECT_EQ(MakeFolder(scratch / L"missing\\ZULSDK", true), static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND))
        << "the folders above are made as usual, and judged, first";

    // Wine keeps of a DACL only what its mode bits hold: Everyone's entry. A
    // folder made as usual grants Everyone reading there; this DACL names no Everyone.
    const ObjectSecurity made = ReadObjectSecurity(folder);
    ASSERT_TRUE(made.read) << made.error;
    for (const AccessGrant& grant : made.grants) {
        EXPECT_NE(grant.trustee, kEveryone) << std::hex << grant.mask;
    }

    const std::wstring usual = scratch / L"Quellon\\below";
    EXPECT_EQ(MakeFolder(usual, false), 0u) << "with its missing parents";
    EXPECT_TRUE(IsFolder(usual));
    EXPECT_EQ(MakeFolder(usual, false), 0u) << "a folder that is there is all it asks for";
}

TEST(MakeFolder, TheFolderKeepsExactlyItsOwnProtectedDacl) {
    if (TestSupport::RunningUnderWine()) {
        GTEST_SKIP() << "Wine keeps no DACL beyond its mode bits: the protected flag and the entries for "
                        "Administrators and Users are lost (the descriptor itself is checked in memory)";
    }
    ScratchFolder scratch;
    const std::wstring folder = scratch / L"ZULSDK";
    ASSERT_EQ(MakeFolder(folder, true), 0u);
    PACL dacl = nullptr;
    UniqueLocalPtr<PSECURITY_DESCRIPTOR> descriptor;
    ASSERT_EQ(GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                    nullptr, descriptor.put()),
              static_cast<DWORD>(ERROR_SUCCESS));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor.get(), &control, &revision));
    EXPECT_NE(control & SE_DACL_PROTECTED, 0);
    const ObjectSecurity security = SecurityOf(nullptr, dacl);
    std::vector<std::pair<std::wstring, std::uint32_t>> grants;
    for (const AccessGrant& grant : security.grants) {
        grants.emplace_back(grant.trustee, grant.mask);
    }
    EXPECT_EQ(grants, (std::vector<std::pair<std::wstring, std::uint32_t>>{
                          {kSystem, kFullControl}, {kAdministrators, kFullControl}, {kUsers, kReadAndExecute}}));
}

}  // namespace
