#include "libraries/library_trust.h"

#include "libraries/internal/library_modules.h"
#include "libraries/internal/unique_wintrust_data.h"
#include "support/platform_files.h"
#include "support/scratch_folder.h"
#include "support/standin_copies.h"
#include "support/wine.h"
#include "zul_sdk_standin_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace TestSupport;

// What Windows answers for each signed copy, and, where Wine's trust provider
// cannot show that answer, why not.
struct SigningCase {
    const wchar_t* name;
    std::uint32_t expected;
    const char* wineCannotShow;
};

constexpr char kWineTrustsAnyRoot[] =
    "Wine's trust provider does not check that the chain ends in a trusted root";
constexpr char kWineIgnoresExpiry[] = "Wine's trust provider does not check the leaf's validity period";
constexpr char kWineIgnoresUsage[] = "Wine's trust provider does not check the leaf's extended key usage";
constexpr char kWineIgnoresIndex[] =
    "Wine's trust provider ignores WSS_VERIFY_SPECIFIC: every signature index verifies and reports the primary "
    "signer, so another publisher's secondary signature reads as the expected signer";

const SigningCase kSigningCases[] = {
    {L"expected", kSignatureTrusted, nullptr},
    {L"other", kSignerNotAccepted, nullptr},
    {L"case-differs", kSignerNotAccepted, nullptr},
    {L"unsigned", kSignatureNotVerified, nullptr},
    {L"tampered", kSignatureNotVerified, nullptr},
    // The walk ends at the secondary signature that does not verify. Under Wine
    // every index verifies as the primary, which gives the same answer.
    {L"secondary-broken", kSignatureTrusted, nullptr},
    {L"secondary-broken-then-other", kSignatureTrusted, nullptr},
    {L"nested", kSignerNotAccepted, kWineIgnoresIndex},
    {L"untrusted-root", kSignatureNotVerified, kWineTrustsAnyRoot},
    {L"expired", kSignatureNotVerified, kWineIgnoresExpiry},
    {L"wrong-usage", kSignatureNotVerified, kWineIgnoresUsage},
};

struct CopyParam {
    SigningCase signing;
    StandInLibrary library;
};

std::ostream& operator<<(std::ostream& out, const CopyParam& param) {
    return out << std::filesystem::path(param.signing.name).string() << "/"
               << std::filesystem::path(param.library.name).string();
}

std::vector<CopyParam> AllCopies() {
    std::vector<CopyParam> params;
    for (const SigningCase& signing : kSigningCases) {
        for (const StandInLibrary& library : kStandInLibraries) {
            params.push_back({signing, library});
        }
    }
    return params;
}

