// zul-doctor's JSON document: the text report's content for programs.
//
// Members are written in key order (the JSON model sorts them). Paths are
// texts; file versions are "major.minor.build.revision" texts ("0.0.0.0" for
// none); a list without entries is null, since the JSON model has no empty
// array.
#pragma once

#include "diagnosis.h"
#include "json/json_value.h"

namespace Quellon::ZULDesktopSDK::Doctor {

// The whole diagnosis as one JSON object, with "exitStatus" (ExitStatusOf).
[[nodiscard]] JsonValue DiagnosisJson(const Diagnosis& diagnosis);

}  // namespace Quellon::ZULDesktopSDK::Doctor
