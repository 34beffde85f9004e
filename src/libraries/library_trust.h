// Whether a copy of an SDK library is trusted: its Authenticode signatures
// verify with the Windows trust provider and name the expected signer.
#pragma once

#include "base/windows_first.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK {

// Signer names, compared exactly (ordinal, case-sensitive) with the simple
// display name of a signing certificate's subject.
using AcceptedSignerNames = std::set<std::wstring>;

// The expected signer name this build was configured with
// (ZULCONNECTION_EXPECTED_SIGNER_NAME). Static storage; never empty.
const wchar_t* ExpectedSignerName() noexcept;

// Results of VerifyLibrarySignature.
inline constexpr std::uint32_t kSignatureTrusted = 1;
inline constexpr std::uint32_t kSignerNotAccepted = 0;
inline constexpr std::uint32_t kSignatureNotVerified = 0x80070490;  // HRESULT of ERROR_NOT_FOUND

// One signature that the verification walk looked at.
struct SignatureRecord {
    std::uint32_t index = 0;       // 0 the primary, then the secondary ones
    std::int32_t trustResult = 0;  // WinVerifyTrust's answer for it; 0 when it verified
    // The simple display name of its signer's leaf certificate (SignerName),
    // read also when the signature did not verify; "" when it cannot be read.
    std::wstring signerName;
    bool accepted = false;  // it verified and signerName is an accepted name
};

// What the walk of VerifyLibrarySignature saw in one file.
struct SignatureReading {
    std::uint32_t result = kSignatureNotVerified;  // VerifyLibrarySignature's answer
    std::uint32_t secondarySignatureCount = 0;     // as the provider reported it for the primary
    // In the order verified: the primary first, and the walk's last record is
    // the signature that stopped it when one did not verify.
    std::vector<SignatureRecord> signatures;
};

// The walk of VerifyLibrarySignature with every signature it looked at: the
// primary signature (generic verify policy, no revocation checks), then the
// secondary ones up to the first that does not verify. Reads the file only.
// Free of shared state; any thread.
[[nodiscard]] SignatureReading ReadLibrarySignatures(const std::wstring& path);
// The same through file, an open handle of path with read access (borrowed):
// the provider reads the file the caller holds instead of opening path again.
[[nodiscard]] SignatureReading ReadLibrarySignatures(const std::wstring& path, HANDLE file);

// kSignatureTrusted when the primary signature verifies (generic verify
// policy, no revocation checks) and every signature looked at names the
// expected signer; kSignerNotAccepted when a verified signature names another
// signer or its name cannot be read; kSignatureNotVerified when the primary
// signature does not verify (no file, unsigned, changed, untrusted). Secondary
// signatures are looked at in order up to the first that does not verify.
// Free of shared state; any thread.
[[nodiscard]] std::uint32_t VerifyLibrarySignature(const std::wstring& path);
// The same through file, an open handle of path with read access (borrowed),
// as ReadLibrarySignatures(path, file) reads it.
[[nodiscard]] std::uint32_t VerifyLibrarySignature(const std::wstring& path, HANDLE file);

// VerifyLibrarySignature(path) == kSignatureTrusted.
[[nodiscard]] bool IsTrustedLibrary(const std::wstring& path);

// The simple display name of the leaf certificate of the primary signer in
// the provider state stateData (borrowed; from a WinVerifyTrust verification);
// "" when any step finds nothing.
[[nodiscard]] std::wstring SignerName(HANDLE stateData);

// True when the leaf certificate of the primary signer in the provider state
// stateData (borrowed; from a WinVerifyTrust verification) has a simple
// display name (SignerName) that is in names. False when any step finds nothing.
[[nodiscard]] bool SignerNameIsAccepted(HANDLE stateData, const AcceptedSignerNames& names);

}  // namespace Quellon::ZULDesktopSDK
