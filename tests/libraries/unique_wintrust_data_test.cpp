#include "libraries/internal/unique_wintrust_data.h"

#include "base/unique_handle.h"
#include "support/standin_copies.h"


#include <filesystem>
#include <softpub.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace TestSupport;

std::wstring CorePath(const wchar_t* signingCase) {
    return SignedCopyPath(signingCase, StandInVersions().front(), L"ZulSDKCore");
}

TEST(UniqueWinTrustData, FillsTheTrustStructuresForOneFile) {
    const std::wstring path = CorePath(L"expected");
    UniqueWinTrustData trust(path);
    const auto& data = trust.Data();
    EXPECT_EQ(data.cbStruct, 88u);
    EXPECT_EQ(data.pPolicyCallbackData, nullptr);
    EXPECT_EQ(data.pSIPClientData, nullptr);
    EXPECT_EQ(data.dwUIChoice, static_cast<DWORD>(WTD_UI_NONE));
    EXPECT_EQ(data.fdwRevocationChecks, static_cast<DWORD>(WTD_REVOKE_NONE));
    EXPECT_EQ(data.dwUnionChoice, static_cast<DWORD>(WTD_CHOICE_FILE));
    EXPECT_EQ(data.pFile, &trust.FileInfo());
    EXPECT_EQ(data.dwStateAction, static_cast<DWORD>(WTD_STATEACTION_VERIFY));
    EXPECT_EQ(data.hWVTStateData, nullptr);
    EXPECT_EQ(data.pwszURLReference, nullptr);
    EXPECT_EQ(data.dwProvFlags, 0u);
    EXPECT_EQ(data.dwUIContext, 0u);
    EXPECT_EQ(data.pSignatureSettings, &trust.Settings());

    const WINTRUST_FILE_INFO& file = trust.FileInfo();
    EXPECT_EQ(file.cbStruct, 32u);
    ASSERT_NE(file.pcwszFilePath, nullptr);
    EXPECT_EQ(std::wstring(file.pcwszFilePath), path);
    EXPECT_EQ(file.hFile, nullptr);
    EXPECT_EQ(file.pgKnownSubject, nullptr);

    const auto& settings = trust.Settings();
    EXPECT_EQ(settings.cbStruct, 32u);
    EXPECT_EQ(settings.dwIndex, 0u);
    EXPECT_EQ(settings.dwFlags, 3u);
    EXPECT_EQ(settings.pCryptoPolicy, nullptr);
    EXPECT_FALSE(trust.HoldsState());
}

TEST(UniqueWinTrustData, AHandleGivenIsTheFileTheProviderReads) {
    const std::wstring path = CorePath(L"expected");
    const UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    UniqueWinTrustData trust(path, file.get());
    EXPECT_EQ(trust.FileInfo().hFile, file.get());
    EXPECT_EQ(std::wstring(trust.FileInfo().pcwszFilePath), path);
    EXPECT_EQ(trust.Verify(0), 0);
}

TEST(UniqueWinTrustData, VerifyAndCloseSetTheStateActionAndIndex) {
    UniqueWinTrustData trust(CorePath(L"nested"));
    ASSERT_EQ(trust.Verify(0), 0);
    EXPECT_TRUE(trust.HoldsState());
    EXPECT_NE(trust.StateData(), nullptr);
    EXPECT_EQ(trust.Data().dwStateAction, static_cast<DWORD>(WTD_STATEACTION_VERIFY));
    EXPECT_EQ(trust.Close(), 0);
    EXPECT_FALSE(trust.HoldsState());
    EXPECT_EQ(trust.Data().dwStateAction, static_cast<DWORD>(WTD_STATEACTION_CLOSE));
    ASSERT_EQ(trust.Verify(1), 0);
    EXPECT_EQ(trust.Settings().dwIndex, 1u);
    EXPECT_EQ(trust.Data().dwStateAction, static_cast<DWORD>(WTD_STATEACTION_VERIFY));
    EXPECT_TRUE(trust.HoldsState());
}

// WinVerifyTrust's own answers and the secondary signature count, per copy.
struct VerifyCase {
    const wchar_t* copy;
    LONG result;
    DWORD secondaryCount;
};

TEST(UniqueWinTrustData, VerifyReportsTheProviderResultAndTheSecondaryCount) {
    const VerifyCase cases[] = {
        {L"expected", 0, 0},
        {L"other", 0, 0},
        {L"nested", 0, 1},
        {L"secondary-broken", 0, 1},
        {L"secondary-broken-then-other", 0, 2},
        {L"unsigned", static_cast<LONG>(TRUST_E_NOSIGNATURE), 0},
        {L"tampered", static_cast<LONG>(TRUST_E_BAD_DIGEST), 0},
    };
    for (const VerifyCase& c : cases) {
        UniqueWinTrustData trust(CorePath(c.copy));
        EXPECT_EQ(trust.Verify(0), c.result) << std::filesystem::path(c.copy).string();
        if (c.result == 0) {
            EXPECT_EQ(trust.SecondarySignatureCount(), c.secondaryCount) << std::filesystem::path(c.copy).string();
        }
    }
}

TEST(UniqueWinTrustData, AVerifyWithAnOpenStateStartsAFreshOne) {
    UniqueWinTrustData trust(CorePath(L"expected"));
    ASSERT_EQ(trust.Verify(0), 0);
    ASSERT_EQ(trust.Verify(0), 0);
    EXPECT_TRUE(trust.HoldsState());
    EXPECT_NE(trust.StateData(), nullptr);
}

}  // namespace
