#include "json/internal/utf8_repair.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Quellon::ZULDesktopSDK {

namespace {

// The length of the well-formed sequence at text[0], or 0 when it is ill-formed;
// then *used is the length of the maximal ill-formed subpart (at least 1).
std::size_t SequenceAt(const unsigned char* text, std::size_t available, std::size_t* used) noexcept {
    const unsigned char lead = text[0];
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    if (length == 0) {
        *used = 1;
        return 0;
    }
    std::size_t i = 1;
    for (; i < length; ++i) {
        if (i >= available || text[i] < low || text[i] > high) {
            *used = i;
            return 0;
        }
        low = 0x80;
        high = 0xBF;
    }
    *used = length;
    return length;
}

bool AllAscii(const unsigned char* text, std::size_t size) noexcept {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0) {
            return false;
        }
    }
    for (; i < size; ++i) {
        if (text[i] >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsWellFormedUtf8(std::string_view text) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    if (AllAscii(bytes, text.size())) {
        return true;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t used = 0;
        if (SequenceAt(bytes + i, text.size() - i, &used) == 0) {
            return false;
        }
        i += used;
    }
    return true;
}

void AppendRepairedUtf8(std::string_view text, std::string& out) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t used = 0;
        if (SequenceAt(bytes + i, text.size() - i, &used) == 0) {
            out.append(kReplacement, 3);
        } else {
            out.append(text.data() + i, used);
        }
        i += used;
    }
}

}  // namespace Quellon::ZULDesktopSDK
