// The verdict on a machine-wide data file over owners and permissions that a
// fake reader answers: what Windows would keep, which Wine cannot.
#include "storage/data_file_trust.h"

#include "object_security_fake.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace SecurityFake;

std::vector<std::wstring> SlpChain() { return {kSlp, kData, kVendor, kProgramData, kRoot}; }

struct ChainCase {
    const char* name;
    std::wstring path;     // the object changed
    ObjectSecurity security;
    bool trusted;
    const char* reason;    // the start of the reason; "" when trusted
};

TEST(JudgeChain, TheFileAndItsFolderMayBeWrittenByNoOtherAccountAndNoFolderAboveReplaced) {
    ObjectSecurity link = Owned(kAdministrators);
    link.isLink = true;
    ObjectSecurity unreadable;
    unreadable.exists = true;
    unreadable.error = 5;
    ObjectSecurity noDacl = Owned(kAdministrators);
    noDacl.nullDacl = true;
    noDacl.grants.clear();
    const ChainCase cases[] = {
        {"Windows' defaults and an installer's folders", L"", ObjectSecurity(), true, ""},
        {"the file owned by a user", kSlp, Owned(kSomeUser), false, "is owned by S-1-5-21-1-2-3-1001"},
        {"a folder above owned by a user", kVendor, Owned(kSomeUser), false, "is owned by S-1-5-21-1-2-3-1001"},
        {"the file owned by TrustedInstaller", kSlp, Owned(kTrustedInstaller), true, ""},
        {"the file writable by Everyone", kSlp, Owned(kAdministrators, {{kEveryone, 0x00000002}}), false,
         "Everyone (S-1-1-0) may write, delete or re-permit it (access 0x00000002)"},
        {"the file appendable by Users", kSlp, Owned(kAdministrators, {{kUsers, 0x00000004}}), false,
         "Users (S-1-5-32-545) may write"},
        {"the file under GENERIC_WRITE", kSlp, Owned(kAdministrators, {{kUsers, kGenericWrite}}), false, "Users"},
        {"the file under GENERIC_ALL", kSlp, Owned(kAdministrators, {{kUsers, kGenericAll}}), false, "Users"},
        {"the file re-permitted by a user", kSlp, Owned(kAdministrators, {{kSomeUser, kWriteDac}}), false,
         "S-1-5-21-1-2-3-1001 may write"},
        {"files may be added to the data folder", kData, Owned(kAdministrators, {{kUsers, kAddFileAndFolder}}), false,
         "Users (S-1-5-32-545) may write, delete or re-permit it (access 0x00000006)"},
        {"a child of the data folder may be deleted", kData, Owned(kAdministrators, {{kUsers, kDeleteChild}}), false,
         "Users"},
        {"files may be added above the data folder", kVendor, Owned(kAdministrators, {{kUsers, kAddFileAndFolder}}),
         true, ""},
        {"GENERIC_WRITE above the data folder replaces nothing", kVendor,
         Owned(kAdministrators, {{kUsers, kGenericWrite}}), true, ""},
        {"a child of ProgramData may be deleted", kProgramData, Owned(kSystem, {{kUsers, kDeleteChild}}), false,
         "Users (S-1-5-32-545) may replace or re-permit it (access 0x00000040)"},
        {"the root may be re-permitted", kRoot, Owned(kTrustedInstaller, {{L"S-1-5-11", kWriteDac}}), false,
         "Authenticated Users (S-1-5-11) may replace"},
        {"a grant whose trustee cannot be read", kSlp, Owned(kAdministrators, {{L"", 0x00000002}}), false,
         "an account that cannot be read may write"},
        {"a folder above is a link", kVendor, link, false, "is a link or a junction"},
        {"the file's owner cannot be read", kSlp, unreadable, false, "its owner and permissions cannot be read (error 5)"},
        {"a null DACL", kProgramData, noDacl, false, "has no DACL"},
        {"a folder above is missing", kVendor, ObjectSecurity(), false, "does not exist"},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeReader reader = DefaultMachine();
        if (!c.path.empty()) {
            reader.Set(c.path, c.security);
        }
        const TrustVerdict verdict = JudgeChain(SlpChain(), 2, reader.Reader());
        EXPECT_EQ(verdict.trusted, c.trusted) << verdict.reason;
        EXPECT_EQ(verdict.path, c.trusted ? std::wstring() : c.path);
        EXPECT_EQ(verdict.reason.rfind(c.reason, 0), 0u) << verdict.reason;
    }
}

