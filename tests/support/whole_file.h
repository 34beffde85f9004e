// Whole-file reads and writes on the platform directly, for the tests and the
// probe programs alike (no GoogleTest here).
#pragma once

#include "base/windows_first.h"

#include <optional>
#include <string>

namespace TestSupport {

// The whole content of a file; nullopt when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::wstring& path);

// Makes or truncates path and writes all of content into it; false when any of that failed.
[[nodiscard]] bool WriteWholeFile(const std::wstring& path, const std::string& content);

}  // namespace TestSupport
