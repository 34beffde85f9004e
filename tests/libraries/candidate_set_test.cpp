// The search's two steps over real versioned stand-in copies in scratch
// folders that stand for the product, SDK bin, explicit, plug-in and host folders.
#include "base/windows_first.h"

#include "libraries/candidate_set.h"

#include "storage/path_helpers.h"
#include "support/platform_files.h"
#include "support/scratch_folder.h"
#include "support/standin_copies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace TestSupport;

class CandidateSetTest : public testing::Test {
protected:
    CandidateSearchInputs Inputs() const {
        CandidateSearchInputs inputs;
        inputs.libraryFile = L"ZulSDKCore.dll";
        inputs.sdkBinFolder = bin_;
        inputs.thisModuleFolder = plugin_;
        inputs.hostFolder = host_;
        return inputs;
    }

    std::wstring FolderOf(CandidateSource source) const {
        switch (source) {
            case CandidateSource::ProductLibraryPath: return product_;
            case CandidateSource::SdkBinFolder: return bin_;
            case CandidateSource::ExplicitFolder: return explicit_;
            case CandidateSource::ThisModuleFolder: return plugin_;
            case CandidateSource::HostFolder: return host_;
        }
        return std::wstring();
    }

    ScratchFolder scratch_;
    const std::wstring product_ = scratch_ / L"product";
    const std::wstring bin_ = scratch_ / L"sdk-bin";
    const std::wstring explicit_ = scratch_ / L"explicit";
    const std::wstring plugin_ = scratch_ / L"plugin";
    const std::wstring host_ = scratch_ / L"host";
};

TEST_F(CandidateSetTest, TheNewestVersionWinsBeforeAnyPriority) {
    const std::wstring hostCopy = PlaceStandIn(host_, L"5.3.4.0");
    PlaceStandIn(product_, L"5.3.2.0");
    CandidateSearchInputs inputs = Inputs();
    inputs.productLibraryPath = product_;
    const CandidateSet set = BuildCandidateSet(inputs);

    ASSERT_EQ(set.entries.size(), 2u);
    const Candidate* winner = Winner(set);
    ASSERT_NE(winner, nullptr);
    EXPECT_EQ(winner->path, hostCopy);
    EXPECT_EQ(winner->version, PackedVersion(L"5.3.4.0"));
    EXPECT_EQ(winner->priority, 0);
    EXPECT_EQ(winner->source, CandidateSource::HostFolder);
    EXPECT_EQ(PickBestFolder(set), host_);
    const Candidate& loser = *set.entries.begin();
    EXPECT_EQ(loser.source, CandidateSource::ProductLibraryPath);
    EXPECT_EQ(loser.priority, 100);
    EXPECT_EQ(WhyCandidateLoses(loser, *winner), CandidateLoss::LowerVersion);
}

TEST_F(CandidateSetTest, EqualVersionsAreDecidedByTheFolderPriority) {
    struct PriorityCase {
        CandidateSource winner;
        CandidateSource loser;
    };
    const PriorityCase cases[] = {
        {CandidateSource::ProductLibraryPath, CandidateSource::SdkBinFolder},
        {CandidateSource::SdkBinFolder, CandidateSource::ExplicitFolder},
        {CandidateSource::SdkBinFolder, CandidateSource::ThisModuleFolder},
        {CandidateSource::ExplicitFolder, CandidateSource::ThisModuleFolder},
        {CandidateSource::ThisModuleFolder, CandidateSource::HostFolder},
        {CandidateSource::ProductLibraryPath, CandidateSource::HostFolder},
    };
    for (const PriorityCase& c : cases) {
        SCOPED_TRACE(std::to_string(PriorityOf(c.winner)) + " over " + std::to_string(PriorityOf(c.loser)));
        ScratchFolder round;
        auto folder = [&](CandidateSource source) { return round.Path() + FolderOf(source).substr(scratch_.Path().size()); };
        const std::wstring winnerCopy = PlaceStandIn(folder(c.winner), L"5.3.4.0");
        PlaceStandIn(folder(c.loser), L"5.3.4.0");
        CandidateSearchInputs inputs;
        inputs.libraryFile = L"ZulSDKCore.dll";
        inputs.productLibraryPath = folder(CandidateSource::ProductLibraryPath);
        inputs.explicitFolder = folder(CandidateSource::ExplicitFolder);
        inputs.sdkBinFolder = folder(CandidateSource::SdkBinFolder);
        inputs.thisModuleFolder = folder(CandidateSource::ThisModuleFolder);
        inputs.hostFolder = folder(CandidateSource::HostFolder);

        const CandidateSet set = BuildCandidateSet(inputs);
        ASSERT_EQ(set.entries.size(), 2u);
        const Candidate* winner = Winner(set);
        ASSERT_NE(winner, nullptr);
        EXPECT_EQ(winner->path, winnerCopy);
        EXPECT_EQ(winner->source, c.winner);
        EXPECT_EQ(PickBestFolder(set), folder(c.winner));
        EXPECT_EQ(WhyCandidateLoses(*set.entries.begin(), *winner), CandidateLoss::LowerPriority);
    }
}

