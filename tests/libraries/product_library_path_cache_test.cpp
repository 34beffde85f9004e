// The location cache's life cycle: when "slp.json" is read again, what a
// folder change drops and keeps, and writing entries back.
#include "base/windows_first.h"

#include "libraries/product_library_path_cache.h"

#include "json/json_text.h"

#include "../json/json_test_support.h"
#include "json/json_value.h"
#include "json/text_conversion.h"
#include "storage/data_file_trust.h"
#include "storage/data_folders.h"
#include "storage/path_helpers.h"
#include "storage/path_relations.h"
#include "support/file_race.h"
#include "support/platform_files.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace TestSupport;
using JsonTestSupport::Compact;
using JsonTestSupport::Parsed;

const std::wstring kProduct = L"X:\\Apps\\Prod";

// A document with one entry for kProduct; zul is written as a JSON string.
std::string Entry(const char* zul) {
    JsonValue document;
    Member(Member(Member(document, "ProductLibraryPath"), "X:\\Apps\\Prod"), "ZUL") = JsonValue::FromText(zul);
    return ToJsonText(document);
}

class ProductLibraryPathCacheTest : public testing::Test {
protected:
    void WriteSlp(const std::wstring& folder, const std::string& text) const {
        MakeFolders(folder);
        ASSERT_TRUE(WriteFileBytes(folder + L"\\slp.json", text));
    }
    std::wstring Path() { return cache_.GetProductLibraryLocation(kProduct).path; }

    ScratchFolder scratch_;
    const std::wstring first_ = scratch_ / L"first";
    const std::wstring second_ = scratch_ / L"second";
    ProductLibraryPathCache cache_;
};

TEST_F(ProductLibraryPathCacheTest, AMissingOrEmptyFileIsLookedForAgainOnEveryQuery) {
    EXPECT_EQ(Path(), L"") << "no slp folder yet";
    cache_.SetSlpFolder(first_);
    EXPECT_EQ(Path(), L"") << "no file yet";
    WriteSlp(first_, "");
    EXPECT_EQ(Path(), L"") << "an empty file counts as missing";
    WriteSlp(first_, Entry("D:\\one"));
    EXPECT_EQ(Path(), L"D:\\one");
    const ProductLibraryLocation location = cache_.GetProductLibraryLocation(kProduct);
    EXPECT_EQ(location.productFolderKey, kProduct);
}

TEST_F(ProductLibraryPathCacheTest, AFileIsReadOnceUntilTheSlpFolderChangesEvenWhenItDoesNotParse) {
    cache_.SetSlpFolder(first_);
    WriteSlp(first_, "{ not JSON");
    EXPECT_EQ(Path(), L"");
    WriteSlp(first_, Entry("D:\\one"));
    EXPECT_EQ(Path(), L"") << "an unparsable file counts as read";

    cache_.SetSlpFolder(second_);
    WriteSlp(second_, Entry("D:\\two"));
    EXPECT_EQ(Path(), L"D:\\two");
    WriteSlp(second_, Entry("D:\\changed"));
    EXPECT_EQ(Path(), L"D:\\two") << "a read file is not read again";
    cache_.SetSlpFolder(first_);
    EXPECT_EQ(Path(), L"D:\\one");
}

TEST_F(ProductLibraryPathCacheTest, ChangingTheSlpFolderInLetterCaseOnlyKeepsTheDocument) {
    cache_.SetSlpFolder(first_);
    WriteSlp(first_, Entry("D:\\one"));
    EXPECT_EQ(Path(), L"D:\\one");
    WriteSlp(first_, Entry("D:\\changed"));
    std::wstring upper = first_;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    cache_.SetSlpFolder(upper);
    EXPECT_EQ(cache_.SlpFolder(), first_) << "the same folder is not taken over";
    EXPECT_EQ(Path(), L"D:\\one");
}

