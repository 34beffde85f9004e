// One library's diagnosis in scratch folders that stand for the SDK's folders,
// the plug-in's and the host's: the inputs the sender would have, the load
// order with the bin copy's signature, and what is left when nothing is found.
#include "base/windows_first.h"

#include "library_diagnosis.h"

#include <gtest/gtest.h>

#include "json/json_text.h"
#include "json/json_value.h"
#include "json/text_conversion.h"
#include "libraries/library_trust.h"
#include "support/platform_files.h"
#include "support/scratch_folder.h"
#include "support/standin_copies.h"
#include "zul_sdk_standin_layout.h"

#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace Quellon::ZULDesktopSDK::Doctor;
using namespace TestSupport;

class LibraryDiagnosisTest : public testing::Test {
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

    LibraryDiagnosis Diagnose(SdkLibraryKind kind) const {
        const DoctorSubject subject = MakeSubject(plugin_ + L"\\ZULConnection.dll", host_ + L"\\host.exe");
        return DiagnoseLibrary(kind, subject, folders_, DiagnoseSlp(folders_.sdkDataFolder, subject.hostFolder));
    }

    ScratchFolder scratch_;
    const std::wstring plugin_ = scratch_ / L"plugin";
    const std::wstring host_ = scratch_ / L"host";
    SdkFolders folders_;
};

TEST_F(LibraryDiagnosisTest, TheSearchRunsWithThePluginsAndTheHostsFoldersAndTheRegistrysFolders) {
    WriteSlp(host_, scratch_ / L"product");
    const struct {
        SdkLibraryKind kind;
        const wchar_t* file;
        std::wstring bin;
        std::wstring data;
    } cases[] = {
        {SdkLibraryKind::Core, L"ZulSDKCore.dll", folders_.sdkBinFolder, folders_.sdkDataFolder},
        {SdkLibraryKind::Ui, L"ZulSDKUI.dll", folders_.sdkBinFolder, folders_.sdkDataFolder},
        {SdkLibraryKind::Beacon, L"BeaconCore.dll", folders_.beaconBinFolder, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.file));
        const LibraryDiagnosis library = Diagnose(c.kind);
        EXPECT_EQ(library.inputs.libraryFile, c.file);
        EXPECT_EQ(library.sdkBinFolder, c.bin);
        EXPECT_EQ(library.inputs.sdkBinFolder, c.bin);
        EXPECT_EQ(library.sdkDataFolder, c.data);
        EXPECT_EQ(library.inputs.thisModuleFolder, plugin_);
        EXPECT_EQ(library.inputs.hostFolder, host_);
        EXPECT_EQ(library.inputs.explicitFolder, L"") << "the plug-in names no explicit folder";
        EXPECT_EQ(library.inputs.productLibraryPath, scratch_ / L"product") << "the beacon too: the core's entry";
        EXPECT_EQ(library.inputs.productFolderKey, host_);
    }
}

TEST_F(LibraryDiagnosisTest, TheWinnersFileIsLoadedAndEveryFolderLookedAtIsKept) {
    const std::wstring winner = PlaceStandIn(plugin_, L"5.3.4.0");
    PlaceStandIn(host_, L"5.3.4.0");
    PlaceStandIn(folders_.sdkBinFolder, L"5.3.2.0");
    const LibraryDiagnosis library = Diagnose(SdkLibraryKind::Core);
    EXPECT_EQ(library.loadOrder, std::vector<std::wstring>{winner});
    EXPECT_TRUE(IsFound(library));
    EXPECT_EQ(library.chosenFolder, plugin_);
    EXPECT_EQ(library.candidates.entries.size(), 3u);
    ASSERT_EQ(library.candidates.probes.size(), 3u) << "no product library path: bin, plug-in and host";
    EXPECT_FALSE(library.binCopy.binIsNewer);
    EXPECT_FALSE(library.binCopy.signatureChecked);
    EXPECT_TRUE(library.signature.signatures.empty()) << "no signature is read when the decision reads none";
    EXPECT_TRUE(library.binCopyExists);
    EXPECT_TRUE(library.chosenCopyExists);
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
        const LibraryDiagnosis library = Diagnose(SdkLibraryKind::Core);
        EXPECT_EQ(library.chosenFolder, folders_.sdkBinFolder + L"\\sdk");
        EXPECT_TRUE(library.binCopy.binIsNewer);
        EXPECT_EQ(library.binCopy.signatureResult, c.verdict);
        EXPECT_EQ(library.signature.result, c.verdict);
        ASSERT_EQ(library.signature.signatures.size(), 1u);
        EXPECT_EQ(library.signature.signatures[0].signerName, c.signer);
        ASSERT_EQ(library.trustResultTexts.size(), 1u);
        EXPECT_NE(library.trustResultTexts[0].find(c.trustText), std::string::npos) << library.trustResultTexts[0];
        const std::vector<std::wstring> order =
            c.triedFirst ? std::vector<std::wstring>{binCopy, chosen} : std::vector<std::wstring>{chosen};
        EXPECT_EQ(library.loadOrder, order);
    }
}

TEST_F(LibraryDiagnosisTest, WithoutACopyNothingIsLoadedFromThePluginsFolder) {
    const LibraryDiagnosis library = Diagnose(SdkLibraryKind::Ui);
    EXPECT_FALSE(IsFound(library));
    EXPECT_EQ(library.chosenFolder, plugin_);
    EXPECT_TRUE(library.chosenFolderExists);
    EXPECT_FALSE(library.binCopyExists);
    EXPECT_FALSE(library.chosenCopyExists);
    for (const CandidateProbe& probe : library.candidates.probes) {
        EXPECT_EQ(probe.outcome, ProbeOutcome::NoFile);
    }
}

TEST_F(LibraryDiagnosisTest, APluginFolderThatIsNotThereIsNotTriedAtAll) {
    // LoadFromFolder answers false for a folder that does not exist, before any bin copy.
    PlaceSignedCopy(folders_.sdkBinFolder, L"expected", L"5.3.4.0");
    WriteSlp(host_, L"sdk");
    PlaceStandIn(folders_.sdkBinFolder + L"\\sdk", L"5.3.2.0");
    const DoctorSubject subject = MakeSubject(scratch_ / L"gone\\ZULConnection.dll", host_ + L"\\host.exe");
    const LibraryDiagnosis withCopy =
        DiagnoseLibrary(SdkLibraryKind::Core, subject, folders_, DiagnoseSlp(folders_.sdkDataFolder, host_));
    EXPECT_TRUE(IsFound(withCopy)) << "a copy was found: the plug-in's folder does not matter";
    const LibraryDiagnosis without =
        DiagnoseLibrary(SdkLibraryKind::Ui, subject, folders_, DiagnoseSlp(folders_.sdkDataFolder, host_));
    EXPECT_EQ(without.chosenFolder, scratch_ / L"gone");
    EXPECT_FALSE(without.chosenFolderExists);
    EXPECT_FALSE(IsFound(without));
    EXPECT_TRUE(without.binCopy.binCopy.empty()) << "no decision is made for a folder that is not there";
}

}  // namespace
