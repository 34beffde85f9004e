#include "libraries/internal/pe_image.h"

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
constexpr std::size_t kDirectorySize = 8;
constexpr std::size_t kSectionHeaderSize = 40;

}  // namespace

PeImage::PeImage(const std::uint8_t* bytes, std::size_t size) : data_(bytes), size_(bytes != nullptr ? size : 0) {
    ReadHeaders();
}

void PeImage::ReadHeaders() {
    std::uint16_t magic = 0;
    std::uint32_t newHeader = 0;
    if (!Has(0, kDosHeaderSize) || !U16(0, magic) || magic != 0x5A4D || !U32(kNewHeaderOffsetAt, newHeader)) {
        problem_ = "not an MZ executable";
        return;
    }
    std::uint32_t signature = 0;
    if (!U32(newHeader, signature) || signature != 0x00004550) {
        problem_ = "no PE signature";
        return;
    }
    const std::size_t fileHeader = static_cast<std::size_t>(newHeader) + 4;
    std::uint16_t sectionCount = 0;
    std::uint16_t optionalSize = 0;
    std::uint16_t characteristics = 0;
    if (!U16(fileHeader, machine_) || !U16(fileHeader + 2, sectionCount) || !U16(fileHeader + 16, optionalSize) ||
        !U16(fileHeader + 18, characteristics)) {
        problem_ = "the file header is cut short";
        return;
    }
    isDll_ = (characteristics & kFileDll) != 0;
    const std::size_t optional = fileHeader + kFileHeaderSize;
    std::uint16_t optionalMagic = 0;
    if (!Has(optional, optionalSize) || !U16(optional, optionalMagic) ||
        !U32(optional + kSizeOfHeadersAt, sizeOfHeaders_)) {
        problem_ = "the optional header is cut short";
        return;
    }
    std::size_t rvaCountAt = 0;
    if (optionalMagic == kOptionalMagic64) {
        rvaCountAt = kRvaCountAt64;
    } else if (optionalMagic == kOptionalMagic32) {
        rvaCountAt = kRvaCountAt32;
    } else {
        problem_ = "an optional header of an unknown kind";
        return;
    }
    std::uint32_t rvaCount = 0;
    if (rvaCountAt + 4 > optionalSize || !U32(optional + rvaCountAt, rvaCount)) {
        problem_ = "the optional header has no data directories";
        return;
    }
    directories_ = optional + rvaCountAt + 4;
    directoryCount_ = std::min<std::size_t>(rvaCount, (optional + optionalSize - directories_) / kDirectorySize);

    const std::size_t sectionTable = optional + optionalSize;
    if (!Has(sectionTable, static_cast<std::size_t>(sectionCount) * kSectionHeaderSize)) {
        problem_ = "the section table is cut short";
        return;
    }
    std::vector<Section> sections;
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::size_t at = sectionTable + i * kSectionHeaderSize;
        Section section;
        if (!U32(at + 8, section.virtualSize) || !U32(at + 12, section.virtualAddress) ||
            !U32(at + 16, section.rawSize) || !U32(at + 20, section.rawOffset)) {
            problem_ = "the section table is cut short";
            return;
        }
        sections.push_back(section);
    }
    if (!BuildSectionMap(std::move(sections))) {
        problem_ = "its sections overlap, which no image's may";
    }
}

// False when two sections overlap: the format places them in ascending
// order, one after the other.
bool PeImage::BuildSectionMap(std::vector<Section> sections) {
    sections.erase(std::remove_if(sections.begin(), sections.end(), [](const Section& s) { return s.Span() == 0; }),
                   sections.end());
    std::sort(sections.begin(), sections.end(),
              [](const Section& a, const Section& b) { return a.virtualAddress < b.virtualAddress; });
    for (std::size_t i = 1; i < sections.size(); ++i) {
        const std::uint64_t previousEnd = std::uint64_t{sections[i - 1].virtualAddress} + sections[i - 1].Span();
        if (sections[i].virtualAddress < previousEnd) {
            return false;
        }
    }
    sections_ = std::move(sections);
    return true;
}

PeDataDirectory PeImage::Directory(std::size_t index) const {
    PeDataDirectory directory;
    if (!Valid() || index >= directoryCount_ || !U32(directories_ + index * kDirectorySize, directory.rva) ||
        !U32(directories_ + index * kDirectorySize + 4, directory.size)) {
        return PeDataDirectory{};
    }
    return directory;
}

bool PeImage::FileOffsetOf(std::uint32_t rva, std::size_t& offset) const {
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
    if (rva < sizeOfHeaders_) {
        offset = rva;
        return true;
    }
    return false;
}

bool PeImage::U16(std::size_t offset, std::uint16_t& value) const {
    if (!Has(offset, 2)) {
        return false;
    }
    value = static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
    return true;
}

bool PeImage::U32(std::size_t offset, std::uint32_t& value) const {
    if (!Has(offset, 4)) {
        return false;
    }
    value = static_cast<std::uint32_t>(data_[offset]) | (static_cast<std::uint32_t>(data_[offset + 1]) << 8) |
            (static_cast<std::uint32_t>(data_[offset + 2]) << 16) |
            (static_cast<std::uint32_t>(data_[offset + 3]) << 24);
    return true;
}

bool PeImage::Text(std::size_t offset, std::string& text) const {
    if (offset >= size_) {
        return false;
    }
    const std::size_t limit = std::min(size_ - offset, kMaxNameLength + 1);
    const auto* begin = data_ + offset;
    const auto* end = std::find(begin, begin + limit, std::uint8_t{0});
    if (end == begin + limit) {
        return false;
    }
    text.assign(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
    return true;
}

}  // namespace Quellon::ZULDesktopSDK
