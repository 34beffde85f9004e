// The words zul-doctor uses for the parts of a diagnosis, shared by the text
// report and the JSON document. All texts are UTF-8 in static storage unless
// a std::string is returned.
#pragma once

#include "libraries/bin_copy_decision.h"
#include "libraries/candidate_set.h"
#include "library_diagnosis.h"
#include "sdk_folders_diagnosis.h"
#include "libraries/slp_file.h"
#include "storage/data_file_trust.h"
#include "storage/sdk_configuration_mirror.h"

#include <cstdint>
#include <string>

namespace Quellon::ZULDesktopSDK::Doctor {

// "5.3.4.0" for a packed file version; 0 (no version resource, or no file) gives "0.0.0.0".
[[nodiscard]] std::string VersionText(std::uint64_t version);

// Why a folder is searched, for people: "product library path", "SDK bin
// folder", ... ; beacon names the beacon bin folder instead.
[[nodiscard]] const char* SourceDescription(CandidateSource source, bool beacon);

// The same as a JSON word: "productLibraryPath", "sdkBinFolder", "explicitFolder",
// "pluginFolder", "hostFolder".
[[nodiscard]] const char* SourceWord(CandidateSource source);

// Why a copy lost, for people ("lower file version", ...), and as a JSON word
// ("version", "priority", "path"); "" for NotLosing.
[[nodiscard]] const char* LossDescription(CandidateLoss loss);
[[nodiscard]] const char* LossWord(CandidateLoss loss);

// What a look into a folder found: "no file", ... and "added", "noFile",
// "emptyFolder", "sameFileAsEarlier", "notFullPath".
[[nodiscard]] const char* ProbeDescription(ProbeOutcome outcome);
[[nodiscard]] const char* ProbeWord(ProbeOutcome outcome);

// What the mirror would do, for people and as a JSON word ("copy", "delete",
// "request", "nothing").
[[nodiscard]] const char* MirrorActionDescription(MirrorAction action);
[[nodiscard]] const char* MirrorActionWord(MirrorAction action);

// What trying one copy of the load walk gives, for people and as a JSON word
// ("noFile", "notLoaded", "noMessageFunction", "answers").
[[nodiscard]] const char* StepOutcomeDescription(StepOutcome outcome);
[[nodiscard]] const char* StepOutcomeWord(StepOutcome outcome);

// A library's verdict as a JSON word: "found", "unusable", "notFound".
[[nodiscard]] const char* VerdictWord(LibraryVerdict verdict);

// Which outcome of the write probe a data folder stands for, for people
// ("if the write probe succeeds", ...) and as a JSON word ("ran",
// "either", "succeeds", "fails").
[[nodiscard]] const char* WriteProbeCaseDescription(WriteProbeCase probe);
[[nodiscard]] const char* WriteProbeCaseWord(WriteProbeCase probe);

// "exact", "prefix" or "none".
[[nodiscard]] const char* MatchWord(SlpMatchKind kind);

// VerifyLibrarySignature's answer in words: "trusted", "signer not accepted",
// "signature did not verify", or "unknown result".
[[nodiscard]] const char* VerdictDescription(std::uint32_t verdict);

// Whether a machine-wide file (or the data folder) is used, and why, for
// people: "used: ...", "does not exist: ..." for a data folder this process
// would make (toMake), or "ignored as if absent: <path> <reason>" (the path
// as shown by showPath).
[[nodiscard]] std::string DataFileUseText(const DataFileUse& use, const std::string& shownRefusedPath);

// text without its trailing line breaks and spaces (FormatMessageW ends its texts with one).
[[nodiscard]] std::string WithoutTrailingBreak(std::string text);

}  // namespace Quellon::ZULDesktopSDK::Doctor
