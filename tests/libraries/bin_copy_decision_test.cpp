// Whether the SDK bin folder's copy is tried first: newer, and signed by the
// expected signer, over the signed stand-in copies.
#include "base/windows_first.h"

#include "libraries/bin_copy_decision.h"

#include "libraries/internal/library_modules.h"
#include "libraries/library_trust.h"
#include "support/platform_files.h"
#include "support/scratch_folder.h"
#include "support/standin_copies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace TestSupport;

struct DecisionCase {
    const char* name;
    const wchar_t* binSigning;   // signing case of the bin copy; null: an unsigned stand-in; "" none
    const wchar_t* binVersion;
    const wchar_t* chosenVersion;  // null: no chosen copy
    bool newer;
    bool checked;
    std::uint32_t result;
    bool tryFirst;
};

TEST(BinCopyDecision, OnlyANewerCopyIsCheckedAndOnlyTheExpectedSignerIsTriedFirst) {
    const DecisionCase cases[] = {
        {"expected signer", L"expected", L"6.0.0.0", L"5.3.4.0", true, true, kSignatureTrusted, true},
        {"another signer", L"other", L"6.0.0.0", L"5.3.4.0", true, true, kSignerNotAccepted, false},
        {"signer name in other letter case", L"case-differs", L"6.0.0.0", L"5.3.4.0", true, true, kSignerNotAccepted, false},
        {"unsigned", L"unsigned", L"6.0.0.0", L"5.3.4.0", true, true, kSignatureNotVerified, false},
        {"changed after signing", L"tampered", L"6.0.0.0", L"5.3.4.0", true, true, kSignatureNotVerified, false},
        {"equal version", L"expected", L"5.3.4.0", L"5.3.4.0", false, false, 0, false},
        {"older version", L"expected", L"5.3.2.0", L"5.3.4.0", false, false, 0, false},
        {"no chosen copy", L"unsigned", L"5.3.2.0", nullptr, true, true, kSignatureNotVerified, false},
        {"no bin copy", L"", nullptr, L"5.3.4.0", false, false, 0, false},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::wstring bin = scratch / L"sdk-bin";
        const std::wstring chosen = scratch / L"chosen";
        MakeFolders(bin);
        MakeFolders(chosen);
        if (c.binVersion != nullptr) {
            PlaceSignedCopy(bin, c.binSigning, c.binVersion);
        }
        if (c.chosenVersion != nullptr) {
            PlaceStandIn(chosen, c.chosenVersion);
        }
        const BinCopyDecision decision = DecideBinCopy(bin, chosen, L"ZulSDKCore.dll");
        EXPECT_EQ(decision.binCopy, bin + L"\\ZulSDKCore.dll");
        EXPECT_EQ(decision.chosenCopy, chosen + L"\\ZulSDKCore.dll");
        EXPECT_EQ(decision.binVersion, c.binVersion != nullptr ? PackedVersion(c.binVersion) : 0u);
        EXPECT_EQ(decision.chosenVersion, c.chosenVersion != nullptr ? PackedVersion(c.chosenVersion) : 0u);
        EXPECT_EQ(decision.binIsNewer, c.newer);
        EXPECT_EQ(decision.signatureChecked, c.checked);
        EXPECT_EQ(decision.signatureResult, c.result);
        EXPECT_EQ(decision.tryBinCopyFirst, c.tryFirst);
    }
}

TEST(BinCopyDecision, WithoutABinFolderOrWhenTheBinFolderIsTheChosenOneNothingIsChecked) {
    ScratchFolder scratch;
    const std::wstring bin = scratch / L"sdk-bin";
    PlaceSignedCopy(bin, L"expected", L"6.0.0.0");

    const BinCopyDecision none = DecideBinCopy(L"", bin, L"ZulSDKCore.dll");
    EXPECT_EQ(none.binCopy, L"");
    EXPECT_FALSE(none.signatureChecked);
    EXPECT_FALSE(none.tryBinCopyFirst);

    const BinCopyDecision same = DecideBinCopy(bin, bin, L"ZulSDKCore.dll");
    EXPECT_FALSE(same.binIsNewer) << "the search chose the bin copy itself, which is not newer than itself";
    EXPECT_FALSE(same.signatureChecked);
    EXPECT_FALSE(same.tryBinCopyFirst);
}

TEST(BinCopyDecision, TheLoadWalkTriesTheBinCopysFolderFirstOnlyWhenTheDecisionSaysSo) {
    BinCopyDecision tried;
    tried.binCopy = L"C:\\Common\\bin\\ZulSDKCore.dll";
    tried.tryBinCopyFirst = true;
    BinCopyDecision notTried = tried;
    notTried.tryBinCopyFirst = false;
    EXPECT_EQ(LoadWalk(tried, L"D:\\product"), (std::vector<std::wstring>{L"C:\\Common\\bin", L"D:\\product"}));
    EXPECT_EQ(LoadWalk(notTried, L"D:\\product"), (std::vector<std::wstring>{L"D:\\product"}));
    EXPECT_EQ(LoadWalk(BinCopyDecision(), L"D:\\product"), (std::vector<std::wstring>{L"D:\\product"}));
}