TEST(JudgeChain, OnlyTheFirstGuardedEntriesAreHeldToTheWriteRights) {
    FakeReader reader = DefaultMachine();
    reader.Set(kData, Owned(kAdministrators, {{kUsers, kAddFileAndFolder}}));
    EXPECT_FALSE(JudgeChain(SlpChain(), 2, reader.Reader()).trusted) << "the folder that holds the file";
    EXPECT_TRUE(JudgeChain(SlpChain(), 1, reader.Reader()).trusted) << "only the file guarded";
    EXPECT_FALSE(JudgeChain({}, 1, reader.Reader()).trusted);
    EXPECT_FALSE(JudgeChain(SlpChain(), 2, SecurityReader()).trusted);
}

DataFilePolicy PolicyOver(const FakeReader& reader, bool privileged) {
    return DataFilePolicy{kProgramData, kData, privileged, reader.Reader()};
}

TEST(CheckDataFile, AFileOutsideTheMachineWideFolderIsUsedUnchecked) {
    FakeReader reader;  // knows nothing: every path would be missing
    for (const bool privileged : {false, true}) {
        for (const std::wstring& path : {std::wstring(L"C:\\Users\\u\\AppData\\Roaming\\Quellon\\ZULSDK\\slp.json"),
                                         std::wstring(L"C:\\ProgramData\\Quellon\\ZULSDK2\\slp.json"),
                                         std::wstring(L"C:\\ProgramData\\Quellon")}) {
            const DataFileUse use = CheckDataFile(PolicyOver(reader, privileged), path, DataFileKind::File);
            EXPECT_FALSE(use.machineWide);
            EXPECT_FALSE(use.checked);
            EXPECT_TRUE(use.usable);
        }
    }
}

TEST(CheckDataFile, AnyProcessRefusesALinkBetweenProgramDataAndTheFile) {
    ObjectSecurity link = Owned(kAdministrators);
    link.isLink = true;
    for (const std::wstring& linked : {kVendor, kData, kSlp}) {
        SCOPED_TRACE(::testing::PrintToString(linked));
        FakeReader reader = DefaultMachine();
        reader.Set(linked, link);
        const DataFileUse use = CheckDataFile(PolicyOver(reader, false), kSlp, DataFileKind::File);
        EXPECT_TRUE(use.machineWide);
        EXPECT_FALSE(use.checked);
        EXPECT_FALSE(use.usable);
        EXPECT_EQ(use.refusedPath, linked);
        EXPECT_EQ(use.reason, "is a link or a junction where the machine-wide data folder lies");
    }
    FakeReader programDataLinked = DefaultMachine();
    ObjectSecurity programData = Owned(kSystem);
    programData.isLink = true;
    programDataLinked.Set(kProgramData, programData);
    EXPECT_TRUE(CheckDataFile(PolicyOver(programDataLinked, false), kSlp, DataFileKind::File).usable)
        << "ProgramData itself is where Windows says it is";
    EXPECT_FALSE(CheckDataFile(PolicyOver(programDataLinked, true), kSlp, DataFileKind::File).usable)
        << "a privileged process checks every folder above";
}

TEST(CheckDataFile, OnlyAPrivilegedProcessHoldsTheFileToItsOwnersAndPermissions) {
    FakeReader reader = DefaultMachine();
    reader.Set(kSlp, Owned(kSomeUser, {{kSomeUser, kFullControl}}));
    const DataFileUse plain = CheckDataFile(PolicyOver(reader, false), kSlp, DataFileKind::File);
    EXPECT_TRUE(plain.machineWide);
    EXPECT_FALSE(plain.checked);
    EXPECT_TRUE(plain.usable) << "an unprivileged host reads what its user could have written anyway";
    const DataFileUse privileged = CheckDataFile(PolicyOver(reader, true), kSlp, DataFileKind::File);
    EXPECT_TRUE(privileged.checked);
    EXPECT_FALSE(privileged.usable);
    EXPECT_EQ(privileged.refusedPath, kSlp);
    EXPECT_EQ(privileged.reason.rfind("is owned by S-1-5-21-1-2-3-1001", 0), 0u) << privileged.reason;

    const DataFileUse trusted = CheckDataFile(PolicyOver(DefaultMachine(), true), kSlp, DataFileKind::File);
    EXPECT_TRUE(trusted.checked);
    EXPECT_TRUE(trusted.usable);
}

TEST(CheckDataFile, TheFolderItselfIsGuardedAgainstWritesAndTheFoldersAboveAgainstReplacing) {
    FakeReader addable = DefaultMachine();
    addable.Set(kData, Owned(kAdministrators, {{kUsers, kAddFileAndFolder}}));
    EXPECT_FALSE(CheckDataFile(PolicyOver(addable, true), kData, DataFileKind::Folder).usable);
    FakeReader vendorAddable = DefaultMachine();
    vendorAddable.Set(kVendor, Owned(kAdministrators, {{kUsers, kAddFileAndFolder}}));
    EXPECT_TRUE(CheckDataFile(PolicyOver(vendorAddable, true), kData, DataFileKind::Folder).usable);
}

