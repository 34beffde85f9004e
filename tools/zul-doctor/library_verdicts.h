// The one-line verdict on each SDK library that ends zul-doctor's report:
// which copy the plug-in would load, over every outcome of the write probe,
// or that none would and the first thing to do about it.
#pragma once

#include "diagnosis.h"

#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK::Doctor {

struct LibraryVerdictLine {
    SdkLibrary library = SdkLibrary::Core;
    std::string libraryFile;       // "ZulSDKCore.dll"
    bool foundInEveryOutcome = false;
    std::wstring loads;            // the copy every outcome loads, as the plug-in names it; "" when they differ or none
    std::string text;              // UTF-8, one line: "loads <file>", or "none would load: ...; put ..."
};

// One line per library (core, UI, beacon) of a diagnosis with outcomes; none without.
[[nodiscard]] std::vector<LibraryVerdictLine> LibraryVerdicts(const Diagnosis& diagnosis);

}  // namespace Quellon::ZULDesktopSDK::Doctor
