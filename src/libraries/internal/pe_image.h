// The headers and sections of a PE image read from the file's bytes, without
// loading it: what the readers of its tables (pe_exports.h, pe_imports.h)
// share. Portable: it reads bytes only, and every offset and count in them is
// checked against the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK {

// The data directories the readers use (IMAGE_DIRECTORY_ENTRY_EXPORT, _IMPORT).
inline constexpr std::size_t kExportDirectory = 0;
inline constexpr std::size_t kImportDirectory = 1;

struct PeDataDirectory {
    std::uint32_t rva = 0;
    std::uint32_t size = 0;
};

// The image in bytes[0, size), which must outlive the view. Not thread-safe
// to build; a built view may be read from any thread.
class PeImage {
public:
    // Reads the headers and the section table. Valid() is false, with the
    // problem, for data that is not a PE image, is cut short, or whose
    // sections overlap (as no image's may).
    PeImage(const std::uint8_t* bytes, std::size_t size);

    [[nodiscard]] bool Valid() const { return problem_.empty(); }
    // A short English text; "" when valid.
    [[nodiscard]] const std::string& Problem() const { return problem_; }
    // IMAGE_FILE_HEADER.Machine and whether IMAGE_FILE_DLL is set, as far as
    // the file header was read (0 and false before it).
    [[nodiscard]] std::uint16_t Machine() const { return machine_; }
    [[nodiscard]] bool IsDll() const { return isDll_; }
    [[nodiscard]] std::size_t Size() const { return size_; }

    // The data directory at index; {0, 0} when the optional header holds none there.
    [[nodiscard]] PeDataDirectory Directory(std::size_t index) const;

    // Where the image's address rva lies in the file: inside a section's raw
    // data, or inside the headers, which the loader maps as they are. False
    // for an address the file does not hold.
    [[nodiscard]] bool FileOffsetOf(std::uint32_t rva, std::size_t& offset) const;

    // Bounds-checked little-endian reads of the file's bytes.
    [[nodiscard]] bool Has(std::size_t offset, std::size_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }
    [[nodiscard]] bool U16(std::size_t offset, std::uint16_t& value) const;
    [[nodiscard]] bool U32(std::size_t offset, std::uint32_t& value) const;
    // The NUL-terminated text at offset, at most kMaxNameLength bytes long;
    // false without a terminator within the file or that limit.
    [[nodiscard]] bool Text(std::size_t offset, std::string& text) const;

    static constexpr std::size_t kMaxNameLength = 4096;

private:
    struct Section {
        std::uint32_t virtualAddress = 0;
        std::uint32_t virtualSize = 0;
        std::uint32_t rawSize = 0;
        std::uint32_t rawOffset = 0;

        [[nodiscard]] std::uint32_t Span() const { return virtualSize > rawSize ? virtualSize : rawSize; }
    };

    void ReadHeaders();  // sets problem_ when it stops
    [[nodiscard]] bool BuildSectionMap(std::vector<Section> sections);

    const std::uint8_t* data_;
    std::size_t size_;
    std::string problem_;
    std::uint16_t machine_ = 0;
    bool isDll_ = false;
    std::uint32_t sizeOfHeaders_ = 0;
    std::size_t directories_ = 0;      // file offset of the first data directory
    std::size_t directoryCount_ = 0;   // those that the optional header holds whole
    // Ordered by address, none of them empty: each address lies in at most
    // one, which a binary search finds, so that a crafted image of 65,535
    // sections and a million names costs no more than its size.
    std::vector<Section> sections_;
};

}  // namespace Quellon::ZULDesktopSDK
