#include "storage/internal/text_decoding.h"

#include "json/text_conversion.h"

#include <algorithm>

namespace Quellon::ZULDesktopSDK {

namespace {

std::string BytesUpToNul(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(from);
    return std::string(begin, std::find(begin, bytes.end(), std::uint8_t{0}));
}

std::string Utf16UpToNul(const std::vector<std::uint8_t>& bytes, bool bigEndian) {
    std::wstring units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const unsigned first = bytes[i];
        const unsigned second = bytes[i + 1];
        const unsigned unit = bigEndian ? (first << 8) | second : first | (second << 8);
        if (unit == 0) {
            break;
        }
        units.push_back(static_cast<wchar_t>(unit));
    }
    return WideToUtf8(units);
}

}  // namespace

std::string DecodeTextFileBytes(std::vector<std::uint8_t> bytes) {
    if (bytes.empty()) {
        return std::string();
    }
    // Three, so that every reading below, the odd-length UTF-16 one included, ends in a 0.
    bytes.insert(bytes.end(), 3, 0);
    if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        return BytesUpToNul(bytes, 3);
    }
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
        return Utf16UpToNul(bytes, false);
    }
    if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
        return Utf16UpToNul(bytes, true);
    }
    return BytesUpToNul(bytes, 0);
}

}  // namespace Quellon::ZULDesktopSDK
