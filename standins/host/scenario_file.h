// A scenario file: {"description": "...", "sdkScript": {...}, "steps": [...]},
// JSON with comments and trailing commas allowed.
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace MOR::Host {

// Reads and parses the file. False with a message that names the file when
// it cannot be read, is a Windows program or DLL (the plug-in given in the
// scenario's place) or is not JSON (with the line and column where it stops
// being JSON). Whether it is a scenario is CheckScenario's to say.
[[nodiscard]] bool ReadScenario(const std::wstring& path, rapidjson::Document& scenario, std::string& error);

// "line 3, column 7" of the byte at offset in text: lines counted by "\n",
// columns by characters (UTF-8 sequences), both from 1.
std::string LineAndColumn(const std::string& text, size_t offset);

}  // namespace MOR::Host
