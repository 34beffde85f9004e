// Turning a text file's bytes into UTF-8 by its byte-order mark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK {

// EF BB BF: the bytes after the mark. FF FE / FE FF: the UTF-16 little- or
// big-endian units after the mark, converted to UTF-8. Anything else: the bytes
// as they are. In every case the text ends at its first NUL (byte or unit).
std::string DecodeTextFileBytes(std::vector<std::uint8_t> bytes);

}  // namespace Quellon::ZULDesktopSDK
