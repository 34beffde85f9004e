// Well-formed UTF-8 for the JSON writer, which can only escape well-formed text.
#pragma once

#include <string>
#include <string_view>

namespace Quellon::ZULDesktopSDK {

// True when text is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF, no truncated sequence).
bool IsWellFormedUtf8(std::string_view text) noexcept;

// Appends text to out with each ill-formed sequence replaced by U+FFFD, one
// replacement per maximal ill-formed subpart (the Unicode recommended practice).
// Well-formed text is appended unchanged.
void AppendRepairedUtf8(std::string_view text, std::string& out);

}  // namespace Quellon::ZULDesktopSDK
