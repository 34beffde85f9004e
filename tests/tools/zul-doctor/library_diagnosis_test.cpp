// One library's diagnosis in scratch folders that stand for the SDK's folders,
// the plug-in's and the host's: the inputs come from the sender itself (so a
// change through the sender's own setter shows in the diagnosis), the load
// walk judges each copy by its export table, and what is left when nothing
// answers.
#include "base/windows_first.h"

#include "library_diagnosis.h"

#include <gtest/gtest.h>

#include "doctor_subject.h"
#include "json/json_text.h"
#include "json/json_value.h"
#include "json/text_conversion.h"
#include "libraries/library_message_sender_zul_sdk_wrapper.h"
#include "libraries/library_trust.h"
#include "support/platform_files.h"
#include "support/scratch_folder.h"
#include "support/standin_copies.h"
#include "support/standin_journal.h"
#include "zul_sdk_standin_layout.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace Quellon::ZULDesktopSDK::Doctor;
using namespace TestSupport;

// The trusted copy without a message function that the sender tests build.
std::wstring SignedCopyWithoutMessageFunction() {
    return TestProgramFolder() + L"\\sender-test-copies\\signed-no-process-message\\ZulSDKCore.dll";
}

// The files of the steps the walk tried, in order.
std::vector<std::wstring> TriedFiles(const LibraryDiagnosis& library) {
    std::vector<std::wstring> files;
    for (const WalkStepDiagnosis& step : library.walk) {
        if (step.tried && step.exists) {
            files.push_back(step.step.file);
        }
    }
    return files;
}

class LibraryDiagnosisTest : public testing::Test, protected StandInScratch {
protected:
    LibraryDiagnosisTest() {
        MakeFolders(plugin_);
        MakeFolders(host_);
        folders_.sdkBinFolder = scratch_ / L"sdk-bin";
        folders_.beaconBinFolder = scratch_ / L"beacon-bin";
        folders_.sdkDataFolder = scratch_ / L"sdk-data";
    }

    void WriteSlp(const std::wstring& key, const std::wstring& zul) {
        MakeFolders(folders_.sdkDataFolder);
        JsonValue document;
        Member(Member(Member(document, "ProductLibraryPath"), WideToUtf8(key).c_str()), "ZUL") =
            JsonValue::FromText(WideToUtf8(zul).c_str());
        ASSERT_TRUE(WriteFileBytes(folders_.sdkDataFolder + L"\\slp.json", ToJsonText(document)));
    }

    SearchSite Site() const {
        const DoctorSubject subject = MakeSubject(plugin_ + L"\\ZULConnection.dll", host_ + L"\\host.exe");
        return SearchSite{subject.pluginFolder, subject.hostFolder};
    }

    LibraryDiagnosis Diagnose(SdkLibrary library) {
        const auto sender = MakeLibrarySender(library, folders_);
        return DiagnoseLibrary(library, *sender, Site(), cache_);
    }

    const std::wstring plugin_ = scratch_ / L"plugin";
    const std::wstring host_ = scratch_ / L"host";
    SdkFolderSet folders_;
    ProductLibraryPathCache cache_;
};

TEST_F(LibraryDiagnosisTest, TheSearchRunsWithThePluginsAndTheHostsFoldersAndTheRegistrysFolders) {
    WriteSlp(host_, scratch_ / L"product");
    const struct {
        SdkLibrary library;
        const wchar_t* file;
        std::wstring bin;
        std::wstring data;
    } cases[] = {
        {SdkLibrary::Core, L"ZulSDKCore.dll", folders_.sdkBinFolder, folders_.sdkDataFolder},
        {SdkLibrary::Ui, L"ZulSDKUI.dll", folders_.sdkBinFolder, folders_.sdkDataFolder},
        {SdkLibrary::Beacon, L"BeaconCore.dll", folders_.beaconBinFolder, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.file));
        const LibraryDiagnosis library = Diagnose(c.library);
        const CandidateSearchInputs& inputs = library.search.inputs;
        EXPECT_EQ(inputs.libraryFile, c.file);
        EXPECT_EQ(library.sdkBinFolder, c.bin);
        EXPECT_EQ(inputs.sdkBinFolder, c.bin);
        EXPECT_EQ(library.sdkDataFolder, c.data);
        EXPECT_EQ(inputs.thisModuleFolder, plugin_);
        EXPECT_EQ(inputs.hostFolder, host_);
        EXPECT_EQ(inputs.explicitFolder, L"") << "the plug-in names no explicit folder";
        EXPECT_EQ(inputs.productLibraryPath, scratch_ / L"product") << "the beacon too: the core's entry";
        EXPECT_EQ(inputs.productFolderKey, host_);
        EXPECT_EQ(library.names.processMessage, std::string("ProcessMessage") + TraitsOf(c.library).suffix);
    }
}

