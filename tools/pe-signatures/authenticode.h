// The Authenticode signatures of a PE image as stored: the primary signature
// of the certificate table's first PKCS#7 entry, then the signatures nested
// in its signer's unauthenticated attributes, in the order in which they are
// stored there (which is the order of Windows' signature indexes 1, 2, ...).
#pragma once

#include "certificate_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PeSignatures {

// Object identifiers the reading looks for.
inline constexpr const char* kOidSignedData = "1.2.840.113549.1.7.2";
inline constexpr const char* kOidIndirectData = "1.3.6.1.4.1.311.2.1.4";  // SPC_INDIRECT_DATA
inline constexpr const char* kOidNestedSignature = "1.3.6.1.4.1.311.2.4.1";

// One signature, its bytes borrowed from the image read.
struct StoredSignature {
    // The whole ContentInfo (a PKCS#7 SignedData); for the primary signature
    // its nested ones are inside it, as stored.
    const std::uint8_t* der = nullptr;
    std::size_t derLength = 0;
    // The SpcIndirectDataContent's contents (its value octets, without its
    // tag and length): what the signer's message digest covers.
    const std::uint8_t* signedContent = nullptr;
    std::size_t signedContentLength = 0;
    std::string digestAlgorithm;          // the file hash's algorithm, as a dotted identifier
    std::vector<std::uint8_t> fileDigest;  // the file hash that the signature names
};

struct SignatureList {
    bool valid = false;
    std::string problem;                    // why not, when not valid
    PeLayout layout;
    std::vector<StoredSignature> signatures;  // 0 the primary, then the nested ones as stored
};

// Reads the signatures of the image in bytes[0, size), which must outlive
// the answer. An image without a certificate table, or whose table holds no
// PKCS#7 entry, is valid with no signatures; one whose signature cannot be
// read gives valid false and why.
[[nodiscard]] SignatureList ReadSignatures(const std::uint8_t* bytes, std::size_t size);

// Reads one ContentInfo holding an Authenticode SignedData at der[0, length).
// Adds its nested signatures' ContentInfos, in stored order, to nested when
// that is given. False, with problem set, when it is not one.
[[nodiscard]] bool ReadSignature(const std::uint8_t* der, std::size_t length, StoredSignature& signature,
                                 std::vector<StoredSignature>* nested, std::string& problem);

}  // namespace PeSignatures
