#include "libraries/library_trust.h"

#include "expected_signer_name.h"
#include "libraries/internal/unique_wintrust_data.h"

#include <cwchar>

namespace Quellon::ZULDesktopSDK {

const wchar_t* ExpectedSignerName() noexcept { return ZUL_EXPECTED_SIGNER_NAME; }

std::wstring SignerName(HANDLE stateData) {
    // Each helper answers null for a state without that part.
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(stateData);
    CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT* certificate = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
    if (certificate == nullptr || certificate->pCert == nullptr) {
        return std::wstring();
    }
    const DWORD units = CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (units == 0) {
        return std::wstring();
    }
    std::wstring name(units, L'\0');
    if (CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), units) == 0) {
        return std::wstring();
    }
    name.resize(std::wcslen(name.c_str()));
    return name;
}

bool SignerNameIsAccepted(HANDLE stateData, const AcceptedSignerNames& names) {
    const std::wstring name = SignerName(stateData);
    return !name.empty() && names.count(name) != 0;
}

SignatureReading ReadLibrarySignatures(const std::wstring& path) { return ReadLibrarySignatures(path, nullptr); }

SignatureReading ReadLibrarySignatures(const std::wstring& path, HANDLE file) {
    const AcceptedSignerNames names{ExpectedSignerName()};
    SignatureReading reading;
    UniqueWinTrustData trust(path, file);
    // The state of a signature that did not verify may still name its signer;
    // the name is only shown, never accepted.
    const auto record = [&](DWORD index, LONG trustResult) -> const SignatureRecord& {
        SignatureRecord& signature = reading.signatures.emplace_back();
        signature.index = index;
        signature.trustResult = trustResult;
        signature.signerName = SignerName(trust.StateData());
        signature.accepted = trustResult == 0 && !signature.signerName.empty() && names.count(signature.signerName) != 0;
        return signature;
    };
    const SignatureRecord& primary = record(0, trust.Verify(0));
    if (primary.trustResult != 0) {
        reading.result = kSignatureNotVerified;
        return reading;
    }
    reading.result = primary.accepted ? kSignatureTrusted : kSignerNotAccepted;
    reading.secondarySignatureCount = trust.SecondarySignatureCount();
    for (DWORD index = 1; index <= reading.secondarySignatureCount; ++index) {
        if (trust.Close() != 0) {
            return reading;  // the state is given up as it is, without the final close
        }
        const SignatureRecord& secondary = record(index, trust.Verify(index));
        if (secondary.trustResult != 0) {
            break;
        }
        if (!secondary.accepted) {
            reading.result = kSignerNotAccepted;
        }
    }
    return reading;  // the destructor closes the state
}

std::uint32_t VerifyLibrarySignature(const std::wstring& path) { return ReadLibrarySignatures(path).result; }

std::uint32_t VerifyLibrarySignature(const std::wstring& path, HANDLE file) {
    return ReadLibrarySignatures(path, file).result;
}

bool IsTrustedLibrary(const std::wstring& path) { return VerifyLibrarySignature(path) == kSignatureTrusted; }

}  // namespace Quellon::ZULDesktopSDK