TEST_F(LibraryDiagnosisTest, TheDoctorFollowsAChangeMadeThroughTheSendersOwnSetter) {
    // The very sender the doctor diagnoses then sends: both must meet the same inputs.
    const auto sender = MakeLibrarySender(SdkLibrary::Core, folders_);
    const std::wstring elsewhere = scratch_ / L"elsewhere";
    const std::wstring copy = PlaceStandIn(elsewhere, L"5.3.4.0");
    sender->SetSdkBinFolder(elsewhere);
    const LibraryDiagnosis library = DiagnoseLibrary(SdkLibrary::Core, *sender, Site(), cache_);
    EXPECT_EQ(library.sdkBinFolder, elsewhere);
    EXPECT_EQ(library.search.inputs, sender->CandidateInputs(nullptr, Site(), cache_))
        << "the doctor's inputs are the sender's own";
    EXPECT_EQ(AnsweringFile(library), copy);

    // The sender itself, from this process (its own site), loads the copy the doctor named.
    JsonValue request;
    JsonValue answer;
    EXPECT_EQ(sender->LoadAndSend("Ping", request, answer), 0);
    const std::vector<Record> records = ReadJournal(journal_);
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(SameFile(records.front().Text("path"), AnsweringFile(library))) << records.front().line;
}

TEST_F(LibraryDiagnosisTest, TheWinnersFileAnswersAndEveryFolderLookedAtIsKept) {
    const std::wstring winner = PlaceStandIn(plugin_, L"5.3.4.0");
    PlaceStandIn(host_, L"5.3.4.0");
    PlaceStandIn(folders_.sdkBinFolder, L"5.3.2.0");
    const LibraryDiagnosis library = Diagnose(SdkLibrary::Core);
    EXPECT_EQ(TriedFiles(library), std::vector<std::wstring>{winner});
    EXPECT_TRUE(IsFound(library));
    EXPECT_EQ(AnsweringFile(library), winner);
    EXPECT_EQ(library.search.chosenFolder, plugin_);
    EXPECT_EQ(library.search.candidates.entries.size(), 3u);
    ASSERT_EQ(library.search.candidates.probes.size(), 3u) << "no product library path: bin, plug-in and host";
    EXPECT_FALSE(library.binCopy.binIsNewer);
    EXPECT_FALSE(library.binCopy.signatureChecked);
    EXPECT_TRUE(library.signature.signatures.empty()) << "no signature is read when the decision reads none";
    EXPECT_TRUE(library.binCopyExists);
    EXPECT_TRUE(library.chosenCopyExists);
    ASSERT_EQ(library.walk.size(), 1u);
    const ExportedEntryPoints& exports = library.walk[0].exports;
    EXPECT_TRUE(exports.initialize && exports.initializeEx && exports.finalize && exports.processMessage &&
                exports.freeMessage)
        << "the full stand-in exports all five";
    EXPECT_EQ(library.walk[0].image.machine, kMachineAmd64);
}

