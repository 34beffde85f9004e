#include "libraries/error_text.h"

#include <cstdio>

namespace Quellon::ZULDesktopSDK {

std::string ComposeErrorText(std::uint32_t code, const std::string& systemText) {
    constexpr std::uint32_t kModuleNotFound = 126;
    char number[256];
    std::snprintf(number, sizeof(number), "%u (0x%x)", static_cast<unsigned>(code), static_cast<unsigned>(code));
    std::string text = "Error code: ";
    text += number;
    text += " - ";
    if (systemText.empty() && code == kModuleNotFound) {
        text += "The specified module could not be found.";
    } else {
        text += systemText;
    }
    return text;
}

}  // namespace Quellon::ZULDesktopSDK
