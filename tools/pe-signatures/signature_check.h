// Whether one stored Authenticode signature holds for the file it lies in,
// checked with OpenSSL's libcrypto as Windows' trust provider would judge it:
// the file hash it names is the file's, its signer's signature over the
// signed content verifies, and the signer's certificate chains to a trusted
// root, is valid now and may sign code.
#pragma once

#include "authenticode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PeSignatures {

struct SignatureVerdict {
    bool verified = false;
    bool fileHashMatches = false;  // the file hash the signature names is the file's
    std::string signer;            // the signing certificate's subject common name; "" when unknown
    std::string problem;           // why it does not verify; "" when it does
};

// The Authenticode hash of the file in bytes (whose layout is layout) with
// the algorithm named by a dotted identifier; empty when the algorithm is
// unknown.
[[nodiscard]] std::vector<std::uint8_t> FileHash(const std::uint8_t* bytes, const PeLayout& layout,
                                                 const std::string& algorithm);

// The short name of a digest algorithm's dotted identifier ("SHA256"), or
// the identifier itself when OpenSSL does not know it.
[[nodiscard]] std::string DigestName(const std::string& algorithm);

// The subject common name of the certificate that made signature; "" when
// it cannot be read.
[[nodiscard]] std::string SignerName(const StoredSignature& signature);

// Checks signature (one of list's, read from bytes) against the file, with
// the certificates of the PEM file trustedRoots as the only trusted ones.
// A trust store that cannot be read is a problem, and nothing verifies.
[[nodiscard]] SignatureVerdict CheckSignature(const std::uint8_t* bytes, const SignatureList& list,
                                              const StoredSignature& signature, const std::string& trustedRoots);

}  // namespace PeSignatures
