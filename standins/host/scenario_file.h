// A scenario file: {"description": "...", "sdkScript": {...}, "steps": [...]},
// JSON with comments and trailing commas allowed.
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace MOR::Host {

// Reads and parses the file; false with a message when it cannot be read or
// is not an object with a "steps" array (and, when present, a string
// "description" and an object "sdkScript": the SDK stand-ins' answers).
[[nodiscard]] bool ReadScenario(const std::wstring& path, rapidjson::Document& scenario, std::string& error);

}  // namespace MOR::Host
