#include "storage/access_rights.h"

#include <gtest/gtest.h>

#include "storage_test_support.h"

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using StorageTestSupport::ScratchFolder;
using TestSupport::MakeFolder;
using TestSupport::WriteFileText;

std::wstring SidText(PSID sid) {
    UniqueLocalPtr<wchar_t*> text;
    if (sid == nullptr || !ConvertSidToStringSidW(sid, text.put())) {
        return L"<none>";
    }
    return std::wstring(text.get());
}

struct AceView {
    BYTE type;
    BYTE flags;
    ACCESS_MASK mask;
    std::wstring sid;
};

// The DACL's plain entries, read with the platform's calls directly.
std::vector<AceView> ReadDacl(const std::wstring& path) {
    std::vector<AceView> entries;
    PACL acl = nullptr;
    UniqueLocalPtr<PSECURITY_DESCRIPTOR> descriptor;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr,
                              descriptor.put()) != ERROR_SUCCESS ||
        acl == nullptr) {
        return entries;
    }
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* ace = nullptr;
        if (GetAce(acl, i, &ace)) {
            const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
            if (allowed->Header.AceType <= ACCESS_DENIED_ACE_TYPE) {
                entries.push_back({allowed->Header.AceType, allowed->Header.AceFlags, allowed->Mask,
                                   SidText(const_cast<DWORD*>(&allowed->SidStart))});
            }
        }
    }
    return entries;
}

TEST(TrusteeSid, BuildsTheWellKnownSids) {
    const std::pair<TrusteeKind, const wchar_t*> cases[] = {
        {TrusteeKind::Everyone, L"S-1-1-0"},
        {TrusteeKind::LocalLogon, L"S-1-2-0"},
        {TrusteeKind::AuthenticatedUsers, L"S-1-5-11"},
        {TrusteeKind::BuiltinUsers, L"S-1-5-32-545"},
    };
    for (const auto& [kind, text] : cases) {
        const UniqueLocalPtr<PSID> sid = TrusteeSid(kind);
        ASSERT_TRUE(sid) << static_cast<unsigned>(kind);
        EXPECT_TRUE(IsValidSid(sid.get()));
        EXPECT_EQ(SidText(sid.get()), text);
    }
    for (std::uint32_t unknown : {5u, 9u, 15u, 0x100u}) {
        EXPECT_FALSE(TrusteeSid(static_cast<TrusteeKind>(unknown))) << unknown;
    }
}

TEST(TrusteeSid, CurrentUserIsTheUserOfTheProcessToken) {
    const UniqueLocalPtr<PSID> sid = TrusteeSid(TrusteeKind::CurrentUser);
    ASSERT_TRUE(sid);
    const std::wstring text = SidText(sid.get());
    EXPECT_EQ(text.rfind(L"S-1-5-", 0), 0u) << text;
    if (TestSupport::RunningUnderWine()) {
        EXPECT_EQ(text, L"S-1-5-21-0-0-0-1000");
    }
}

class AccessRights : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileText(file, "x");
        MakeFolder(folder);
    }
    ScratchFolder scratch;
    const std::wstring file = scratch / L"file.txt";
    const std::wstring folder = scratch / L"folder";
};

TEST_F(AccessRights, NoChangeValueTouchesNothing) {
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
    const DWORD attributes = GetFileAttributesW(file.c_str());
    const std::vector<AceView> before = ReadDacl(file);
    EXPECT_FALSE(ApplyAccess(file, kNoAccessChange, 0));
    EXPECT_FALSE(ApplyAccess(file, kNoAccessChange, 0x104));
    EXPECT_EQ(GetFileAttributesW(file.c_str()), attributes);
    EXPECT_EQ(ReadDacl(file).size(), before.size());
}

TEST_F(AccessRights, ValueBelow0x10000SetsAttributesOnly) {
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(ApplyAccess(file, FILE_ATTRIBUTE_NORMAL, 0));
    EXPECT_EQ(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    ASSERT_TRUE(ApplyAccess(file, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, 0x104));
    EXPECT_EQ(GetFileAttributesW(file.c_str()) & ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY))
        << "Wine reports every file as archive";
    EXPECT_EQ(GetAccess(file, 0), GetFileAttributesW(file.c_str()));
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(ApplyAccess(scratch / L"missing", FILE_ATTRIBUTE_NORMAL, 0));
}

