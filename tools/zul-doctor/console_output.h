// Writing zul-doctor's output.
#pragma once

#include <string>

namespace Quellon::ZULDesktopSDK::Doctor {

enum class OutputStream { Standard, Error };

// Writes UTF-8 text to the stream: as UTF-16 to a console, as the UTF-8
// bytes to a file or pipe. False when the text could not be written whole.
[[nodiscard]] bool WriteOutput(OutputStream stream, const std::string& text);

}  // namespace Quellon::ZULDesktopSDK::Doctor
