// Reading "slp.json" and matching a product folder against its entries.
#include "base/windows_first.h"

#include "libraries/slp_file.h"

#include "../json/json_test_support.h"
#include "json/json_text.h"
#include "json/json_value.h"
#include "json/text_conversion.h"
#include "support/platform_files.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace TestSupport;
using JsonTestSupport::Parsed;

struct ReadingCase {
    const char* name;
    const char* content;  // null: no file
    bool exists;
    bool documentNull;
    bool parsed;
    bool hasProductLibraryPath;
};

TEST(SlpFile, ReadingTellsWhetherTheFileExistsParsesAndHasProductLibraryPath) {
    const ReadingCase cases[] = {
        {"no file", nullptr, false, true, false, false},
        {"empty file", "", true, true, false, false},
        {"not JSON", "{\"ProductLibraryPath\": ", true, false, false, false},
        {"other members only", R"({"Other": {}})", true, false, true, false},
        {"with entries", R"({"ProductLibraryPath": {"X:\\Prod": {"ZUL": "sdk"}}})", true, false, true, true},
        {"byte-order mark", "\xEF\xBB\xBF{\"ProductLibraryPath\": {}}", true, false, true, true},
    };
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        if (c.content != nullptr) {
            ASSERT_TRUE(WriteFileBytes(folder / L"slp.json", c.content));
        }
        const SlpReading reading = ReadSlpFile(folder.Path());
        EXPECT_EQ(reading.file, folder / L"slp.json");
        EXPECT_EQ(reading.exists, c.exists);
        EXPECT_EQ(reading.document.IsNull(), c.documentNull);
        EXPECT_EQ(reading.parsed, c.parsed);
        EXPECT_EQ(reading.hasProductLibraryPath, c.hasProductLibraryPath);
    }
    const SlpReading noFolder = ReadSlpFile(L"");
    EXPECT_FALSE(noFolder.tooLarge);
    EXPECT_EQ(noFolder.file, L"");
    EXPECT_FALSE(noFolder.exists);
}

struct MatchCase {
    const char* name;
    const char* document;
    SlpMatchKind kind;
    const wchar_t* key;
    const wchar_t* path;
};

TEST(SlpFile, AnExactEntryWinsElseTheFirstPrefixEntryInByteOrder) {
    const std::wstring product = L"X:\\Apps\\Prod\\bin";
    const MatchCase cases[] = {
        {"exact", R"({"ProductLibraryPath": {"X:\\Apps\\Prod\\bin": {"ZUL": "D:\\sdk"}}})", SlpMatchKind::Exact,
         L"X:\\Apps\\Prod\\bin", L"D:\\sdk"},
        {"first prefix in byte order",
         R"({"ProductLibraryPath": {"X:\\Apps\\Prod": {"ZUL": "two"}, "X:\\Apps": {"ZUL": "one"}}})",
         SlpMatchKind::Prefix, L"X:\\Apps", L"one"},
        {"exact over prefix",
         R"({"ProductLibraryPath": {"X:\\Apps": {"ZUL": "one"}, "X:\\Apps\\Prod\\bin": {"ZUL": "exact"}}})",
         SlpMatchKind::Exact, L"X:\\Apps\\Prod\\bin", L"exact"},
        {"exact compares case, the prefix rule does not",
         R"({"ProductLibraryPath": {"x:\\apps\\prod\\BIN": {"ZUL": "folded"}}})", SlpMatchKind::Prefix,
         L"x:\\apps\\prod\\BIN", L"folded"},
        {"prefix key with a trailing separator", R"({"ProductLibraryPath": {"X:\\Apps\\": {"ZUL": "sdk"}}})",
         SlpMatchKind::Prefix, L"X:\\Apps\\", L"sdk"},
        {"relative value kept as written", R"({"ProductLibraryPath": {"X:\\Apps": {"ZUL": "..\\sdk"}}})",
         SlpMatchKind::Prefix, L"X:\\Apps", L"..\\sdk"},
        {"entry without ZUL", R"({"ProductLibraryPath": {"X:\\Apps\\Prod\\bin": {"Other": "x"}}})",
         SlpMatchKind::Exact, L"X:\\Apps\\Prod\\bin", L""},
        {"no component prefix", R"({"ProductLibraryPath": {"X:\\Apps\\Pro": {"ZUL": "sdk"}}})", SlpMatchKind::None,
         L"", L""},
        {"deeper than the product", R"({"ProductLibraryPath": {"X:\\Apps\\Prod\\bin\\x": {"ZUL": "sdk"}}})",
         SlpMatchKind::None, L"", L""},
        {"another drive", R"({"ProductLibraryPath": {"Y:\\Apps": {"ZUL": "sdk"}}})", SlpMatchKind::None, L"", L""},
        {"no ProductLibraryPath", R"({"X:\\Apps\\Prod\\bin": {"ZUL": "sdk"}})", SlpMatchKind::None, L"", L""},
        {"ProductLibraryPath not an object", R"({"ProductLibraryPath": "X:\\Apps"})", SlpMatchKind::None, L"", L""},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SlpMatch match = MatchSlpDocument(Parsed(c.document), product);
        EXPECT_EQ(match.kind, c.kind);
        EXPECT_EQ(match.productFolderKey, c.key);
        EXPECT_EQ(match.productLibraryPath, c.path);
        EXPECT_EQ(match.productLibraryText, WideToUtf8(c.path));
    }
    EXPECT_EQ(MatchSlpDocument(JsonValue(), product).kind, SlpMatchKind::None);
}

