#include "libraries/library_trust.h"

#include "expected_signer_name.h"
#include "libraries/unique_wintrust_data.h"

#include <cwchar>

namespace Quellon::ZULDesktopSDK {

const wchar_t* ExpectedSignerName() noexcept { return ZUL_EXPECTED_SIGNER_NAME; }

bool SignerNameIsAccepted(HANDLE stateData, const AcceptedSignerNames& names) {
    // Each helper answers null for a state without that part.
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(stateData);
    CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT* certificate = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
    if (certificate == nullptr || certificate->pCert == nullptr) {
        return false;
    }
    const DWORD units = CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (units == 0) {
        return false;
    }
    std::wstring name(units, L'\0');
    if (CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), units) == 0) {
        return false;
    }
    name.resize(std::wcslen(name.c_str()));
    return names.count(name) != 0;
}

std::uint32_t VerifyLibrarySignature(const std::wstring& path) {
    const AcceptedSignerNames names{ExpectedSignerName()};
    UniqueWinTrustData trust(path);
    if (trust.Verify(0) != 0) {
        return kSignatureNotVerified;
    }
    std::uint32_t result = SignerNameIsAccepted(trust.StateData(), names) ? kSignatureTrusted : kSignerNotAccepted;
    const DWORD secondaryCount = trust.SecondarySignatureCount();
    for (DWORD index = 1; index <= secondaryCount; ++index) {
        if (trust.Close() != 0) {
            return result;  // the state is given up as it is, without the final close
        }
        if (trust.Verify(index) != 0) {
            break;
        }
        if (!SignerNameIsAccepted(trust.StateData(), names)) {
            result = kSignerNotAccepted;
        }
    }
    return result;  // the destructor closes the state
}

bool IsTrustedLibrary(const std::wstring& path) { return VerifyLibrarySignature(path) == kSignatureTrusted; }

}  // namespace Quellon::ZULDesktopSDK
