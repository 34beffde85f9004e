// Whether a copy of an SDK library is trusted: its Authenticode signatures
// verify with the Windows trust provider and name the expected signer.
#pragma once

#include "base/windows_first.h"

#include <cstdint>
#include <set>
#include <string>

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

// kSignatureTrusted when the primary signature verifies (generic verify
// policy, no revocation checks) and every signature looked at names the
// expected signer; kSignerNotAccepted when a verified signature names another
// signer or its name cannot be read; kSignatureNotVerified when the primary
// signature does not verify (no file, unsigned, changed, untrusted). Secondary
// signatures are looked at in order up to the first that does not verify.
// Free of shared state; any thread.
[[nodiscard]] std::uint32_t VerifyLibrarySignature(const std::wstring& path);

// VerifyLibrarySignature(path) == kSignatureTrusted.
[[nodiscard]] bool IsTrustedLibrary(const std::wstring& path);

// True when the leaf certificate of the primary signer in the provider state
// stateData (borrowed; from a WinVerifyTrust verification) has a simple
// display name that is in names. False when any step finds nothing.
[[nodiscard]] bool SignerNameIsAccepted(HANDLE stateData, const AcceptedSignerNames& names);

}  // namespace Quellon::ZULDesktopSDK