TEST_F(CandidateSetTest, ACopyWithoutAVersionLosesToAnyVersionedCopy) {
    PlaceStandIn(product_, L"unversioned");
    const std::wstring hostCopy = PlaceStandIn(host_, L"5.3.2.0");
    CandidateSearchInputs inputs = Inputs();
    inputs.productLibraryPath = product_;
    const CandidateSet set = BuildCandidateSet(inputs);
    ASSERT_EQ(set.entries.size(), 2u);
    EXPECT_EQ(set.entries.begin()->version, 0u);
    EXPECT_EQ(Winner(set)->path, hostCopy);
}

TEST_F(CandidateSetTest, ARelativeProductLibraryPathIsJoinedToItsKeyAndTriedBelowEveryFolderFirst) {
    struct RelativeCase {
        const char* name;
        std::vector<std::wstring> copies;  // below the product folder key
        std::wstring winner;               // below the product folder key
        bool underProductLibraryPath;
    };
    const RelativeCase cases[] = {
        {"deeper copy first", {L"sdk\\sdk", L"sdk"}, L"sdk\\sdk\\ZulSDKCore.dll", true},
        {"then the folder itself", {L"sdk"}, L"sdk\\ZulSDKCore.dll", false},
    };
    for (const RelativeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder round;
        const std::wstring key = round / L"product-key";
        for (const std::wstring& below : c.copies) {
            PlaceStandIn(key + L"\\" + below, L"5.3.2.0");
        }
        CandidateSearchInputs inputs = Inputs();
        inputs.productLibraryPath = L"sdk";
        inputs.productFolderKey = key;
        const CandidateSet set = BuildCandidateSet(inputs);
        EXPECT_TRUE(set.relative);
        ASSERT_EQ(set.entries.size(), 1u);
        const Candidate* winner = Winner(set);
        EXPECT_EQ(SamePath(winner->path, key + L"\\" + c.winner), 0);
        EXPECT_EQ(winner->source, CandidateSource::ProductLibraryPath);
        EXPECT_EQ(winner->underProductLibraryPath, c.underProductLibraryPath);
        EXPECT_EQ(SamePath(PickBestFolder(set), ParentFolder(winner->path)), 0);
        ASSERT_FALSE(set.probes.empty());
        EXPECT_EQ(set.probes[0].pathsTried.front(), PathJoin(PathJoin(PathJoin(key, L"sdk"), L"sdk"), L"ZulSDKCore.dll"));
    }

    // Every other folder is searched below the relative path first, too.
    const std::wstring deeperBinCopy = PlaceStandIn(bin_ + L"\\sdk", L"5.3.2.0");
    PlaceStandIn(bin_, L"5.3.4.0");
    CandidateSearchInputs inputs = Inputs();
    inputs.productLibraryPath = L"sdk";
    const CandidateSet set = BuildCandidateSet(inputs);
    ASSERT_EQ(set.entries.size(), 1u) << "without a key the relative path adds no product candidate";
    EXPECT_EQ(Winner(set)->path, deeperBinCopy);
    EXPECT_TRUE(Winner(set)->underProductLibraryPath);
}

