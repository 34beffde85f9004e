// The import table read from a PE image's bytes: images made here byte by
// byte, every shortened copy and a table of broken fields, which must never
// be read beyond, and tables that would cost more than their file's size;
// under Windows, the stand-in SDK libraries, whose table the loader's mapping
// of the file must show alike.
#include "libraries/pe_imports.h"

#include <gtest/gtest.h>

#include "made_pe_image.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
#include "base/windows_first.h"

#include "support/standin_copies.h"
#endif

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace MadePeImage;

constexpr std::uint16_t kAmd64 = 0x8664;
constexpr std::size_t kEntrySize = kImportEntrySize;

// An image whose one section holds the import table (an entry per name and
// the closing empty one), then the names, last, so that any shortened copy
// cuts one.
Image MakeImage(const std::vector<std::string>& libraries, bool sixtyFour = true) {
    DllTables tables;
    tables.imports = libraries;
    return MakeDll(tables, sixtyFour, sixtyFour ? kAmd64 : 0x14C);
}

const std::vector<std::string> kLibraries{"KERNEL32.dll", "mor_api-i.dll", "msvcrt.dll"};

PeImportReading Read(const Image& image) { return ReadPeImports(image.bytes.data(), image.bytes.size()); }

TEST(PeImports, TheLibrariesOfAMadeImageAreReadInTheTablesOrder) {
    for (const bool sixtyFour : {true, false}) {
        SCOPED_TRACE(sixtyFour ? "PE32+" : "PE32");
        const PeImportReading reading = Read(MakeImage(kLibraries, sixtyFour));
        ASSERT_TRUE(reading.valid) << reading.problem;
        EXPECT_EQ(reading.libraries, kLibraries);
    }
}

TEST(PeImports, AnImageWithoutAnImportTableImportsNothing) {
    Image image = MakeImage(kLibraries);
    SetDirectory(image, true, 1, 0, 0);
    const PeImportReading reading = Read(image);
    EXPECT_TRUE(reading.valid) << reading.problem;
    EXPECT_TRUE(reading.libraries.empty());
}

TEST(PeImports, TheTableEndsAtTheFirstEntryWithoutANameOrAnAddressTableAsTheLoaderReadsIt) {
    for (const std::size_t field : {std::size_t{12}, std::size_t{16}}) {
        SCOPED_TRACE(field == 12 ? "no name" : "no address table");
        Image image = MakeImage(kLibraries);
        image.Put32(Raw(kSectionRva) + kEntrySize + field, 0);  // the second entry
        const PeImportReading reading = Read(image);
        ASSERT_TRUE(reading.valid) << reading.problem;
        EXPECT_EQ(reading.libraries, std::vector<std::string>{"KERNEL32.dll"});
    }
}

TEST(PeImports, EveryShortenedCopyIsRefusedWithoutAReadBeyondIt) {
    ForEachShortenedCopy(MakeImage(kLibraries), [](const std::vector<std::uint8_t>& shortened) {
        const PeImportReading reading = ReadPeImports(shortened.data(), shortened.size());
        EXPECT_FALSE(reading.valid) << shortened.size() << " bytes";
        EXPECT_FALSE(reading.problem.empty()) << shortened.size() << " bytes";
        EXPECT_TRUE(reading.libraries.empty()) << shortened.size() << " bytes";
    });
    EXPECT_FALSE(ReadPeImports(nullptr, 100).valid);
}

TEST(PeImports, BrokenFieldsAreRefusedWithTheirProblem) {
    const BrokenImageCase cases[] = {
        {"no MZ", [](Image& i) { i.Put16(0, 0x4D5A); }, "not an MZ executable"},
        {"a section table beyond the file", [](Image& i) { i.Put16(kFileHeader + 2, 0xFFFF); },
         "the section table is cut short"},
        {"a table outside every section", [](Image& i) { SetDirectory(i, true, 1, 0x00900000, 20); },
         "the import table lies outside the file"},
        {"a table whose last entry runs past the section's bytes",
         [](Image& i) {
             const std::uint32_t sectionSize = static_cast<std::uint32_t>(i.bytes.size() - kSectionRaw);
             SetDirectory(i, true, 1, kSectionRva + sectionSize - 10, 20);
         },
         "the import table lies outside the file"},
        {"a table at the end of the address space", [](Image& i) { SetDirectory(i, true, 1, 0xFFFFFFF0u, 20); },
         "the import table lies outside the file"},
        {"a name outside the file", [](Image& i) { i.Put32(Raw(kSectionRva) + 12, 0x00050000); },
         "an imported library's name lies outside the file"},
        {"a name without its end", [](Image& i) { i.bytes.back() = 'x'; },
         "an imported library's name lies outside the file"},
    };
    for (const BrokenImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = MakeImage(kLibraries);
        c.breakIt(image);
        const PeImportReading reading = Read(image);
        EXPECT_FALSE(reading.valid);
        EXPECT_EQ(reading.problem, c.problem);
        EXPECT_TRUE(reading.libraries.empty());
    }
}

