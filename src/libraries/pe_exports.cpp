#include "libraries/internal/pe_exports.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace Quellon::ZULDesktopSDK {

namespace {

// The offsets and sizes of the documented PE layout that the reading uses.
constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kNewHeaderOffsetAt = 0x3C;      // e_lfanew
constexpr std::size_t kFileHeaderSize = 20;           // after the 4-byte "PE\0\0"
constexpr std::uint16_t kFileDll = 0x2000;            // IMAGE_FILE_DLL
constexpr std::uint16_t kOptionalMagic32 = 0x10B;
constexpr std::uint16_t kOptionalMagic64 = 0x20B;
constexpr std::size_t kSizeOfHeadersAt = 60;          // in both optional header forms
constexpr std::size_t kRvaCountAt32 = 92;
constexpr std::size_t kRvaCountAt64 = 108;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kExportDirectorySize = 40;
constexpr std::size_t kMaxNameLength = 4096;

// Bounds-checked little-endian reads over the image's bytes.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    [[nodiscard]] bool Has(std::size_t offset, std::size_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }
    [[nodiscard]] bool U16(std::size_t offset, std::uint16_t& value) const {
        if (!Has(offset, 2)) {
            return false;
        }
        value = static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
        return true;
    }
    [[nodiscard]] bool U32(std::size_t offset, std::uint32_t& value) const {
        if (!Has(offset, 4)) {
            return false;
        }
        value = static_cast<std::uint32_t>(data_[offset]) | (static_cast<std::uint32_t>(data_[offset + 1]) << 8) |
                (static_cast<std::uint32_t>(data_[offset + 2]) << 16) |
                (static_cast<std::uint32_t>(data_[offset + 3]) << 24);
        return true;
    }
    // The NUL-terminated text at offset, at most kMaxNameLength bytes long.
    [[nodiscard]] bool Text(std::size_t offset, std::string& text) const {
        if (offset >= size_) {
            return false;
        }
        const std::size_t limit = std::min(size_ - offset, kMaxNameLength + 1);
        const auto* begin = data_ + offset;
        const auto* end = std::find(begin, begin + limit, std::uint8_t{0});
        if (end == begin + limit) {
            return false;  // no terminator within the file or the limit
        }
        text.assign(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

struct Section {
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;

    [[nodiscard]] std::uint32_t Span() const { return std::max(virtualSize, rawSize); }
};

// The sections ordered by address, none of them empty: each address lies in
// at most one, which a binary search finds, so that a crafted image of
// 65,535 sections and a million names costs no more than its size.
class SectionMap {
public:
    // False when two sections overlap, as no image's may: the format places
    // them in ascending order, one after the other.
    [[nodiscard]] bool Build(std::vector<Section> sections) {
        sections.erase(std::remove_if(sections.begin(), sections.end(), [](const Section& s) { return s.Span() == 0; }),
                       sections.end());
        std::sort(sections.begin(), sections.end(),
                  [](const Section& a, const Section& b) { return a.virtualAddress < b.virtualAddress; });
        for (std::size_t i = 1; i < sections.size(); ++i) {
            const std::uint64_t previousEnd =
                std::uint64_t{sections[i - 1].virtualAddress} + sections[i - 1].Span();
            if (sections[i].virtualAddress < previousEnd) {
                return false;
            }
        }
        sections_ = std::move(sections);
        return true;
    }

    // Where the image's address rva lies in the file: inside a section's raw
    // data, or inside the headers, which the loader maps as they are.
    [[nodiscard]] bool FileOffsetOf(std::uint32_t rva, std::uint32_t sizeOfHeaders, std::size_t& offset) const {
        auto after = std::upper_bound(sections_.begin(), sections_.end(), rva,
                                      [](std::uint32_t address, const Section& s) { return address < s.virtualAddress; });
        if (after != sections_.begin()) {
            const Section& section = *std::prev(after);
            const std::uint32_t within = rva - section.virtualAddress;
            if (within < section.Span()) {
                if (within >= section.rawSize) {
                    return false;  // zero-filled memory that the file does not hold
                }
                offset = static_cast<std::size_t>(section.rawOffset) + within;
                return true;
            }
        }
        if (rva < sizeOfHeaders) {
            offset = rva;
            return true;
        }
        return false;
    }

private:
    std::vector<Section> sections_;
};

PeExportReading Failed(PeExportReading reading, const char* problem) {
    reading.valid = false;
    reading.problem = problem;
    reading.names.clear();
    return reading;
}

}  // namespace

PeExportReading ReadPeExports(const std::uint8_t* data, std::size_t size) {
    PeExportReading reading;
    const Bytes bytes(data, data != nullptr ? size : 0);
    std::uint16_t magic = 0;
    std::uint32_t newHeader = 0;
    if (!bytes.Has(0, kDosHeaderSize) || !bytes.U16(0, magic) || magic != 0x5A4D ||
        !bytes.U32(kNewHeaderOffsetAt, newHeader)) {
        return Failed(reading, "not an MZ executable");
    }
    std::uint32_t signature = 0;
    if (!bytes.U32(newHeader, signature) || signature != 0x00004550) {
        return Failed(reading, "no PE signature");
    }
    const std::size_t fileHeader = static_cast<std::size_t>(newHeader) + 4;
    std::uint16_t sectionCount = 0;
    std::uint16_t optionalSize = 0;
    std::uint16_t characteristics = 0;
    if (!bytes.U16(fileHeader, reading.machine) || !bytes.U16(fileHeader + 2, sectionCount) ||
        !bytes.U16(fileHeader + 16, optionalSize) || !bytes.U16(fileHeader + 18, characteristics)) {
        return Failed(reading, "the file header is cut short");
    }
    reading.isDll = (characteristics & kFileDll) != 0;
    const std::size_t optional = fileHeader + kFileHeaderSize;
    std::uint16_t optionalMagic = 0;
    std::uint32_t sizeOfHeaders = 0;
    if (!bytes.Has(optional, optionalSize) || !bytes.U16(optional, optionalMagic) ||
        !bytes.U32(optional + kSizeOfHeadersAt, sizeOfHeaders)) {
        return Failed(reading, "the optional header is cut short");
    }
    std::size_t rvaCountAt = 0;
    if (optionalMagic == kOptionalMagic64) {
        rvaCountAt = kRvaCountAt64;
    } else if (optionalMagic == kOptionalMagic32) {
        rvaCountAt = kRvaCountAt32;
    } else {
        return Failed(reading, "an optional header of an unknown kind");
    }
    std::uint32_t rvaCount = 0;
    if (rvaCountAt + 4 > optionalSize || !bytes.U32(optional + rvaCountAt, rvaCount)) {
        return Failed(reading, "the optional header has no data directories");
    }

    std::vector<Section> sections;
    SectionMap map;
    const std::size_t sectionTable = optional + optionalSize;
    if (!bytes.Has(sectionTable, static_cast<std::size_t>(sectionCount) * kSectionHeaderSize)) {
        return Failed(reading, "the section table is cut short");
    }
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::size_t at = sectionTable + i * kSectionHeaderSize;
        Section section;
        if (!bytes.U32(at + 8, section.virtualSize) || !bytes.U32(at + 12, section.virtualAddress) ||
            !bytes.U32(at + 16, section.rawSize) || !bytes.U32(at + 20, section.rawOffset)) {
            return Failed(reading, "the section table is cut short");
        }
        sections.push_back(section);
    }
    if (!map.Build(std::move(sections))) {
        return Failed(reading, "its sections overlap, which no image's may");
    }

    // The export table is data directory 0; an image without one exports nothing.
    std::uint32_t exportRva = 0;
    std::uint32_t exportSize = 0;
    const std::size_t directories = optional + rvaCountAt + 4;
    if (rvaCount == 0 || directories + 8 > optional + optionalSize || !bytes.U32(directories, exportRva) ||
        !bytes.U32(directories + 4, exportSize)) {
        reading.valid = true;
        return reading;
    }
    if (exportRva == 0 && exportSize == 0) {
        reading.valid = true;
        return reading;
    }
    std::size_t exportAt = 0;
    if (!map.FileOffsetOf(exportRva, sizeOfHeaders, exportAt) || !bytes.Has(exportAt, kExportDirectorySize)) {
        return Failed(reading, "the export table lies outside the file");
    }
    std::uint32_t nameCount = 0;
    std::uint32_t namesRva = 0;
    if (!bytes.U32(exportAt + 24, nameCount) || !bytes.U32(exportAt + 32, namesRva)) {
        return Failed(reading, "the export table is cut short");
    }
    if (nameCount == 0) {
        reading.valid = true;
        return reading;
    }
    std::size_t namesAt = 0;
    if (!map.FileOffsetOf(namesRva, sizeOfHeaders, namesAt) ||
        !bytes.Has(namesAt, static_cast<std::size_t>(nameCount) * 4)) {
        return Failed(reading, "the export name table lies outside the file");
    }
    // Each name lies in the file once, terminator included: names that add up
    // to more than the file holds share their bytes, as only a crafted table
    // does, and reading them all would cost without bound.
    std::size_t nameBytes = 0;
    for (std::size_t i = 0; i < nameCount; ++i) {
        std::uint32_t nameRva = 0;
        std::size_t nameAt = 0;
        std::string name;
        if (!bytes.U32(namesAt + i * 4, nameRva) || !map.FileOffsetOf(nameRva, sizeOfHeaders, nameAt) ||
            !bytes.Text(nameAt, name)) {
            return Failed(reading, "an export name lies outside the file");
        }
        nameBytes += name.size() + 1;
        if (nameBytes > size) {
            return Failed(reading, "its export names take more bytes than the file holds");
        }
        reading.names.push_back(std::move(name));
    }
    reading.valid = true;
    return reading;
}

}  // namespace Quellon::ZULDesktopSDK
