// zul-doctor's JSON document: the text report's content for programs.
//
// Members are written in key order (the JSON model sorts them). Paths are
// texts, as the plug-in would name the files (AsThePluginNamesIt); file
// versions are "major.minor.build.revision" texts ("0.0.0.0" for none); a list
// without entries is null, since the JSON model has no empty array. "outcomes"
// holds one entry per SDK data folder the write probe may give, each with its
// "slp", "libraries" and "exitStatus".
#pragma once

#include "diagnosis.h"
#include "json/json_value.h"

namespace Quellon::ZULDesktopSDK::Doctor {

// The whole diagnosis as one JSON object, with "exitStatus" (ExitStatusOf).
[[nodiscard]] JsonValue DiagnosisJson(const Diagnosis& diagnosis);

}  // namespace Quellon::ZULDesktopSDK::Doctor
