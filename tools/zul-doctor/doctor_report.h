// zul-doctor's text report: the folders, "slp.json", then one block per
// library with the copy it would load first and the losing copies after it.
#pragma once

#include "diagnosis.h"

#include <string>

namespace Quellon::ZULDesktopSDK::Doctor {

// The report as UTF-8 text, one line break after each line.
[[nodiscard]] std::string TextReport(const Diagnosis& diagnosis);

}  // namespace Quellon::ZULDesktopSDK::Doctor