// A document whose "ProductLibraryPath" holds each key with its "ZUL" text.
JsonValue SlpWith(const std::vector<std::pair<std::wstring, std::string>>& entries) {
    JsonValue document;
    for (const auto& [key, zul] : entries) {
        Member(Member(Member(document, "ProductLibraryPath"), WideToUtf8(key).c_str()), "ZUL") =
            JsonValue::FromText(zul.c_str());
    }
    return document;
}

TEST(SlpFile, AKeyThatIsNotAFullPathIsNeverMatched) {
    ScratchFolder scratch;
    const std::wstring product = scratch / L"Apps\\Prod\\bin";
    const std::wstring driveRelative = scratch.Path().substr(0, 2) + L"Apps";
    wchar_t saved[1024] = {};
    ASSERT_GT(GetCurrentDirectoryW(1024, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(scratch.Path().c_str()));  // taken from here, "Apps" would be a prefix
    const SlpMatch relative =
        MatchSlpDocument(SlpWith({{L"Apps", "sdk"}, {L"\\Apps", "rooted"}, {driveRelative, "drive"}}), product);
    const SlpMatch behind = MatchSlpDocument(SlpWith({{L"Apps", "sdk"}, {scratch / L"Apps", "full"}}), product);
    SetCurrentDirectoryW(saved);
    EXPECT_EQ(relative.kind, SlpMatchKind::None);
    EXPECT_EQ(relative.keysNotFull, (std::vector<std::wstring>{L"Apps", driveRelative, L"\\Apps"})) << "in byte order";
    EXPECT_EQ(behind.kind, SlpMatchKind::Prefix);
    EXPECT_EQ(behind.productFolderKey, scratch / L"Apps");
    EXPECT_EQ(behind.productLibraryPath, L"full");
    EXPECT_EQ(behind.keysNotFull, (std::vector<std::wstring>{L"Apps"}));
}

// A file with one entry for product, padded with spaces to size bytes.
std::string PaddedSlp(const std::wstring& product, std::size_t size) {
    std::string text = ToJsonText(SlpWith({{product, "sdk"}}));
    text.insert(text.size() - 1, size - text.size(), ' ');
    return text;
}

TEST(SlpFile, AFileLargerThanTheLimitIsRefusedAsUnreadable) {
    const std::wstring product = L"X:\\Apps\\Prod";
    struct SizeCase {
        const char* name;
        std::size_t size;
        bool tooLarge;
    };
    for (const SizeCase& c : {SizeCase{"at the limit", kMaxSlpFileBytes, false},
                              SizeCase{"one byte more", kMaxSlpFileBytes + 1, true},
                              SizeCase{"sixteen MiB", 16u << 20, true}}) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string text = PaddedSlp(product, c.size);
        ASSERT_EQ(text.size(), c.size);
        ASSERT_TRUE(WriteFileBytes(folder / L"slp.json", text));
        const SlpReading reading = ReadSlpFile(folder.Path());
        EXPECT_TRUE(reading.exists);
        EXPECT_EQ(reading.tooLarge, c.tooLarge);
        EXPECT_EQ(reading.parsed, !c.tooLarge);
        EXPECT_FALSE(reading.document.IsNull()) << "read either way: a too large file is not looked for again";
        EXPECT_EQ(reading.hasProductLibraryPath, !c.tooLarge);
        EXPECT_EQ(MatchSlpDocument(reading.document, product).kind, c.tooLarge ? SlpMatchKind::None : SlpMatchKind::Exact);
    }
}

}  // namespace