std::string ParamName(const testing::TestParamInfo<CopyParam>& info) {
    std::string name = std::filesystem::path(info.param.signing.name).string() + "_" +
                       std::filesystem::path(info.param.library.name).string();
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

class SignedCopyTest : public testing::TestWithParam<CopyParam> {};

TEST_P(SignedCopyTest, VerifyLibrarySignatureGivesTheTrustDecision) {
    const CopyParam& param = GetParam();
    for (const std::wstring& version : StandInVersions()) {
        const std::wstring path = SignedCopyPath(param.signing.name, version, param.library.name);
        ASSERT_TRUE(Exists(path)) << std::filesystem::path(path).string();
        const std::uint32_t result = VerifyLibrarySignature(path);
        if (param.signing.wineCannotShow != nullptr && RunningUnderWine()) {
            GTEST_SKIP() << param.signing.wineCannotShow << " (Windows answers 0x" << std::hex
                         << param.signing.expected << ", Wine answered 0x" << result << ")";
        }
        EXPECT_EQ(result, param.signing.expected) << std::filesystem::path(path).string();
        EXPECT_EQ(IsTrustedLibrary(path), param.signing.expected == kSignatureTrusted);
        const UniqueFile held = HoldModuleFile(path);
        ASSERT_TRUE(held);
        EXPECT_EQ(VerifyLibrarySignature(path, held.get()), result) << "the same answer through a held handle";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCase, SignedCopyTest, testing::ValuesIn(AllCopies()), ParamName);

TEST(LibraryTrust, WhatIsNoSignedLibraryDoesNotVerify) {
    ScratchFolder scratch;
    ASSERT_TRUE(WriteFileBytes(scratch / L"notes.txt", "not a library\r\n"));
    const std::wstring paths[] = {scratch / L"notes.txt", scratch / L"missing.dll", scratch.Path(), L""};
    for (const std::wstring& path : paths) {
        EXPECT_EQ(VerifyLibrarySignature(path), kSignatureNotVerified) << std::filesystem::path(path).string();
        EXPECT_FALSE(IsTrustedLibrary(path));
    }
}

// One signature's signer test, on the state of a real verification.
struct SignerNameCase {
    const wchar_t* copy;
    std::vector<std::wstring> names;
    bool accepted;
};

TEST(LibraryTrust, ThroughAHandleTheHeldFileIsCheckedNotThePathOpenedAgain) {
    const std::wstring version = StandInVersions().front();
    const std::wstring signedCopy = SignedCopyPath(L"expected", version, L"ZulSDKCore");
    const std::wstring unsignedCopy = SignedCopyPath(L"unsigned", version, L"ZulSDKCore");
    const UniqueFile signedFile = HoldModuleFile(signedCopy);
    const UniqueFile unsignedFile = HoldModuleFile(unsignedCopy);
    ASSERT_TRUE(signedFile);
    ASSERT_TRUE(unsignedFile);
    EXPECT_EQ(VerifyLibrarySignature(unsignedCopy, signedFile.get()), kSignatureTrusted);
    EXPECT_EQ(VerifyLibrarySignature(signedCopy, unsignedFile.get()), kSignatureNotVerified);
}

TEST(LibraryTrust, SignerNameIsAcceptedComparesTheLeafNameExactly) {
    const std::wstring expected = ExpectedSignerName();
    const std::wstring caseDiffering = ZUL_SDK_STANDIN_CASE_DIFFERING_SIGNER;
    const std::wstring other = ZUL_SDK_STANDIN_OTHER_SIGNER;
    const SignerNameCase cases[] = {
        {L"expected", {expected}, true},
        {L"expected", {other, expected}, true},
        {L"expected", {}, false},
        {L"expected", {caseDiffering}, false},
        {L"expected", {expected + L" "}, false},
        {L"expected", {expected.substr(0, expected.size() - 1)}, false},
        {L"other", {other}, true},
        {L"other", {expected}, false},
        {L"case-differs", {caseDiffering}, true},
        {L"case-differs", {expected}, false},
    };
    for (const SignerNameCase& c : cases) {
        UniqueWinTrustData trust(SignedCopyPath(c.copy, StandInVersions().front(), L"ZulSDKCore"));
        ASSERT_EQ(trust.Verify(0), 0) << std::filesystem::path(c.copy).string();
        const AcceptedSignerNames names(c.names.begin(), c.names.end());
        EXPECT_EQ(SignerNameIsAccepted(trust.StateData(), names), c.accepted)
            << std::filesystem::path(c.copy).string() << " with " << c.names.size() << " names";
    }
}

TEST(LibraryTrust, SignerNameIsAcceptedFindsNoNameWithoutAState) {
    const AcceptedSignerNames names{ExpectedSignerName()};
    EXPECT_FALSE(SignerNameIsAccepted(nullptr, names));
}

// What ReadLibrarySignatures sees in a copy: the answer, and the primary
// signature's trust result and signer.
struct ReadingCase {
    const wchar_t* copy;
    std::uint32_t result;
    std::int32_t primaryTrustResult;
    std::wstring primarySigner;  // "": no name could be read
    bool primaryAccepted;
};

TEST(LibraryTrust, ReadLibrarySignaturesGivesTheAnswerWithEachSignatureItLookedAt) {
    const std::wstring expected = ExpectedSignerName();
    const ReadingCase cases[] = {
        {L"expected", kSignatureTrusted, 0, expected, true},
        {L"other", kSignerNotAccepted, 0, ZUL_SDK_STANDIN_OTHER_SIGNER, false},
        {L"case-differs", kSignerNotAccepted, 0, ZUL_SDK_STANDIN_CASE_DIFFERING_SIGNER, false},
        {L"unsigned", kSignatureNotVerified, static_cast<std::int32_t>(TRUST_E_NOSIGNATURE), L"", false},
    };
    for (const ReadingCase& c : cases) {
        const std::wstring path = SignedCopyPath(c.copy, StandInVersions().front(), L"ZulSDKCore");
        SCOPED_TRACE(std::filesystem::path(c.copy).string());
        const SignatureReading reading = ReadLibrarySignatures(path);
        EXPECT_EQ(reading.result, c.result);
        EXPECT_EQ(reading.result, VerifyLibrarySignature(path));
        ASSERT_EQ(reading.signatures.size(), 1u) << "no secondary signature";
        EXPECT_EQ(reading.secondarySignatureCount, 0u);
        const SignatureRecord& primary = reading.signatures.front();
        EXPECT_EQ(primary.index, 0u);
        EXPECT_EQ(primary.trustResult, c.primaryTrustResult);
        EXPECT_EQ(primary.signerName, c.primarySigner);
        EXPECT_EQ(primary.accepted, c.primaryAccepted);
    }
}

TEST(LibraryTrust, AChangedByteFailsTheSignatureWhateverSignerItNames) {
    const std::wstring path = SignedCopyPath(L"tampered", StandInVersions().front(), L"ZulSDKCore");
    const SignatureReading reading = ReadLibrarySignatures(path);
    EXPECT_EQ(reading.result, kSignatureNotVerified);
    ASSERT_EQ(reading.signatures.size(), 1u);
    EXPECT_EQ(reading.signatures.front().trustResult, static_cast<std::int32_t>(TRUST_E_BAD_DIGEST));
    EXPECT_FALSE(reading.signatures.front().accepted)
        << "a signer read from a signature that did not verify is never accepted, here "
        << std::filesystem::path(reading.signatures.front().signerName).string();
}

TEST(LibraryTrust, ASecondarySignatureByAnotherPublisherIsRecordedAndRefused) {
    const std::wstring path = SignedCopyPath(L"nested", StandInVersions().front(), L"ZulSDKCore");
    const SignatureReading reading = ReadLibrarySignatures(path);
    EXPECT_EQ(reading.secondarySignatureCount, 1u);
    ASSERT_EQ(reading.signatures.size(), 2u);
    EXPECT_EQ(reading.signatures[0].signerName, ExpectedSignerName());
    EXPECT_EQ(reading.signatures[1].index, 1u);
    if (RunningUnderWine()) {
        GTEST_SKIP() << kWineIgnoresIndex << " (Wine read the secondary signer as "
                     << std::filesystem::path(reading.signatures[1].signerName).string() << ")";
    }
    EXPECT_EQ(reading.signatures[1].signerName, ZUL_SDK_STANDIN_OTHER_SIGNER);
    EXPECT_FALSE(reading.signatures[1].accepted);
    EXPECT_EQ(reading.result, kSignerNotAccepted);
}

TEST(LibraryTrust, SignerNameReadsTheLeafNameOrNothing) {
    const struct {
        const wchar_t* copy;
        std::wstring name;
    } cases[] = {{L"expected", ExpectedSignerName()}, {L"other", ZUL_SDK_STANDIN_OTHER_SIGNER}};
    for (const auto& c : cases) {
        UniqueWinTrustData trust(SignedCopyPath(c.copy, StandInVersions().front(), L"ZulSDKCore"));
        ASSERT_EQ(trust.Verify(0), 0);
        EXPECT_EQ(SignerName(trust.StateData()), c.name);
    }
    EXPECT_EQ(SignerName(nullptr), L"");
}

TEST(LibraryTrust, ExpectedSignerNameIsTheConfiguredOne) {
    // The certificates were made with the same configured name; the trust test
    // above passing for "expected" shows they match, this shows it is not empty
    // and differs from its letter-case twin.
    const std::wstring expected = ExpectedSignerName();
    EXPECT_FALSE(expected.empty());
    EXPECT_NE(expected, std::wstring(ZUL_SDK_STANDIN_CASE_DIFFERING_SIGNER));
    EXPECT_EQ(CompareStringOrdinal(expected.c_str(), -1, ZUL_SDK_STANDIN_CASE_DIFFERING_SIGNER, -1, TRUE), CSTR_EQUAL);
}

}  // namespace