TEST_F(LibraryDiagnosisTest, ANewerBinCopyIsLoadedFirstOnlyWithTheExpectedSignerAndItsSignerIsNamed) {
    const struct {
        const wchar_t* signing;
        std::uint32_t verdict;
        std::wstring signer;
        const char* trustText;  // part of the ErrorText of the primary signature's trust result
        bool triedFirst;
    } cases[] = {
        {L"expected", kSignatureTrusted, ExpectedSignerName(), "Error code: 0 (0x0)", true},
        {L"other", kSignerNotAccepted, ZUL_SDK_STANDIN_OTHER_SIGNER, "Error code: 0 (0x0)", false},
        {L"unsigned", kSignatureNotVerified, L"", "(0x800b0100)", false},
    };
    WriteSlp(host_, L"sdk");
    const std::wstring chosen = PlaceStandIn(folders_.sdkBinFolder + L"\\sdk", L"5.3.2.0");
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.signing));
        const std::wstring binCopy = PlaceSignedCopy(folders_.sdkBinFolder, c.signing, L"5.3.4.0");
        const LibraryDiagnosis library = Diagnose(SdkLibrary::Core);
        EXPECT_EQ(library.search.chosenFolder, folders_.sdkBinFolder + L"\\sdk");
        EXPECT_TRUE(library.binCopy.binIsNewer);
        EXPECT_EQ(library.binCopy.signatureResult, c.verdict);
        EXPECT_EQ(library.signature.result, c.verdict);
        ASSERT_EQ(library.signature.signatures.size(), 1u);
        EXPECT_EQ(library.signature.signatures[0].signerName, c.signer);
        ASSERT_EQ(library.trustResultTexts.size(), 1u);
        EXPECT_NE(library.trustResultTexts[0].find(c.trustText), std::string::npos) << library.trustResultTexts[0];
        EXPECT_EQ(AnsweringFile(library), c.triedFirst ? binCopy : chosen);
        ASSERT_EQ(library.walk.size(), c.triedFirst ? 2u : 1u);
        if (c.triedFirst) {
            EXPECT_FALSE(library.walk[1].tried) << "the chosen copy is not reached once the bin copy answers";
        }
    }
}

TEST_F(LibraryDiagnosisTest, EachCopyOfTheWalkIsJudgedByItsExportsAndSoIsTheLibrary) {
    struct Case {
        const char* name;
        bool binCopyWithoutMessageFunction;  // the trusted newer bin copy lacks "ProcessMessage"
        const wchar_t* chosenVariant;        // the chosen copy's stand-in variant; nullptr: a text file
        std::vector<StepOutcome> outcomes;
        LibraryVerdict verdict;
        int answering;
    };
    const Case cases[] = {
        {"a trusted newer bin copy without a message function falls through to the chosen copy", true, L"full",
         {StepOutcome::NoMessageFunction, StepOutcome::Answers}, LibraryVerdict::Found, 1},
        {"a chosen copy without a message function leaves the library unusable", false, L"no-process-message",
         {StepOutcome::NoMessageFunction}, LibraryVerdict::Unusable, -1},
        {"neither answers", true, L"no-process-message",
         {StepOutcome::NoMessageFunction, StepOutcome::NoMessageFunction}, LibraryVerdict::Unusable, -1},
        {"a file that is no image is not loaded", false, nullptr, {StepOutcome::NotLoaded}, LibraryVerdict::Unusable,
         -1},
        {"initialize-only answers", false, L"initialize-only", {StepOutcome::Answers}, LibraryVerdict::Found, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder round;
        folders_.sdkBinFolder = round / L"sdk-bin";
        folders_.sdkDataFolder = round / L"sdk-data";
        WriteSlp(host_, L"sdk");
        const std::wstring chosenFolder = folders_.sdkBinFolder + L"\\sdk";
        if (c.chosenVariant != nullptr) {
            PlaceStandIn(chosenFolder, L"5.3.2.0", c.chosenVariant);
        } else {
            MakeFolders(chosenFolder);
            WriteFileText(chosenFolder + L"\\ZulSDKCore.dll", "not an image");
        }
        if (c.binCopyWithoutMessageFunction) {
            CopyInto(SignedCopyWithoutMessageFunction(), folders_.sdkBinFolder, L"ZulSDKCore.dll");
        }
        ProductLibraryPathCache cache;
        const auto sender = MakeLibrarySender(SdkLibrary::Core, folders_);
        const LibraryDiagnosis library = DiagnoseLibrary(SdkLibrary::Core, *sender, Site(), cache);
        ASSERT_EQ(library.walk.size(), c.outcomes.size());
        for (std::size_t i = 0; i < c.outcomes.size(); ++i) {
            EXPECT_EQ(library.walk[i].outcome, c.outcomes[i]) << "step " << i;
            EXPECT_TRUE(library.walk[i].tried);
        }
        EXPECT_EQ(library.verdict, c.verdict);
        EXPECT_EQ(library.answering, c.answering);
        EXPECT_EQ(IsFound(library), c.verdict == LibraryVerdict::Found);
        if (c.binCopyWithoutMessageFunction) {
            const ExportedEntryPoints& bin = library.walk[0].exports;
            EXPECT_TRUE(bin.initializeEx && bin.initialize && bin.freeMessage && bin.finalize);
            EXPECT_FALSE(bin.processMessage);
        }
    }
}

// A copy whose headers claim what no image may (its second section laid over
// its first) is not believed: its step is not read as an image.
TEST_F(LibraryDiagnosisTest, ACraftedCopyWhoseSectionsOverlapIsNotReadAsAnImage) {
    std::string image = ReadFileBytes(StandInPath(L"full", L"5.3.4.0", L"ZulSDKCore"));
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(image[at]) |
                                        (static_cast<unsigned char>(image[at + 1]) << 8));
    };
    const std::size_t pe = u16(0x3C) | (u16(0x3E) << 16);
    ASSERT_GE(u16(pe + 6), 2u) << "the stand-in has more than one section";
    const std::size_t sections = pe + 24 + u16(pe + 20);
    image.replace(sections + 40 + 12, 4, image, sections + 12, 4);  // VirtualAddress of the second := the first's
    MakeFolders(plugin_);
    ASSERT_TRUE(WriteFileBytes(plugin_ + L"\\ZulSDKCore.dll", image));

    const LibraryDiagnosis library = Diagnose(SdkLibrary::Core);
    ASSERT_EQ(library.walk.size(), 1u);
    EXPECT_TRUE(library.walk[0].exists);
    EXPECT_FALSE(library.walk[0].image.valid);
    EXPECT_EQ(library.walk[0].image.problem, "its sections overlap, which no image's may");
    EXPECT_EQ(library.walk[0].outcome, StepOutcome::NotLoaded);
    EXPECT_EQ(library.verdict, LibraryVerdict::Unusable);
}