TEST_F(ProductLibraryPathCacheTest, TheMatchedPathSurvivesAFolderChangeUntilANewMatch) {
    cache_.SetSlpFolder(first_);
    WriteSlp(first_, Entry("D:\\one"));
    EXPECT_EQ(Path(), L"D:\\one");
    cache_.SetSlpFolder(second_);
    EXPECT_EQ(Path(), L"D:\\one") << "no file in the new folder";
    WriteSlp(second_, R"({"ProductLibraryPath": {"Y:\\Other": {"ZUL": "x"}}})");
    EXPECT_EQ(Path(), L"D:\\one") << "a file without an entry for this product";
    cache_.SetSlpFolder(first_);
    WriteSlp(first_, Entry("D:\\new"));
    EXPECT_EQ(Path(), L"D:\\new");
}

TEST_F(ProductLibraryPathCacheTest, MatchProductEntryReportsWhatMatched) {
    cache_.SetSlpFolder(first_);
    WriteSlp(first_, R"({"ProductLibraryPath": {"X:\\Apps": {"ZUL": "sdk"}}})");
    const SlpMatch match = cache_.MatchProductEntry(kProduct);
    EXPECT_EQ(match.kind, SlpMatchKind::Prefix);
    EXPECT_EQ(match.productFolderKey, L"X:\\Apps");
    EXPECT_EQ(match.productLibraryText, "sdk");
    const ProductLibraryLocation location = cache_.GetProductLibraryLocation(kProduct);
    EXPECT_EQ(location.path, L"sdk");
    EXPECT_EQ(location.productFolderKey, L"X:\\Apps");
}

TEST_F(ProductLibraryPathCacheTest, WritingAnEntryKeepsTheOtherEntriesAndMembers) {
    cache_.SetSlpFolder(first_);
    WriteSlp(first_, R"({"Keep": 1, "ProductLibraryPath": {"Y:\\Other": {"ZUL": "y"}, "X:\\Apps\\Prod": {"ZUL": "old", "Extra": 2}}})");
    ASSERT_TRUE(cache_.WriteProductLibraryPath(kProduct, L"D:\\new"));
    const std::string written = ReadFileBytes(first_ + L"\\slp.json");
    EXPECT_EQ(Compact(Parsed(written)),
              R"({"Keep":1,"ProductLibraryPath":{"X:\\Apps\\Prod":{"ZUL":"D:\\new"},"Y:\\Other":{"ZUL":"y"}}})");
    EXPECT_EQ(written, ToJsonText(Parsed(written))) << "written as the client's JSON text";

    ProductLibraryPathCache fresh;
    fresh.SetSlpFolder(first_);
    EXPECT_EQ(fresh.GetProductLibraryLocation(kProduct).path, L"D:\\new");
}

TEST_F(ProductLibraryPathCacheTest, WritingIntoAFolderWithoutAFileStartsTheDocument) {
    cache_.SetSlpFolder(scratch_ / L"new\\deeper");
    ASSERT_TRUE(cache_.WriteProductLibraryPath(kProduct, L"sdk"));
    EXPECT_EQ(Compact(Parsed(ReadFileBytes(scratch_ / L"new\\deeper\\slp.json"))),
              R"({"ProductLibraryPath":{"X:\\Apps\\Prod":{"ZUL":"sdk"}}})");
}

TEST_F(ProductLibraryPathCacheTest, WritingReportsAFailureInsteadOfSuccess) {
    ProductLibraryPathCache noFolder;
    EXPECT_FALSE(noFolder.WriteProductLibraryPath(kProduct, L"sdk")) << "no slp folder";

    // "slp.json" is a folder here, so the file cannot be written.
    MakeFolders(first_ + L"\\slp.json");
    cache_.SetSlpFolder(first_);
    EXPECT_FALSE(cache_.WriteProductLibraryPath(kProduct, L"sdk"));
}

