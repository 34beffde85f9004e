// WinVerifyTrust's data for one file, with the signature settings that MinGW's
// wintrust.h lacks, and an owner that closes the provider's state.
#pragma once

#include "base/windows_first.h"

#include <wincrypt.h>
#include <wintrust.h>

#include <cstddef>
#include <string>

namespace Quellon::ZULDesktopSDK {

// The documented layouts of WINTRUST_SIGNATURE_SETTINGS and of WINTRUST_DATA
// with its last member, pSignatureSettings.
namespace WinTrustLayout {

// dwFlags: verify the signature at dwIndex (0 the primary, then the secondary ones).
inline constexpr DWORD WSS_VERIFY_SPECIFIC = 0x00000001;
// dwFlags: have the provider fill cSecondarySigs.
inline constexpr DWORD WSS_GET_SECONDARY_SIG_COUNT = 0x00000002;

// Which signature to verify; pointed to by WINTRUST_DATA::pSignatureSettings.
struct WINTRUST_SIGNATURE_SETTINGS {
    DWORD cbStruct;
    DWORD dwIndex;
    DWORD dwFlags;
    DWORD cSecondarySigs;
    DWORD dwVerifiedSigIndex;
    PCERT_STRONG_SIGN_PARA pCryptoPolicy;
};

// MinGW's WINTRUST_DATA plus pSignatureSettings; passed to WinVerifyTrust as its data.
struct WINTRUST_DATA {
    DWORD cbStruct;
    LPVOID pPolicyCallbackData;
    LPVOID pSIPClientData;
    DWORD dwUIChoice;
    DWORD fdwRevocationChecks;
    DWORD dwUnionChoice;
    union {
        WINTRUST_FILE_INFO* pFile;
        WINTRUST_CATALOG_INFO* pCatalog;
        WINTRUST_BLOB_INFO* pBlob;
        WINTRUST_SGNR_INFO* pSgnr;
        WINTRUST_CERT_INFO* pCert;
    };
    DWORD dwStateAction;
    HANDLE hWVTStateData;
    WCHAR* pwszURLReference;
    DWORD dwProvFlags;
    DWORD dwUIContext;
    WINTRUST_SIGNATURE_SETTINGS* pSignatureSettings;
};

static_assert(sizeof(WINTRUST_SIGNATURE_SETTINGS) == 32, "WINTRUST_SIGNATURE_SETTINGS is 32 bytes on x64");
static_assert(sizeof(WINTRUST_DATA) == 88, "WINTRUST_DATA with pSignatureSettings is 88 bytes on x64");
static_assert(offsetof(WINTRUST_DATA, pSignatureSettings) == sizeof(::WINTRUST_DATA),
              "pSignatureSettings follows the members MinGW declares");
static_assert(sizeof(WINTRUST_FILE_INFO) == 32, "WINTRUST_FILE_INFO is 32 bytes on x64");

}  // namespace WinTrustLayout

// The trust data for verifying one file's Authenticode signatures with the
// generic verify policy (WINTRUST_ACTION_GENERIC_VERIFY_V2): no UI, no
// revocation checks, signature settings asking for the signature at an index
// and for the number of secondary signatures. Owns the provider's state after
// a verification and closes it (WTD_STATEACTION_CLOSE) in its destructor.
// Neither copyable nor movable: the trust data points into the object itself.
// One thread at a time.
class UniqueWinTrustData {
public:
    // Keeps its own copy of path. With file (an open handle of that file with
    // read access, borrowed for the object's life), the provider reads the
    // signature through it rather than opening path again, so that what is
    // checked is the file the caller holds.
    explicit UniqueWinTrustData(std::wstring path, HANDLE file = nullptr);
    ~UniqueWinTrustData();
    UniqueWinTrustData(const UniqueWinTrustData&) = delete;
    UniqueWinTrustData& operator=(const UniqueWinTrustData&) = delete;

    // WinVerifyTrust (null window) for the signature at index (0 the primary)
    // with a cleared state and the state action verify; 0 when it verified.
    // A state still open from before is closed first. Afterwards a state is
    // held whatever the result, until Close or destruction.
    [[nodiscard]] LONG Verify(DWORD index);

    // WinVerifyTrust with the state action close; its result. No state is held
    // afterwards, whatever the result, so the destructor does not close again.
    [[nodiscard]] LONG Close();

    // The provider's state of the last Verify; owned by this object.
    HANDLE StateData() const noexcept { return data_.hWVTStateData; }
    // The number of secondary signatures the last Verify reported.
    DWORD SecondarySignatureCount() const noexcept { return settings_.cSecondarySigs; }
    // True between a Verify and the next Close.
    bool HoldsState() const noexcept { return holdsState_; }

    // The structures as they stand, for tests of how they are filled.
    const WinTrustLayout::WINTRUST_DATA& Data() const noexcept { return data_; }
    const WINTRUST_FILE_INFO& FileInfo() const noexcept { return file_; }
    const WinTrustLayout::WINTRUST_SIGNATURE_SETTINGS& Settings() const noexcept { return settings_; }

private:
    LONG Call();

    std::wstring path_;
    WINTRUST_FILE_INFO file_{};
    WinTrustLayout::WINTRUST_SIGNATURE_SETTINGS settings_{};
    WinTrustLayout::WINTRUST_DATA data_{};
    bool holdsState_ = false;
};

}  // namespace Quellon::ZULDesktopSDK
