// The text of a Windows error code, as "Error code: <dec> (0x<hex>) - <system text>".
#pragma once

#include <cstdint>
#include <string>

namespace Quellon::ZULDesktopSDK {

// The code that stands for the calling thread's last error.
inline constexpr std::uint32_t kLastErrorCode = 0xFFFFFFFF;

// "Error code: " + code as "%u (0x%x)" + " - " + systemText. An empty
// systemText for 126 (ERROR_MOD_NOT_FOUND) becomes "The specified module
// could not be found.". systemText is taken as it is, line break included.
std::string ComposeErrorText(std::uint32_t code, const std::string& systemText);

#ifdef _WIN32
// ComposeErrorText of code (kLastErrorCode: GetLastError(), read first) with
// the system's message text for it in UTF-8, or "" when the system has none.
// Free of shared state; any thread.
std::string ErrorText(std::uint32_t code);
#endif

}  // namespace Quellon::ZULDesktopSDK
