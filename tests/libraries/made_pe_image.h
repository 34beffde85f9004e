// PE images made byte by byte for the tests of the table readers: the
// headers of a DLL with one section, and a DLL whose section holds an export
// table, an import table or both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace MadePeImage {

// A little-endian image under construction.
struct Image {
    std::vector<std::uint8_t> bytes;

    void Put16(std::size_t at, std::uint16_t value) {
        Grow(at + 2);
        bytes[at] = static_cast<std::uint8_t>(value);
        bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    void Put32(std::size_t at, std::uint32_t value) {
        Grow(at + 4);
        for (int i = 0; i < 4; ++i) {
            bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
    void PutText(std::size_t at, const std::string& text) {
        Grow(at + text.size() + 1);
        std::memcpy(bytes.data() + at, text.c_str(), text.size() + 1);
    }
    void Grow(std::size_t size) {
        if (bytes.size() < size) {
            bytes.resize(size, 0);
        }
    }
};

// Where the made image keeps its parts, for the tests that break them.
constexpr std::size_t kNewHeader = 0x80;
constexpr std::size_t kFileHeader = kNewHeader + 4;
constexpr std::size_t kOptional = kFileHeader + 20;
constexpr std::uint32_t kSectionRva = 0x1000;
constexpr std::uint32_t kSectionRaw = 0x400;
constexpr std::uint16_t kDllCharacteristics = 0x2022;  // executable, large-address aware, DLL

constexpr std::size_t OptionalSize(bool sixtyFour) { return sixtyFour ? 240 : 224; }
constexpr std::size_t RvaCountAt(bool sixtyFour) { return kOptional + (sixtyFour ? 108 : 92); }
constexpr std::size_t SectionTable(bool sixtyFour) { return kOptional + OptionalSize(sixtyFour); }

// The file offset of an address in the one section.
constexpr std::size_t Raw(std::uint32_t rva) { return static_cast<std::size_t>(rva - kSectionRva + kSectionRaw); }

// The headers of an image with 16 data directories, all empty, and one
// section of sectionSize bytes at kSectionRva (file offset kSectionRaw), the
// file grown to its end.
inline Image MakeHeaders(std::uint32_t sectionSize, bool sixtyFour, std::uint16_t machine,
                         std::uint16_t characteristics = kDllCharacteristics) {
    Image image;
    image.Put16(0, 0x5A4D);
    image.Put32(0x3C, static_cast<std::uint32_t>(kNewHeader));
    image.Put32(kNewHeader, 0x00004550);
    image.Put16(kFileHeader, machine);
    image.Put16(kFileHeader + 2, 1);  // one section
    image.Put16(kFileHeader + 16, static_cast<std::uint16_t>(OptionalSize(sixtyFour)));
    image.Put16(kFileHeader + 18, characteristics);
    image.Put16(kOptional, sixtyFour ? 0x20B : 0x10B);
    image.Put32(kOptional + 60, kSectionRaw);  // SizeOfHeaders
    image.Put32(RvaCountAt(sixtyFour), 16);
    const std::size_t section = SectionTable(sixtyFour);
    image.Put32(section + 8, sectionSize);   // VirtualSize
    image.Put32(section + 12, kSectionRva);  // VirtualAddress
    image.Put32(section + 16, sectionSize);  // SizeOfRawData
    image.Put32(section + 20, kSectionRaw);  // PointerToRawData
    image.Grow(Raw(kSectionRva + sectionSize));
    return image;
}

// Sets data directory index (0 exports, 1 imports).
inline void SetDirectory(Image& image, bool sixtyFour, std::size_t index, std::uint32_t rva, std::uint32_t size) {
    image.Put32(RvaCountAt(sixtyFour) + 4 + index * 8, rva);
    image.Put32(RvaCountAt(sixtyFour) + 8 + index * 8, size);
}

// Hands check each copy of image cut short, at every size below its own, in
// a block of its own, so that a read past the copy's end leaves the block.
template <typename Check>
void ForEachShortenedCopy(const Image& image, Check check) {
    for (std::size_t size = 0; size < image.bytes.size(); ++size) {
        const std::vector<std::uint8_t> shortened(image.bytes.begin(),
                                                  image.bytes.begin() + static_cast<std::ptrdiff_t>(size));
        check(shortened);
    }
}

// One way to break a made image, and the problem a reader must then give.
struct BrokenImageCase {
    const char* name;
    void (*breakIt)(Image&);
    const char* problem;
};

// What MakeDll puts in the section, in this order: the export directory, its
// name table and the names (when exportTable or exports is not empty), then
// the import table, an entry per library and the closing empty one, and the
// libraries' names (when imports is not empty). So the last part's names end
// the file, and any shortened copy cuts one of them.
struct DllTables {
    bool exportTable = false;           // the directory entry names the export directory
    std::vector<std::string> exports;
    std::vector<std::string> imports;   // each entry's address table points at the section's start
};

constexpr std::size_t kExportDirectorySize = 40;
constexpr std::size_t kImportEntrySize = 20;

inline Image MakeDll(const DllTables& tables, bool sixtyFour = true, std::uint16_t machine = 0x8664,
                     std::uint16_t characteristics = kDllCharacteristics) {
    const bool exportPart = tables.exportTable || !tables.exports.empty();
    const std::uint32_t exportDirectory = kSectionRva;
    const std::uint32_t nameTable = exportDirectory + (exportPart ? kExportDirectorySize : 0);
    const std::uint32_t firstExportName = nameTable + static_cast<std::uint32_t>(tables.exports.size() * 4);
    std::uint32_t importTable = firstExportName;
    for (const std::string& name : tables.exports) {
        importTable += static_cast<std::uint32_t>(name.size() + 1);
    }
    const std::uint32_t importEntries =
        tables.imports.empty() ? 0 : static_cast<std::uint32_t>((tables.imports.size() + 1) * kImportEntrySize);
    const std::uint32_t firstImportName = importTable + importEntries;
    std::uint32_t end = firstImportName;
    for (const std::string& name : tables.imports) {
        end += static_cast<std::uint32_t>(name.size() + 1);
    }
    const std::uint32_t exportSize = importTable - kSectionRva;
    Image image = MakeHeaders(end - kSectionRva, sixtyFour, machine, characteristics);
    if (tables.exportTable) {
        SetDirectory(image, sixtyFour, 0, exportDirectory, exportSize);
    }
    if (exportPart) {
        const auto count = static_cast<std::uint32_t>(tables.exports.size());
        image.Put32(Raw(exportDirectory) + 20, count);  // NumberOfFunctions
        image.Put32(Raw(exportDirectory) + 24, count);  // NumberOfNames
        image.Put32(Raw(exportDirectory) + 32, nameTable);
        std::uint32_t nameAt = firstExportName;
        for (std::size_t i = 0; i < tables.exports.size(); ++i) {
            image.Put32(Raw(nameTable) + i * 4, nameAt);
            image.PutText(Raw(nameAt), tables.exports[i]);
            nameAt += static_cast<std::uint32_t>(tables.exports[i].size() + 1);
        }
    }
    if (!tables.imports.empty()) {
        SetDirectory(image, sixtyFour, 1, importTable, importEntries);
        std::uint32_t nameAt = firstImportName;
        for (std::size_t i = 0; i < tables.imports.size(); ++i) {
            const std::size_t entry = Raw(importTable) + i * kImportEntrySize;
            image.Put32(entry + 12, nameAt);
            image.Put32(entry + 16, kSectionRva);
            image.PutText(Raw(nameAt), tables.imports[i]);
            nameAt += static_cast<std::uint32_t>(tables.imports[i].size() + 1);
        }
    }
    return image;
}

}  // namespace MadePeImage