// Hosts that start while the file is rewritten read a whole file, never one
// cut short (which would read as a file without entries).
TEST_F(ProductLibraryPathCacheTest, ReadersOfAFileBeingRewrittenSeeTheOldOrANewFileWhole) {
    const std::string firstPath = "D:\\first\\" + std::string(200 * 1024, 'a');
    const std::string secondPath = "D:\\second\\" + std::string(200 * 1024, 'b');
    WriteSlp(first_, Entry("D:\\old"));
    ProductLibraryPathCache writers[2];
    for (ProductLibraryPathCache& writer : writers) {
        writer.SetSlpFolder(first_);
    }
    const auto write = [&](ProductLibraryPathCache& writer, const std::string& path) {
        return [&writer, path] { return writer.WriteProductLibraryPath(kProduct, Utf8ToWide(path)); };
    };

    const FileRaceOutcome outcome = RaceOnFile(first_ + L"\\slp.json",
                                               {write(writers[0], firstPath), write(writers[1], secondPath)}, 200,
                                               {Entry("D:\\old"), Entry(firstPath.c_str()), Entry(secondPath.c_str())});

    EXPECT_EQ(outcome.torn, 0) << "of " << outcome.reads << " reads; the first torn: "
                               << (outcome.seen.empty() ? "" : outcome.seen.front());
    EXPECT_GT(outcome.writes[0], 0);
    EXPECT_GT(outcome.writes[1], 0);
    EXPECT_FALSE(Exists(first_ + L"\\slp.json.saving"));
}

TEST_F(ProductLibraryPathCacheTest, StoringAPathWritesItForTheHostExecutablesFolder) {
    cache_.SetSlpFolder(first_);
    ASSERT_TRUE(cache_.StoreProductLibraryPath(L"D:\\stored"));
    const std::string host = WideToUtf8(ParentFolder(ModuleFilePath(nullptr, false)));
    const JsonValue written = Parsed(ReadFileBytes(first_ + L"\\slp.json"));
    EXPECT_EQ(Text(FindMember(FindMember(FindMember(written, "ProductLibraryPath"), host.c_str()), "ZUL")).ToStdString(),
              "D:\\stored");
    EXPECT_EQ(cache_.GetProductLibraryPath(), L"D:\\stored");
}

TEST_F(ProductLibraryPathCacheTest, TheGenerationChangesWithWhatASearchTakesAndOnlyThen) {
    std::uint64_t generation = cache_.Generation();
    const auto changed = [&] {
        const std::uint64_t now = cache_.Generation();
        const bool moved = now != generation;
        generation = now;
        return moved;
    };
    cache_.SetSlpFolder(first_);
    EXPECT_TRUE(changed()) << "a new slp folder";
    EXPECT_EQ(Path(), L"");
    EXPECT_FALSE(changed()) << "a look that finds no file";
    EXPECT_TRUE(cache_.LooksForTheFileAgain());
    WriteSlp(first_, "");
    EXPECT_EQ(Path(), L"");
    EXPECT_FALSE(changed()) << "an empty file leaves the document as it was";
    EXPECT_TRUE(cache_.LooksForTheFileAgain());
    WriteSlp(first_, Entry("X:\\Lib"));
    EXPECT_EQ(Path(), L"X:\\Lib");
    EXPECT_TRUE(changed()) << "the document read and matched";
    EXPECT_FALSE(cache_.LooksForTheFileAgain());
    EXPECT_EQ(Path(), L"X:\\Lib");
    EXPECT_FALSE(changed()) << "a query answered from the document";
    std::wstring upper = first_;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    cache_.SetSlpFolder(upper);
    EXPECT_FALSE(changed()) << "the same folder in other letter case";
    cache_.SetSlpFolder(second_);
    EXPECT_TRUE(changed()) << "another folder drops the document";
    EXPECT_TRUE(cache_.LooksForTheFileAgain());
    ASSERT_TRUE(cache_.WriteProductLibraryPath(kProduct, L"X:\\Other"));
    EXPECT_TRUE(changed()) << "an entry written";
}

// A policy whose machine-wide data folder is a scratch folder, whose reader
// answers with one owner for every path: what Windows would keep.
DataFilePolicy MachinePolicy(const std::wstring& base, bool privileged, const wchar_t* owner) {
    DataFilePolicy policy;
    policy.machineBase = base;
    policy.machineDataFolder = base + L"\\Quellon\\ZULSDK";
    policy.privileged = privileged;
    const std::wstring ownerSid = owner;
    policy.readSecurity = [ownerSid](const std::wstring& path) {
        ObjectSecurity security;
        security.exists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
        security.read = security.exists;
        security.owner = ownerSid;
        security.grants = {{L"S-1-5-18", 0x001F01FF}, {L"S-1-5-32-545", 0x001200A9}};
        return security;
    };
    return policy;
}

