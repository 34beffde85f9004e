// A whole file read into memory, and what its bytes are: the host says so
// when a file given as the plug-in is a JSON text or the scenario given is a
// Windows image, as when the two paths were swapped.
#pragma once

#include <rapidjson/reader.h>

#include <cstdint>
#include <string>

namespace MOR::Host {

// A scenario is JSON with comments and trailing commas allowed.
inline constexpr unsigned kScenarioParseFlags = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag;

// The file's bytes. False when it cannot be opened or read, with the
// system's last error set, or when it holds more than limit bytes
// (ERROR_FILE_TOO_LARGE).
[[nodiscard]] bool ReadFileBytes(const std::wstring& path, std::uint64_t limit, std::string& bytes);

// Whether the bytes start as a Windows program or DLL does ("MZ").
[[nodiscard]] bool IsWindowsImage(const std::string& bytes);

// Whether the bytes are one JSON text in a scenario's syntax.
[[nodiscard]] bool IsJsonText(const std::string& bytes);

}  // namespace MOR::Host