TEST_F(CandidateSetTest, AnEmptyProductLibraryPathAddsNoCandidateEvenWithAKey) {
    PlaceStandIn(product_, L"6.0.0.0");
    CandidateSearchInputs inputs = Inputs();
    inputs.productFolderKey = product_;  // an entry without "ZUL"
    const CandidateSet set = BuildCandidateSet(inputs);
    EXPECT_TRUE(set.relative);
    EXPECT_TRUE(set.entries.empty());
    for (const CandidateProbe& probe : set.probes) {
        EXPECT_NE(probe.source, CandidateSource::ProductLibraryPath);
    }
}

TEST_F(CandidateSetTest, TheSameFileSeenTwiceStaysTheEntryAddedFirst) {
    const std::wstring copy = PlaceStandIn(bin_, L"5.3.4.0");
    CandidateSearchInputs inputs = Inputs();
    std::wstring upper = bin_;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    inputs.explicitFolder = upper + L"\\.";  // the bin folder, spelt another way
    const CandidateSet set = BuildCandidateSet(inputs);
    ASSERT_EQ(set.entries.size(), 1u);
    EXPECT_EQ(Winner(set)->source, CandidateSource::ExplicitFolder) << "the explicit folder is looked at before the bin folder";
    ASSERT_EQ(set.probes.size(), 4u);
    EXPECT_EQ(set.probes[0].outcome, ProbeOutcome::Added);
    EXPECT_EQ(set.probes[1].source, CandidateSource::SdkBinFolder);
    EXPECT_EQ(set.probes[1].outcome, ProbeOutcome::SameFileAsEarlier);
}

TEST_F(CandidateSetTest, WithoutAnyCopyTheAnswerIsThisModulesFolderAndEveryProbeIsRecorded) {
    CandidateSearchInputs inputs = Inputs();
    inputs.sdkBinFolder.clear();
    inputs.productLibraryPath = product_;
    const CandidateSet set = BuildCandidateSet(inputs);
    EXPECT_EQ(Winner(set), nullptr);
    EXPECT_EQ(PickBestFolder(set), plugin_);
    std::vector<std::pair<CandidateSource, ProbeOutcome>> probes;
    for (const CandidateProbe& probe : set.probes) {
        probes.emplace_back(probe.source, probe.outcome);
    }
    EXPECT_EQ(probes, (std::vector<std::pair<CandidateSource, ProbeOutcome>>{
                          {CandidateSource::ProductLibraryPath, ProbeOutcome::NoFile},
                          {CandidateSource::SdkBinFolder, ProbeOutcome::EmptyFolder},
                          {CandidateSource::ThisModuleFolder, ProbeOutcome::NoFile},
                          {CandidateSource::HostFolder, ProbeOutcome::NoFile},
                      }));
    EXPECT_EQ(set.probes[2].pathsTried, (std::vector<std::wstring>{plugin_ + L"\\ZulSDKCore.dll"}))
        << "an absolute product library path is not joined onto the other folders";
}

