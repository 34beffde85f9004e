// The verdict on a machine-wide data file over owners and permissions that a
// fake reader answers: what Windows would keep, which Wine cannot.
#include "storage/data_file_trust.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;

constexpr wchar_t kSystem[] = L"S-1-5-18";
constexpr wchar_t kAdministrators[] = L"S-1-5-32-544";
constexpr wchar_t kTrustedInstaller[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
constexpr wchar_t kUsers[] = L"S-1-5-32-545";
constexpr wchar_t kEveryone[] = L"S-1-1-0";
constexpr wchar_t kSomeUser[] = L"S-1-5-21-1-2-3-1001";

constexpr std::uint32_t kFullControl = 0x001F01FF;
constexpr std::uint32_t kReadAndExecute = 0x001200A9;
constexpr std::uint32_t kAddFileAndFolder = 0x00000006;  // FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY
constexpr std::uint32_t kDeleteChild = 0x00000040;
constexpr std::uint32_t kWriteDac = 0x00040000;
constexpr std::uint32_t kGenericWrite = 0x40000000;
constexpr std::uint32_t kGenericAll = 0x10000000;

// An object owned by owner whose DACL grants SYSTEM and Administrators full
// control, Users read and execute, and the extra grants.
ObjectSecurity Owned(const wchar_t* owner, std::vector<AccessGrant> extra = {}) {
    ObjectSecurity security;
    security.exists = true;
    security.read = true;
    security.owner = owner;
    security.grants = {{kSystem, kFullControl}, {kAdministrators, kFullControl}, {kUsers, kReadAndExecute}};
    security.grants.insert(security.grants.end(), extra.begin(), extra.end());
    return security;
}

// A fake file system: every path it knows, and missing for the rest.
class FakeReader {
public:
    FakeReader& Set(const std::wstring& path, ObjectSecurity security) {
        objects_[path] = std::move(security);
        return *this;
    }
    SecurityReader Reader() const {
        return [this](const std::wstring& path) {
            const auto found = objects_.find(path);
            return found != objects_.end() ? found->second : ObjectSecurity();
        };
    }

private:
    std::map<std::wstring, ObjectSecurity> objects_;
};

const std::wstring kRoot = L"C:\\";
const std::wstring kProgramData = L"C:\\ProgramData";
const std::wstring kVendor = L"C:\\ProgramData\\Quellon";
const std::wstring kData = L"C:\\ProgramData\\Quellon\\ZULSDK";
const std::wstring kSlp = L"C:\\ProgramData\\Quellon\\ZULSDK\\slp.json";

// Windows' own defaults above the data folder: every user may add files and
// folders to the drive's root and to ProgramData; an installer made the rest
// for SYSTEM and Administrators alone.
FakeReader DefaultMachine() {
    FakeReader reader;
    reader.Set(kRoot, Owned(kTrustedInstaller, {{L"S-1-5-11", 0x00000004}}))
        .Set(kProgramData, Owned(kSystem, {{kUsers, kAddFileAndFolder}}))
        .Set(kVendor, Owned(kAdministrators))
        .Set(kData, Owned(kAdministrators))
        .Set(kSlp, Owned(kAdministrators));
    return reader;
}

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
    FakeReader missing = DefaultMachine();
    missing.Set(kData, ObjectSecurity());
    const DataFileUse absent = CheckDataFile(PolicyOver(missing, true), kData, DataFileKind::Folder);
    EXPECT_FALSE(absent.usable) << "a privileged host makes no machine-wide data folder of its own";
    EXPECT_EQ(absent.reason, "does not exist");
    EXPECT_TRUE(CheckDataFile(PolicyOver(missing, false), kData, DataFileKind::Folder).usable);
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