constexpr wchar_t kAdministratorsSid[] = L"S-1-5-32-544";
constexpr wchar_t kUserSid[] = L"S-1-5-21-1-2-3-1001";

TEST_F(ProductLibraryPathCacheTest, APrivilegedProcessUsesAMachineWideFileOnlyWhenNoOtherAccountMayChangeIt) {
    const std::wstring base = scratch_ / L"ProgramData";
    const std::wstring data = base + L"\\Quellon\\ZULSDK";
    WriteSlp(data, Entry("D:\\machine"));
    struct TrustCase {
        const char* name;
        bool privileged;
        const wchar_t* owner;
        const wchar_t* path;
    };
    const TrustCase cases[] = {
        {"unprivileged: used as it is", false, kUserSid, L"D:\\machine"},
        {"privileged, owned by a user: ignored", true, kUserSid, L""},
        {"privileged, owned by Administrators: used", true, kAdministratorsSid, L"D:\\machine"},
    };
    for (const TrustCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProductLibraryPathCache cache(MachinePolicy(base, c.privileged, c.owner));
        cache.SetSlpFolder(data);
        EXPECT_EQ(cache.GetProductLibraryLocation(kProduct).path, c.path);
        EXPECT_EQ(cache.LooksForTheFileAgain(), std::wstring(c.path).empty()) << "an ignored file counts as absent";
    }
    ProductLibraryPathCache perUser(MachinePolicy(base, true, kUserSid));
    WriteSlp(first_, Entry("D:\\own"));
    perUser.SetSlpFolder(first_);
    EXPECT_EQ(perUser.GetProductLibraryLocation(kProduct).path, L"D:\\own") << "a per-user file is the user's choice";
}

TEST_F(ProductLibraryPathCacheTest, APrivilegedProcessRefusesANetworkPathFromAMachineWideFile) {
    const std::wstring base = scratch_ / L"ProgramData";
    const std::wstring data = base + L"\\Quellon\\ZULSDK";
    struct NetworkCase {
        const char* zul;
        bool refused;
    };
    const NetworkCase cases[] = {
        {"\\\\server\\share\\sdk", true},  {"\\\\?\\UNC\\server\\share", true},
        {"\\\\?\\C:\\sdk", true},           {"\\\\.\\C:\\sdk", true},
        {"D:\\sdk", false},                   {"sdk", false},
        // PathIsRelativeW calls it relative: it is only ever joined below local folders.
        {"//server/share/sdk", false},
    };
    for (const NetworkCase& c : cases) {
        SCOPED_TRACE(c.zul);
        WriteSlp(data, Entry(c.zul));
        for (const bool privileged : {true, false}) {
            ProductLibraryPathCache cache(MachinePolicy(base, privileged, kAdministratorsSid));
            cache.SetSlpFolder(data);
            const SlpMatch match = cache.MatchProductEntry(kProduct);
            const bool refused = privileged && c.refused;
            EXPECT_EQ(match.kind, SlpMatchKind::Exact);
            EXPECT_EQ(match.productLibraryPath, refused ? std::wstring() : Utf8ToWide(c.zul)) << privileged;
            EXPECT_EQ(match.refusedNetworkPath.empty(), !refused) << privileged;
            EXPECT_EQ(cache.GetProductLibraryLocation(kProduct).path, match.productLibraryPath);
        }
        if (!c.refused) {
            EXPECT_FALSE(IsNetworkPath(PathJoin(kProduct, Utf8ToWide(c.zul)))) << "where the search would look";
        }
    }
    // A relative path joined with a network key.
    JsonValue document;
    Member(Member(Member(document, "ProductLibraryPath"), "\\\\server\\apps"), "ZUL") = JsonValue::FromText("sdk");
    const SlpMatch joined = MatchSlpDocument(document, L"\\\\server\\apps\\prod", true);
    EXPECT_EQ(joined.kind, SlpMatchKind::Prefix);
    EXPECT_EQ(joined.productLibraryPath, L"");
    EXPECT_EQ(joined.refusedNetworkPath, L"\\\\server\\apps\\sdk");
}

}  // namespace
