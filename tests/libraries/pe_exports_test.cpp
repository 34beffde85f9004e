// The export table read from a PE image's bytes: images made here byte by
// byte (64- and 32-bit, with and without an export table), every shortened
// copy and a table of broken fields, which must never be read beyond; and,
// under Windows, the stand-in SDK libraries, whose names the loader's own
// GetProcAddress must then find.
#include "libraries/pe_exports.h"

#include <gtest/gtest.h>

#include "made_pe_image.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include "base/windows_first.h"

#include "libraries/entry_points.h"
#include "libraries/sdk_libraries.h"
#include "support/standin_copies.h"
#endif

namespace {

using namespace Quellon::ZULDesktopSDK;

using namespace MadePeImage;

// A DLL with one section that holds the export directory, the name table and
// the names (the names last, so that any shortened copy cuts one).
Image MakeImage(const std::vector<std::string>& names, bool sixtyFour = true, bool withExports = true,
                std::uint16_t machine = kMachineAmd64) {
    DllTables tables;
    tables.exportTable = withExports;
    tables.exports = names;
    return MakeDll(tables, sixtyFour, machine);
}

const std::vector<std::string> kNames{"FreeMessage_ZulSDKCore", "InitializeEx_ZulSDKCore", "ProcessMessage_ZulSDKCore"};

TEST(PeExports, TheNamesOfAMadeImageAreReadInTheTablesOrder) {
    for (const bool sixtyFour : {true, false}) {
        SCOPED_TRACE(sixtyFour ? "PE32+" : "PE32");
        const Image image = MakeImage(kNames, sixtyFour, true, sixtyFour ? kMachineAmd64 : 0x14C);
        const PeExportReading reading = ReadPeExports(image.bytes.data(), image.bytes.size());
        ASSERT_TRUE(reading.valid) << reading.problem;
        EXPECT_EQ(reading.names, kNames);
        EXPECT_EQ(reading.machine, sixtyFour ? kMachineAmd64 : 0x14C);
        EXPECT_TRUE(reading.isDll);
    }
}

TEST(PeExports, AnImageWithoutAnExportTableExportsNothing) {
    const Image image = MakeImage(kNames, true, false);
    const PeExportReading reading = ReadPeExports(image.bytes.data(), image.bytes.size());
    EXPECT_TRUE(reading.valid) << reading.problem;
    EXPECT_TRUE(reading.names.empty());
}

TEST(PeExports, EveryShortenedCopyIsRefusedWithoutAReadBeyondIt) {
    ForEachShortenedCopy(MakeImage(kNames), [](const std::vector<std::uint8_t>& shortened) {
        const PeExportReading reading = ReadPeExports(shortened.data(), shortened.size());
        EXPECT_FALSE(reading.valid) << shortened.size() << " bytes";
        EXPECT_FALSE(reading.problem.empty()) << shortened.size() << " bytes";
        EXPECT_TRUE(reading.names.empty()) << shortened.size() << " bytes";
    });
    EXPECT_FALSE(ReadPeExports(nullptr, 100).valid);
}

TEST(PeExports, BrokenFieldsAreRefusedWithTheirProblem) {
    const BrokenImageCase cases[] = {
        {"no MZ", [](Image& i) { i.Put16(0, 0x4D5A); }, "not an MZ executable"},
        {"the new header beyond the file", [](Image& i) { i.Put32(0x3C, 0xFFFFFFF0u); }, "no PE signature"},
        {"no PE signature", [](Image& i) { i.Put32(kNewHeader, 0x00004551); }, "no PE signature"},
        {"an optional header larger than the file", [](Image& i) { i.Put16(kFileHeader + 16, 0xFFFF); },
         "the optional header is cut short"},
        {"an unknown optional header", [](Image& i) { i.Put16(kOptional, 0x107); },
         "an optional header of an unknown kind"},
        {"a section table beyond the file", [](Image& i) { i.Put16(kFileHeader + 2, 0xFFFF); },
         "the section table is cut short"},
        {"an export table outside every section",
         [](Image& i) { i.Put32(kOptional + 112, 0x00900000); }, "the export table lies outside the file"},
        {"more names than the file holds", [](Image& i) { i.Put32(kSectionRaw + 24, 0x40000000); },
         "the export name table lies outside the file"},
        {"a name table outside the file", [](Image& i) { i.Put32(kSectionRaw + 32, 0x7FFFFFFF); },
         "the export name table lies outside the file"},
        {"a name outside the file", [](Image& i) { i.Put32(kSectionRaw + 40, 0x00050000); },
         "an export name lies outside the file"},
        {"a name without its end", [](Image& i) { i.bytes.back() = 'x'; }, "an export name lies outside the file"},
        {"a second section over the first",
         [](Image& i) {
             i.Put16(kFileHeader + 2, 2);
             i.Put32(kOptional + 240 + 40 + 8, 0x100);              // VirtualSize
             i.Put32(kOptional + 240 + 40 + 12, kSectionRva + 8);   // VirtualAddress, inside the first
         },
         "its sections overlap, which no image's may"},
    };
    for (const BrokenImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = MakeImage(kNames);
        c.breakIt(image);
        const PeExportReading reading = ReadPeExports(image.bytes.data(), image.bytes.size());
        EXPECT_FALSE(reading.valid);
        EXPECT_EQ(reading.problem, c.problem);
    }
}

TEST(PeExports, SectionsListedOutOfOrderAreStillFound) {
    Image image = MakeImage(kNames);
    // A second section, at a higher address, listed first: the export section moves to second place.
    const std::size_t first = kOptional + 240;
    for (std::size_t offset = 0; offset < 40; offset += 4) {
        std::uint32_t value = 0;
        std::memcpy(&value, image.bytes.data() + first + offset, 4);
        image.Put32(first + 40 + offset, value);
    }
    image.Put16(kFileHeader + 2, 2);
    image.Put32(first + 8, 0x1000);
    image.Put32(first + 12, 0x8000);
    image.Put32(first + 16, 0);
    const PeExportReading reading = ReadPeExports(image.bytes.data(), image.bytes.size());
    ASSERT_TRUE(reading.valid) << reading.problem;
    EXPECT_EQ(reading.names, kNames);
}

// A crafted table whose entries all name one long name: believed, a 1 MiB
// image gave gigabytes of names. The names together may take no more bytes
// than the file holds.
TEST(PeExports, NamesThatTakeMoreBytesThanTheFileHoldsAreRefused) {
    std::vector<std::string> names(1000, "b");
    names.front() = std::string(4000, 'A');
    Image image = MakeImage(names);
    const std::size_t table = kSectionRaw + 40;
    std::uint32_t firstName = 0;
    std::memcpy(&firstName, image.bytes.data() + table, 4);
    const PeExportReading honest = ReadPeExports(image.bytes.data(), image.bytes.size());
    ASSERT_TRUE(honest.valid) << honest.problem;
    EXPECT_EQ(honest.names, names);
    for (std::size_t i = 1; i < names.size(); ++i) {
        image.Put32(table + i * 4, firstName);
    }
    const PeExportReading crafted = ReadPeExports(image.bytes.data(), image.bytes.size());
    EXPECT_FALSE(crafted.valid);
    EXPECT_EQ(crafted.problem, "its export names take more bytes than the file holds");
    EXPECT_TRUE(crafted.names.empty());
}

#ifdef _WIN32
TEST(PeExports, TheStandInsExportTableNamesWhatTheLoaderFinds) {
    const struct {
        const wchar_t* variant;
        bool processMessage;
        bool initializeEx;
    } cases[] = {{L"full", true, true}, {L"no-process-message", false, true}, {L"initialize-only", true, false}};
    for (const auto& c : cases) {
        const std::wstring path = TestSupport::StandInPath(c.variant, L"5.3.4.0", L"ZulSDKCore");
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        const PeExportReading reading = ReadPeExportsOfFile(path);
        ASSERT_TRUE(reading.valid) << reading.problem;
        EXPECT_EQ(reading.machine, kMachineAmd64);
        EXPECT_TRUE(reading.isDll);
        const ExportedEntryPoints exports = FindEntryPoints(reading.names, NamesWithSuffix(kZulSDKCoreSuffix));
        EXPECT_EQ(exports.processMessage, c.processMessage);
        EXPECT_EQ(exports.initializeEx, c.initializeEx);
        // The loader, mapping the file without running it, finds exactly these names.
        const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
        ASSERT_NE(module, nullptr);
        for (const std::string& name : reading.names) {
            EXPECT_NE(GetProcAddress(module, name.c_str()), nullptr) << name;
        }
        EXPECT_EQ(GetProcAddress(module, "ProcessMessage_ZulSDKCore") != nullptr, c.processMessage);
        FreeLibrary(module);
    }
    EXPECT_FALSE(ReadPeExportsOfFile(L"C:\\no\\such\\file.dll").valid);
}
#endif

}  // namespace