TEST_F(AccessRights, GrantAddsAnInheritableAllowEntryForEveryoneAndKeepsTheOthers) {
    const auto everyone = [](const std::vector<AceView>& entries) {
        for (const AceView& ace : entries) {
            if (ace.type == ACCESS_ALLOWED_ACE_TYPE && ace.sid == L"S-1-1-0") {
                return ace;
            }
        }
        return AceView{0xFF, 0, 0, L""};
    };
    const auto others = [](std::vector<AceView> entries) {
        std::vector<std::wstring> kept;
        for (const AceView& ace : entries) {
            if (ace.sid != L"S-1-1-0") {
                kept.push_back(std::to_wstring(ace.type) + L" " + std::to_wstring(ace.mask) + L" " + ace.sid);
            }
        }
        return kept;
    };
    const std::vector<AceView> before = ReadDacl(folder);
    ASSERT_TRUE(ApplyAccess(folder, FILE_ALL_ACCESS, 0)) << GetLastError();
    const std::vector<AceView> after = ReadDacl(folder);
    const AceView granted = everyone(after);
    ASSERT_EQ(granted.type, ACCESS_ALLOWED_ACE_TYPE) << "no allow entry for Everyone";
    EXPECT_EQ(others(after), others(before));
    if (TestSupport::RunningUnderWine()) {
        // Wine keeps only what the Unix mode bits can hold: the write rights, not WRITE_DAC and the like.
        EXPECT_EQ(granted.mask & FILE_WRITE_DATA, static_cast<DWORD>(FILE_WRITE_DATA));
        EXPECT_EQ(everyone(before).mask & FILE_WRITE_DATA, 0u) << "the grant is what added the write right";
        return;
    }
    EXPECT_EQ(granted.mask & FILE_ALL_ACCESS, static_cast<DWORD>(FILE_ALL_ACCESS));
    EXPECT_EQ(granted.flags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE), OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
}

TEST_F(AccessRights, GetAccessFindsNoDeniedEntryForEveryone) {
    EXPECT_EQ(GetAccess(file, 0x10), kNoAccessChange);
    EXPECT_EQ(GetAccess(file, 0x05), kNoAccessChange) << "unknown trustee";
    EXPECT_EQ(GetAccess(scratch / L"missing", 0x10), kNoAccessChange);
    EXPECT_EQ(GetAccess(scratch / L"missing", 0), INVALID_FILE_ATTRIBUTES);
}

TEST_F(AccessRights, AccessMaskOnAMissingPathFailsWithTheSystemError) {
    SetLastError(0);
    EXPECT_FALSE(ApplyAccess(scratch / L"missing", FILE_ALL_ACCESS, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(ApplyAccess(file, FILE_ALL_ACCESS, 0x7)) << "unknown trustee";
}

TEST_F(AccessRights, RevokeRemovesTheTrusteesExplicitEntries) {
    ASSERT_TRUE(ApplyAccess(folder, FILE_GENERIC_READ, static_cast<AccessFlags>(TrusteeKind::BuiltinUsers)));
    const auto hasUsersEntry = [&] {
        for (const AceView& ace : ReadDacl(folder)) {
            if (ace.sid == L"S-1-5-32-545" && (ace.flags & INHERITED_ACE) == 0) {
                return true;
            }
        }
        return false;
    };
    if (!hasUsersEntry()) {
        GTEST_SKIP() << "Wine keeps no DACL of its own: an entry for BUILTIN\\Users is lost as soon as it is set "
                        "(the list is made again from the Unix mode bits)";
    }
    EXPECT_EQ(GetAccess(folder, static_cast<AccessFlags>(TrusteeKind::BuiltinUsers)) & FILE_GENERIC_READ,
              static_cast<DWORD>(FILE_GENERIC_READ));
    ASSERT_TRUE(ApplyAccess(folder, FILE_GENERIC_READ, 0x104));
    EXPECT_FALSE(hasUsersEntry());
}

TEST(DefaultAccessRights, StartsAsNoChangeAndKeepsWhatIsSet) {
    EXPECT_EQ(GetDefaultAccessRights(), kNoAccessChange);
    ScratchFolder scratch;
    WriteFileText(scratch / L"f", "x");
    SetFileAttributesW((scratch / L"f").c_str(), FILE_ATTRIBUTE_READONLY);
    const DWORD attributes = GetFileAttributesW((scratch / L"f").c_str());
    EXPECT_FALSE(ApplyDefaultAccess(scratch / L"f"));
    EXPECT_EQ(GetFileAttributesW((scratch / L"f").c_str()), attributes);

    EXPECT_EQ(SetDefaultAccessRights(FILE_ATTRIBUTE_NORMAL), static_cast<std::uint32_t>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetDefaultAccessRights(), static_cast<std::uint32_t>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(ApplyDefaultAccess(scratch / L"f"));
    EXPECT_EQ(GetFileAttributesW((scratch / L"f").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    SetDefaultAccessRights(kNoAccessChange);
}

TEST(DefaultAccessRights, ConcurrentSettersLeaveOneOfTheirValues) {
    const std::vector<std::uint32_t> values{0x80, 0x10000000, 0x1F01FF, 0x2};
    std::vector<std::thread> threads;
    std::atomic<int> unknownReads{0};
    for (std::uint32_t value : values) {
        threads.emplace_back([&, value] {
            for (int i = 0; i < 1000; ++i) {
                SetDefaultAccessRights(value);
                const std::uint32_t read = GetDefaultAccessRights();
                if (std::find(values.begin(), values.end(), read) == values.end()) {
                    ++unknownReads;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(unknownReads.load(), 0);
    EXPECT_NE(std::find(values.begin(), values.end(), GetDefaultAccessRights()), values.end());
    SetDefaultAccessRights(kNoAccessChange);
}

}  // namespace