TEST(LoadWalk, StepsJoinEachFolderWithTheFileAndTheWalkStopsAtTheFirstThatAnswers) {
    BinCopyDecision decision;
    decision.binCopy = L"C:\\bin\\ZulSDKCore.dll";
    decision.tryBinCopyFirst = true;
    const std::vector<LoadStep> steps = LoadSteps(decision, L"C:\\chosen", L"ZulSDKCore.dll");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].folder, L"C:\\bin");
    EXPECT_EQ(steps[0].file, L"C:\\bin\\ZulSDKCore.dll");
    EXPECT_EQ(steps[1].file, L"C:\\chosen\\ZulSDKCore.dll");
    decision.tryBinCopyFirst = false;
    EXPECT_EQ(LoadSteps(decision, L"C:\\chosen", L"ZulSDKCore.dll").size(), 1u);

    const struct {
        std::vector<StepOutcome> outcomes;
        int answering;
        std::size_t tried;
    } cases[] = {
        {{StepOutcome::Answers, StepOutcome::Answers}, 0, 1},
        {{StepOutcome::NoMessageFunction, StepOutcome::Answers}, 1, 2},
        {{StepOutcome::NotLoaded, StepOutcome::NoFile}, -1, 2},
        {{}, -1, 0},
    };
    for (const auto& c : cases) {
        std::vector<LoadStep> walked(c.outcomes.size());
        std::size_t tried = 0;
        const int answering = WalkLoadSteps(walked, [&](const LoadStep&) { return c.outcomes[tried++]; });
        EXPECT_EQ(answering, c.answering);
        EXPECT_EQ(tried, c.tried);
    }
}

// The version of the loaded module as its image in memory says.
std::uint64_t LoadedVersion(HMODULE module) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const auto* block = static_cast<const BYTE*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    if (block == nullptr) {
        return 0;
    }
    // VS_VERSIONINFO: three WORDs, the key L"VS_VERSION_INFO" and its padding, then VS_FIXEDFILEINFO.
    const std::size_t fixed = (6 + sizeof(L"VS_VERSION_INFO") + 3) & ~std::size_t{3};
    VS_FIXEDFILEINFO info{};
    std::memcpy(&info, block + fixed, sizeof(info));
    return info.dwSignature == 0xFEEF04BD ? (std::uint64_t{info.dwFileVersionMS} << 32) | info.dwFileVersionLS : 0;
}

// Between the check and the load, a trusted bin copy is held: a replace,
// delete or write fails, and what loads is the file that was checked.
TEST(BinCopyDecision, ATrustedCopyStaysHeldFromItsCheckUntilTheCallerLetsItGo) {
    ScratchFolder scratch;
    const std::wstring bin = scratch / L"sdk-bin";
    const std::wstring chosen = scratch / L"chosen";
    const std::wstring binCopy = PlaceSignedCopy(bin, L"expected", L"6.0.0.0");
    PlaceStandIn(chosen, L"5.3.4.0");
    const std::wstring replacement = PlaceSignedCopy(scratch / L"planted", L"unsigned", L"6.0.0.0");
    const std::string checkedBytes = ReadFileBytes(binCopy);

    UniqueFile held;
    const BinCopyDecision decision = DecideBinCopy(bin, chosen, L"ZulSDKCore.dll", &held);
    ASSERT_TRUE(decision.tryBinCopyFirst);
    ASSERT_TRUE(held);
    EXPECT_FALSE(MoveFileExW(replacement.c_str(), binCopy.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(DeleteFileW(binCopy.c_str()));
    const UniqueFile writer(
        CreateFileW(binCopy.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(writer);

    UniqueModule module = LoadModuleFile(binCopy);
    ASSERT_TRUE(module) << "the loader still maps a held copy: " << GetLastError();
    EXPECT_EQ(LoadedVersion(module.get()), PackedVersion(L"6.0.0.0"));
    EXPECT_EQ(ReadFileBytes(binCopy), checkedBytes) << "the file loaded is the file checked";
    module.reset();

    held.reset();
    EXPECT_TRUE(MoveFileExW(replacement.c_str(), binCopy.c_str(), MOVEFILE_REPLACE_EXISTING))
        << "let go, the copy can be replaced: it was the hold that refused it";
}

TEST(BinCopyDecision, NothingStaysHeldWithoutACallerToHoldItOrWhenTheCopyIsNotTriedFirst) {
    struct HoldCase {
        const char* name;
        const wchar_t* signing;
        bool giveHeld;
    };
    for (const HoldCase& c : {HoldCase{"no place to hold it", L"expected", false},
                              HoldCase{"not trusted", L"other", true}}) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::wstring binCopy = PlaceSignedCopy(scratch / L"sdk-bin", c.signing, L"6.0.0.0");
        PlaceStandIn(scratch / L"chosen", L"5.3.4.0");
        UniqueFile held;
        const BinCopyDecision decision =
            DecideBinCopy(scratch / L"sdk-bin", scratch / L"chosen", L"ZulSDKCore.dll", c.giveHeld ? &held : nullptr);
        EXPECT_TRUE(decision.signatureChecked);
        EXPECT_FALSE(held);
        EXPECT_TRUE(DeleteFileW(binCopy.c_str()));
    }
}

}  // namespace
