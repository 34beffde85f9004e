/*
 * Finds the checksum field, the security directory entry and the certificate table of a PE image,
 * and derives from them the ranges to hash. ReadPeLayout follows a chain in which each offset
 * comes from bytes read just before: DOS header, PE header, optional header, directory entry,
 * table. Each step must therefore be bounds-checked before the next read, because Read16 and
 * Read32 check nothing themselves. A step that does not fit ends in Refuse.
 */
#include "certificate_table.h"

namespace PeSignatures {

namespace {

constexpr std::size_t kNewHeaderOffsetAt = 0x3C;  // e_lfanew
constexpr std::size_t kFileHeaderSize = 20;       // after the 4-byte "PE\0\0"
constexpr std::uint16_t kOptionalMagic32 = 0x10B;
constexpr std::uint16_t kOptionalMagic64 = 0x20B;
constexpr std::size_t kChecksumAt = 64;           // in both optional header forms
// Offsets within the optional header; the data directories start right after this 4-byte count.
constexpr std::size_t kDirectoryCountAt32 = 92;
constexpr std::size_t kDirectoryCountAt64 = 108;
constexpr std::uint32_t kSecurityDirectory = 4;   // IMAGE_DIRECTORY_ENTRY_SECURITY
constexpr std::size_t kDirectoryEntrySize = 8;
constexpr std::size_t kCertificateHeaderSize = 8;

// Built byte by byte, so neither alignment nor the host's byte order matters. The casts come
// before the shifts because a top byte of 0x80 or more would not fit a signed int when shifted by
// 24.
std::uint32_t Read32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Starts from a fresh layout, so offsets and entries gathered before the failure are not returned.
PeLayout Refuse(std::string problem) {
    PeLayout layout;
    layout.problem = std::move(problem);
    return layout;
}

// Testing the offset first keeps the subtraction from wrapping, and no sum is formed that could
// overflow. With size 100 and offset 96, a count of 8 fails because only 4 bytes are left.
bool Fits(std::size_t size, std::size_t offset, std::size_t count) { return offset <= size && count <= size - offset; }

}  // namespace

PeLayout ReadPeLayout(const std::uint8_t* bytes, std::size_t size) {
    // The size test must come first: it covers the two magic bytes and the 4-byte offset at 0x3C,
    // so at least 64 bytes are needed.
    if (!Fits(size, 0, kNewHeaderOffsetAt + 4) || bytes[0] != 'M' || bytes[1] != 'Z') {
        return Refuse("not a PE image: no MZ header");
    }
    const std::size_t pe = Read32(bytes + kNewHeaderOffsetAt);
    if (!Fits(size, pe, 4 + kFileHeaderSize) || bytes[pe] != 'P' || bytes[pe + 1] != 'E' || bytes[pe + 2] != 0 ||
        bytes[pe + 3] != 0) {
        return Refuse("not a PE image: no PE signature where the DOS header points");
    }
    // SizeOfOptionalHeader, 16 bytes into the file header, which follows the 4-byte signature.
    const std::size_t optionalSize = Read16(bytes + pe + 4 + 16);
    const std::size_t optional = pe + 4 + kFileHeaderSize;
    // The minimum of 2 covers the magic read next.
    if (!Fits(size, optional, optionalSize) || optionalSize < 2) {
        return Refuse("the optional header does not fit in the file");
    }
    const std::uint16_t magic = Read16(bytes + optional);
    std::size_t countAt = 0;
    if (magic == kOptionalMagic32) {
        countAt = kDirectoryCountAt32;
    } else if (magic == kOptionalMagic64) {
        countAt = kDirectoryCountAt64;
    } else {
        return Refuse("unknown optional header magic");
    }
    // Also guarantees that the checksum field at 64 lies within the header, since countAt is at
    // least 92.
    if (optionalSize < countAt + 4) {
        return Refuse("the optional header holds no data directories");
    }
    const std::size_t directories = optional + countAt + 4;
    const std::size_t security = directories + kSecurityDirectory * kDirectoryEntrySize;
    // Index 4 exists only if the count is 5 or more, and the header must really be long enough to
    // hold it. In the 32-bit form the entry is at 92 + 4 + 32 = 128, so the header needs 136
    // bytes.
    if (Read32(bytes + optional + countAt) <= kSecurityDirectory ||
        security + kDirectoryEntrySize > optional + optionalSize) {
        return Refuse("the optional header has no security data directory");
    }

    PeLayout layout;
    layout.checksumOffset = optional + kChecksumAt;
    layout.securityDirectoryOffset = security;
    layout.tableOffset = Read32(bytes + security);  // a file offset, not an address
    layout.tableLength = Read32(bytes + security + 4);
    // Either field being zero means no table. Clearing both keeps the loop below from running and
    // lets the hash reach the end of the file. A table that does exist must start after the
    // security entry, or the last hashed range would end before it begins.
    if (layout.tableOffset == 0 || layout.tableLength == 0) {
        layout.tableOffset = 0;
        layout.tableLength = 0;
    } else if (!Fits(size, layout.tableOffset, layout.tableLength) || layout.tableOffset < security + kDirectoryEntrySize) {
        return Refuse("the certificate table lies outside the file");
    }

    for (std::size_t at = layout.tableOffset; at < layout.tableOffset + layout.tableLength;) {
        const std::size_t left = layout.tableOffset + layout.tableLength - at;
        if (left < kCertificateHeaderSize) {
            return Refuse("a certificate entry's header is cut short");
        }
        CertificateEntry entry;
        entry.offset = at;
        entry.length = Read32(bytes + at);
        entry.revision = Read16(bytes + at + 4);
        entry.type = Read16(bytes + at + 6);
        // The lower bound keeps dataLength from wrapping and makes the loop advance; the upper
        // bound keeps the entry inside the table.
        if (entry.length < kCertificateHeaderSize || entry.length > left) {
            return Refuse("a certificate entry's length does not fit in the table");
        }
        entry.dataOffset = at + kCertificateHeaderSize;
        entry.dataLength = entry.length - kCertificateHeaderSize;
        layout.entries.push_back(entry);
        // Entries start on 8-byte boundaries; the last one's padding may end the table.
        const std::size_t padded = (static_cast<std::size_t>(entry.length) + 7) & ~static_cast<std::size_t>(7);
        // A length of 13 pads to 16. With 40 bytes left the next entry starts 16 further on; with
        // 13 or 16 left this was the last one, whether or not its padding is stored.
        if (padded >= left) {
            break;
        }
        at += padded;
    }

    const std::size_t hashedEnd = layout.tableOffset != 0 ? layout.tableOffset : size;
    // The gaps between the ranges are the 4-byte checksum and the 8-byte directory entry, both of
    // which change when a file is signed.
    layout.hashedRanges = {{0, layout.checksumOffset},
                           {layout.checksumOffset + 4, layout.securityDirectoryOffset},
                           {layout.securityDirectoryOffset + kDirectoryEntrySize, hashedEnd}};
    layout.valid = true;
    return layout;
}

}  // namespace PeSignatures
