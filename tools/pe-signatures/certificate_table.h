// Where the Authenticode parts of a PE image lie, read from its bytes: the
// certificate table that the security data directory names, its entries, and
// the byte ranges the file's Authenticode hash covers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace PeSignatures {

// WIN_CERTIFICATE.wCertificateType of a PKCS#7 SignedData, the only type
// Authenticode uses.
inline constexpr std::uint16_t kCertificateTypePkcsSignedData = 0x0002;

// One WIN_CERTIFICATE of the table.
struct CertificateEntry {
    std::size_t offset = 0;         // of its 8-byte header, in the file
    std::uint32_t length = 0;       // dwLength: header and certificate
    std::uint16_t revision = 0;     // wRevision
    std::uint16_t type = 0;         // wCertificateType
    std::size_t dataOffset = 0;     // of bCertificate, in the file
    std::size_t dataLength = 0;     // dwLength less the header
};

struct PeLayout {
    bool valid = false;
    std::string problem;  // why not, when not valid
    std::size_t checksumOffset = 0;           // of OptionalHeader.CheckSum
    std::size_t securityDirectoryOffset = 0;  // of the 8-byte security data directory entry
    std::size_t tableOffset = 0;              // the table's file offset (0: no table)
    std::size_t tableLength = 0;
    std::vector<CertificateEntry> entries;    // in the order stored
    // The [begin, end) ranges of the file that its Authenticode hash covers:
    // everything before the table but the checksum and the security entry.
    std::vector<std::pair<std::size_t, std::size_t>> hashedRanges;
};

// Reads the layout of the image in bytes[0, size). Never reads outside them;
// an image whose headers or table do not fit gives valid false and why.
[[nodiscard]] PeLayout ReadPeLayout(const std::uint8_t* bytes, std::size_t size);

}  // namespace PeSignatures