// Each of these names the copy only through the current folder or drive;
// with the current folder set so that a look would find it, none is looked at.
TEST_F(CandidateSetTest, AFolderThatIsNotAFullPathIsRefusedBeforeAnyLook) {
    const std::wstring copy = PlaceStandIn(scratch_ / L"apps\\sdk", L"6.0.0.0");
    PlaceStandIn(host_, L"5.3.4.0");
    wchar_t saved[1024] = {};
    ASSERT_GT(GetCurrentDirectoryW(1024, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(scratch_.Path().c_str()));
    const std::wstring rooted = scratch_.Path().substr(2) + L"\\apps\\sdk";
    const std::wstring driveRelative = scratch_.Path().substr(0, 2) + L"apps\\sdk";
    struct NotFullCase {
        const char* name;
        std::wstring productLibraryPath;
        std::wstring productFolderKey;
        std::wstring explicitFolder;
        CandidateSource refused;
    };
    const NotFullCase cases[] = {
        {"relative key, relative path", L"sdk", L"apps", L"", CandidateSource::ProductLibraryPath},
        {"path on the current drive", rooted, L"", L"", CandidateSource::ProductLibraryPath},
        {"path in the drive's current folder", driveRelative, L"", L"", CandidateSource::ProductLibraryPath},
        {"relative explicit folder", L"", L"", L"apps\\sdk", CandidateSource::ExplicitFolder},
    };
    for (const NotFullCase& c : cases) {
        SCOPED_TRACE(c.name);
        CandidateSearchInputs inputs = Inputs();
        inputs.productLibraryPath = c.productLibraryPath;
        inputs.productFolderKey = c.productFolderKey;
        inputs.explicitFolder = c.explicitFolder;
        const CandidateSet set = BuildCandidateSet(inputs);
        ASSERT_FALSE(set.probes.empty());
        const CandidateProbe& first = set.probes.front();
        EXPECT_EQ(first.source, c.refused);
        EXPECT_EQ(first.outcome, ProbeOutcome::NotFullPath);
        EXPECT_TRUE(first.pathsTried.empty()) << "nothing is looked at";
        ASSERT_NE(Winner(set), nullptr);
        EXPECT_EQ(Winner(set)->path, host_ + L"\\ZulSDKCore.dll") << "the copy the current folder leads to is not ranked";
    }
    SetCurrentDirectoryW(saved);
    EXPECT_TRUE(Exists(copy));
}

TEST(CandidateOrder, VersionThenPriorityThenPathText) {
    struct OrderCase {
        Candidate lower;
        Candidate higher;
        CandidateLoss why;
    };
    const auto candidate = [](std::uint64_t version, std::int32_t priority, const wchar_t* path) {
        Candidate c;
        c.version = version;
        c.priority = priority;
        c.path = path;
        return c;
    };
    const OrderCase cases[] = {
        {candidate(0x0005000300020000, 100, L"Z:\\b"), candidate(0x0005000300040000, 0, L"A:\\a"), CandidateLoss::LowerVersion},
        {candidate(0x0005000300040000, 1, L"Z:\\b"), candidate(0x0005000300040000, 51, L"A:\\a"), CandidateLoss::LowerPriority},
        {candidate(0x0005000300040000, 51, L"A:\\a"), candidate(0x0005000300040000, 51, L"B:\\a"), CandidateLoss::LowerPathText},
        {candidate(0x7FFFFFFFFFFFFFFF, 51, L"A:\\a"), candidate(0x8000000000000000, 0, L"A:\\a"), CandidateLoss::LowerVersion},
    };
    for (const OrderCase& c : cases) {
        EXPECT_TRUE(CandidateOrder()(c.lower, c.higher));
        EXPECT_FALSE(CandidateOrder()(c.higher, c.lower));
        EXPECT_EQ(WhyCandidateLoses(c.lower, c.higher), c.why);
        EXPECT_EQ(WhyCandidateLoses(c.higher, c.lower), CandidateLoss::NotLosing);
    }
}

TEST_F(CandidateSetTest, ASearchRunsBothStepsAndNamesThePicksFile) {
    const std::wstring copy = PlaceStandIn(host_, L"5.3.4.0");
    const LibrarySearch search = RunSearch(Inputs());
    EXPECT_EQ(search.inputs, Inputs());
    EXPECT_EQ(search.candidates.entries.size(), 1u);
    EXPECT_EQ(search.chosenFolder, host_);
    EXPECT_EQ(search.chosenFile, copy);
    CandidateSearchInputs other = Inputs();
    other.hostFolder = plugin_;
    EXPECT_NE(other, Inputs()) << "inputs differ in any one field";
}

}  // namespace
