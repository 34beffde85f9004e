#include "base/windows_first.h"

#include "doctor_report.h"

#include <gtest/gtest.h>

#include "json/text_conversion.h"
#include "libraries/library_trust.h"
#include "scratch_diagnosis.h"

#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace Quellon::ZULDesktopSDK::Doctor;

std::string U(const std::wstring& text) { return WideToUtf8(text); }

// Where text begins in report; fails the test when it is not there.
std::size_t Find(const std::string& report, const std::string& text, std::size_t from = 0) {
    const std::size_t at = report.find(text, from);
    EXPECT_NE(at, std::string::npos) << "missing: " << text << "\nin:\n" << report;
    return at;
}

TEST(DoctorReport, EachLibrarysBlockNamesWhatLoadsThenTheWinnerThenTheLosersWithTheirReasons) {
    const DoctorTestSupport::ScratchDiagnosis scratch;
    const std::string report = TextReport(scratch.diagnosis);
    // The parts of each block in the order a reader meets them.
    const std::vector<std::string> inOrder = {
        "slp.json",
        "entry              exact \"" + U(scratch.host) + "\", \"ZUL\": \"sdk\"",
        "ZulSDKCore.dll: found, loads " + U(scratch.binCore),
        "then               " + U(scratch.chosenCore) + " if the first gives no message function",
        "winner             " + U(scratch.chosenCore),
        "5.3.2.0, priority 51, SDK bin folder, below the relative product library path",
        "wins on priority",
        "lost               " + U(scratch.pluginCore),
        "5.3.2.0, priority 1, plug-in's folder: same file version, lower priority",
        "bin copy           " + U(scratch.binCore),
        "5.3.4.0 is newer than 5.3.2.0",
        "signature: trusted (1)",
        "primary signer \"" + U(ExpectedSignerName()) + "\", accepted",
        "Error code: 0 (0x0)",
        "tried first",
        "environment file   " + U(scratch.shippedEnvironment) + " (plug-in's folder)",
        "next start: copy the shipped file over the mirror, then drop a reload request",
        "ZulSDKUI.dll: not found",
        "no copy            anywhere; the search answers the plug-in's folder " + U(scratch.plugin),
        "BeaconCore.dll: found, loads " + U(scratch.hostBeacon),
        "the beacon's sender has no data folder",
    };
    std::size_t at = 0;
    for (const std::string& part : inOrder) {
        at = Find(report, part, at);
        if (at == std::string::npos) {
            break;
        }
    }
}

TEST(DoctorReport, TheDataFolderLineSaysTheWriteTestWasAskedWithoutWriting) {
    const DoctorTestSupport::ScratchDiagnosis scratch;
    const std::string report = TextReport(scratch.diagnosis);
    Find(report, "SDK data folder    " + U(scratch.data));
    Find(report, "per user: this account is not LocalSystem");
    Find(report, "asked without writing: the plug-in writes and deletes a probe file in");
}

TEST(DoctorReport, NotACandidateLinesNameEveryPathLookedFor) {
    const DoctorTestSupport::ScratchDiagnosis scratch;
    const std::string report = TextReport(scratch.diagnosis);
    // The UI library: the relative product library path is tried below each folder first.
    const std::string ui = report.substr(Find(report, "ZulSDKUI.dll: not found"));
    Find(ui, "not a candidate    plug-in's folder " + U(scratch.plugin) + ": no file");
    Find(ui, "looked for " + U(scratch.plugin) + "\\sdk\\ZulSDKUI.dll");
    Find(ui, "looked for " + U(scratch.plugin) + "\\ZulSDKUI.dll");
}

}  // namespace