// Entries that all name one long name: believed, a small image would give
// names far beyond its size. The names together may take no more bytes than
// the file holds.
TEST(PeImports, NamesThatTakeMoreBytesThanTheFileHoldsAreRefused) {
    std::vector<std::string> names(200, "b.dll");
    names.front() = std::string(4000, 'A') + ".dll";
    Image image = MakeImage(names);
    const PeImportReading honest = Read(image);
    ASSERT_TRUE(honest.valid) << honest.problem;
    EXPECT_EQ(honest.libraries, names);
    std::uint32_t firstName = 0;
    for (int i = 0; i < 4; ++i) {
        firstName |= static_cast<std::uint32_t>(image.bytes[Raw(kSectionRva) + 12 + static_cast<std::size_t>(i)]) << (8 * i);
    }
    for (std::size_t i = 1; i < names.size(); ++i) {
        image.Put32(Raw(kSectionRva) + i * kEntrySize + 12, firstName);
    }
    const PeImportReading crafted = Read(image);
    EXPECT_FALSE(crafted.valid);
    EXPECT_EQ(crafted.problem, "its imported libraries' names take more bytes than the file holds");
    EXPECT_TRUE(crafted.libraries.empty());
}

// Sections may map the same bytes of the file, so a table without its closing
// entry can run through more entries than the file holds; each entry must
// take bytes of its own, or the walk would cost without bound.
TEST(PeImports, ATableThatClaimsMoreEntriesThanTheFileHoldsIsRefused) {
    constexpr auto kSpan = static_cast<std::uint32_t>(kEntrySize * 410);  // whole entries, so that each section holds its own
    constexpr std::uint32_t kName = 0x300;  // in the headers, which the loader maps as they are
    constexpr int kSections = 2;
    Image image = MakeHeaders(kSpan, true, kAmd64);
    image.Put16(kFileHeader + 2, kSections);
    for (int s = 1; s < kSections; ++s) {
        const std::size_t section = SectionTable(true) + static_cast<std::size_t>(s) * 40;
        image.Put32(section + 8, kSpan);
        image.Put32(section + 12, kSectionRva + static_cast<std::uint32_t>(s) * kSpan);
        image.Put32(section + 16, kSpan);
        image.Put32(section + 20, kSectionRaw);  // the first section's bytes once more
    }
    image.PutText(kName, "a.dll");
    for (std::size_t at = kSectionRaw; at + kEntrySize <= kSectionRaw + kSpan; at += kEntrySize) {
        image.Put32(at + 12, kName);
        image.Put32(at + 16, kSectionRva);
    }
    SetDirectory(image, true, 1, kSectionRva, kSpan);
    const PeImportReading reading = Read(image);
    EXPECT_FALSE(reading.valid);
    EXPECT_EQ(reading.problem, "its import table takes more entries than the file holds");
}

#ifdef _WIN32
// The DLL names of the import table in a module that the loader mapped, read
// through its addresses (which is what a mapped image's RVAs are).
std::vector<std::string> MappedImports(HMODULE module) {
    const auto* base = reinterpret_cast<const std::uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> names;
    if (directory.VirtualAddress == 0) {
        return names;
    }
    for (const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         entry->Name != 0 && entry->FirstThunk != 0; ++entry) {
        names.emplace_back(reinterpret_cast<const char*>(base + entry->Name));
    }
    return names;
}

TEST(PeImports, TheStandInsImportTableIsTheOneTheLoaderMaps) {
    const struct {
        const wchar_t* variant;
        const char* importsAlso;  // beside KERNEL32.dll and msvcrt.dll
    } cases[] = {{L"full", nullptr}, {L"imports-dep", "zuldep.dll"}};
    for (const auto& c : cases) {
        const std::wstring path = TestSupport::StandInPath(c.variant, L"5.3.4.0", L"ZulSDKCore");
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        std::vector<std::uint8_t> bytes(GetFileSize(file, nullptr));
        DWORD read = 0;
        const BOOL ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        CloseHandle(file);
        ASSERT_TRUE(ok && read == bytes.size());
        const PeImportReading reading = ReadPeImports(bytes.data(), bytes.size());
        ASSERT_TRUE(reading.valid) << reading.problem;
        std::size_t expected = 2;
        if (c.importsAlso != nullptr) {
            ++expected;
            EXPECT_NE(std::find(reading.libraries.begin(), reading.libraries.end(), c.importsAlso),
                      reading.libraries.end());
        }
        EXPECT_EQ(reading.libraries.size(), expected);
        // The loader, mapping the file without resolving its imports, shows the same table.
        const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(reading.libraries, MappedImports(module));
        FreeLibrary(module);
    }
}
#endif

}  // namespace
