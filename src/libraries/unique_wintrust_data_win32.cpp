#include "libraries/internal/unique_wintrust_data.h"

#include <softpub.h>

#include <utility>

namespace Quellon::ZULDesktopSDK {

UniqueWinTrustData::UniqueWinTrustData(std::wstring path, HANDLE file) : path_(std::move(path)) {
    file_.cbStruct = sizeof(file_);
    file_.pcwszFilePath = path_.c_str();
    file_.hFile = file;
    file_.pgKnownSubject = nullptr;

    settings_.cbStruct = sizeof(settings_);
    settings_.dwIndex = 0;
    settings_.dwFlags = WinTrustLayout::WSS_VERIFY_SPECIFIC | WinTrustLayout::WSS_GET_SECONDARY_SIG_COUNT;
    settings_.pCryptoPolicy = nullptr;

    data_.cbStruct = sizeof(data_);
    data_.pPolicyCallbackData = nullptr;
    data_.pSIPClientData = nullptr;
    data_.dwUIChoice = WTD_UI_NONE;
    data_.fdwRevocationChecks = WTD_REVOKE_NONE;
    data_.dwUnionChoice = WTD_CHOICE_FILE;
    data_.pFile = &file_;
    data_.dwStateAction = WTD_STATEACTION_VERIFY;
    data_.hWVTStateData = nullptr;
    data_.pwszURLReference = nullptr;
    data_.dwProvFlags = 0;
    data_.dwUIContext = 0;
    data_.pSignatureSettings = &settings_;
}

UniqueWinTrustData::~UniqueWinTrustData() {
    if (holdsState_) {
        static_cast<void>(Close());  // nothing is left to report to
    }
}

LONG UniqueWinTrustData::Call() {
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    return WinVerifyTrust(nullptr, &action, &data_);
}

LONG UniqueWinTrustData::Verify(DWORD index) {
    if (holdsState_) {
        static_cast<void>(Close());  // a fresh state is wanted either way
    }
    data_.hWVTStateData = nullptr;
    data_.dwStateAction = WTD_STATEACTION_VERIFY;
    settings_.dwIndex = index;
    holdsState_ = true;
    return Call();
}

LONG UniqueWinTrustData::Close() {
    data_.dwStateAction = WTD_STATEACTION_CLOSE;
    holdsState_ = false;
    return Call();
}

}  // namespace Quellon::ZULDesktopSDK