// A missing machine-wide data folder is one a privileged process makes with
// its own DACL, so only the folders above it matter, and only for what would
// replace them.
TEST(CheckDataFile, APrivilegedProcessMakesTheMissingDataFolderOnlyWhereNoOtherAccountMayReplaceAFolderAbove) {
    ObjectSecurity link = Owned(kAdministrators);
    link.isLink = true;
    struct MissingCase {
        const char* name;
        std::vector<std::wstring> missing;
        std::map<std::wstring, ObjectSecurity> changed;
        bool privileged;
        bool toMake;
        std::wstring refusedPath;  // "" when usable
        const char* reason;        // the start of the reason
    };
    const MissingCase cases[] = {
        {"the data folder missing below an installer's Quellon", {kData}, {}, true, true, L"", ""},
        {"Quellon missing too", {kData, kVendor}, {}, true, true, L"", ""},
        {"others may add folders to Quellon", {kData}, {{kVendor, Owned(kAdministrators, {{kUsers, kAddFileAndFolder}})}},
         true, true, L"", ""},
        {"Quellon owned by a user", {kData}, {{kVendor, Owned(kSomeUser)}}, true, false, kVendor,
         "is owned by S-1-5-21-1-2-3-1001"},
        {"Quellon deletable by Users", {kData}, {{kVendor, Owned(kAdministrators, {{kUsers, kDelete}})}}, true, false,
         kVendor, "Users (S-1-5-32-545) may replace or re-permit it (access 0x00010000)"},
        {"Quellon missing, a child of ProgramData deletable by Users", {kData, kVendor},
         {{kProgramData, Owned(kSystem, {{kUsers, kDeleteChild}})}}, true, false, kProgramData, "Users"},
        {"Quellon is a link: refused before owners are asked", {kData}, {{kVendor, link}}, true, false, kVendor,
         "is a link or a junction"},
        {"ProgramData itself missing: nothing above the data folders is made", {kData, kVendor, kProgramData}, {},
         true, false, kProgramData, "does not exist"},
        {"unprivileged: made as before, unchecked", {kData}, {{kVendor, Owned(kSomeUser)}}, false, false, L"", ""},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeReader reader = DefaultMachine();
        reader.Set(kSlp, ObjectSecurity());
        for (const std::wstring& path : c.missing) {
            reader.Set(path, ObjectSecurity());
        }
        for (const auto& [path, security] : c.changed) {
            reader.Set(path, security);
        }
        const DataFileUse use = CheckDataFile(PolicyOver(reader, c.privileged), kData, DataFileKind::Folder);
        EXPECT_TRUE(use.machineWide);
        const bool linked = c.changed.count(kVendor) != 0 && c.changed.at(kVendor).isLink;
        EXPECT_EQ(use.checked, c.privileged && !linked);
        EXPECT_EQ(use.toMake, c.toMake);
        EXPECT_EQ(use.usable, c.refusedPath.empty()) << use.reason;
        EXPECT_EQ(use.refusedPath, c.refusedPath);
        EXPECT_EQ(use.reason.rfind(c.reason, 0), 0u) << use.reason;
    }
    FakeReader noFile = DefaultMachine();
    noFile.Set(kSlp, ObjectSecurity());
    const DataFileUse file = CheckDataFile(PolicyOver(noFile, true), kSlp, DataFileKind::File);
    EXPECT_FALSE(file.toMake) << "only the data folder is made, never a file";
    EXPECT_FALSE(file.usable);
    EXPECT_EQ(file.reason, "does not exist");
    const DataFileUse below = CheckDataFile(PolicyOver(noFile, true), kSlp, DataFileKind::Folder);
    EXPECT_FALSE(below.toMake) << "nor a folder inside it";
}

TEST(AccountText, NamesTheWellKnownAccountsOfTheDefaultPermissions) {
    EXPECT_EQ(AccountText(L"S-1-1-0"), "Everyone (S-1-1-0)");
    EXPECT_EQ(AccountText(L"S-1-5-32-545"), "Users (S-1-5-32-545)");
    EXPECT_EQ(AccountText(L"S-1-5-21-1-2-3-1001"), "S-1-5-21-1-2-3-1001");
    EXPECT_EQ(AccountText(L""), "an account that cannot be read");
    EXPECT_TRUE(IsTrustedAccount(kSystem));
    EXPECT_TRUE(IsTrustedAccount(kAdministrators));
    EXPECT_TRUE(IsTrustedAccount(kTrustedInstaller));
    EXPECT_FALSE(IsTrustedAccount(kUsers));
    EXPECT_FALSE(IsTrustedAccount(L""));
}

}  // namespace