TEST_F(LibraryDiagnosisTest, WithoutACopyNothingIsLoadedFromThePluginsFolder) {
    const LibraryDiagnosis library = Diagnose(SdkLibrary::Ui);
    EXPECT_FALSE(IsFound(library));
    EXPECT_EQ(library.verdict, LibraryVerdict::NotFound);
    EXPECT_EQ(library.search.chosenFolder, plugin_);
    EXPECT_TRUE(library.chosenFolderExists);
    EXPECT_FALSE(library.binCopyExists);
    EXPECT_FALSE(library.chosenCopyExists);
    ASSERT_EQ(library.walk.size(), 1u);
    EXPECT_EQ(library.walk[0].outcome, StepOutcome::NoFile);
    for (const CandidateProbe& probe : library.search.candidates.probes) {
        EXPECT_EQ(probe.outcome, ProbeOutcome::NoFile);
    }
}

TEST_F(LibraryDiagnosisTest, APluginFolderThatIsNotThereIsNotTriedAtAll) {
    // LoadFromFolder answers false for a folder that does not exist, before any bin copy.
    PlaceSignedCopy(folders_.sdkBinFolder, L"expected", L"5.3.4.0");
    WriteSlp(host_, L"sdk");
    PlaceStandIn(folders_.sdkBinFolder + L"\\sdk", L"5.3.2.0");
    const DoctorSubject subject = MakeSubject(scratch_ / L"gone\\ZULConnection.dll", host_ + L"\\host.exe");
    const SearchSite site{subject.pluginFolder, subject.hostFolder};
    const LibraryDiagnosis withCopy =
        DiagnoseLibrary(SdkLibrary::Core, *MakeLibrarySender(SdkLibrary::Core, folders_), site, cache_);
    EXPECT_TRUE(IsFound(withCopy)) << "a copy was found: the plug-in's folder does not matter";
    const LibraryDiagnosis without =
        DiagnoseLibrary(SdkLibrary::Ui, *MakeLibrarySender(SdkLibrary::Ui, folders_), site, cache_);
    EXPECT_EQ(without.search.chosenFolder, scratch_ / L"gone");
    EXPECT_FALSE(without.chosenFolderExists);
    EXPECT_FALSE(IsFound(without));
    EXPECT_TRUE(without.walk.empty());
    EXPECT_TRUE(without.binCopy.binCopy.empty()) << "no decision is made for a folder that is not there";
}

}  // namespace
