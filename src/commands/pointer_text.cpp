#include "commands/pointer_text.h"

namespace Quellon::ZULDesktopSDK {

namespace {
constexpr int kPointerDigits = 16;
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}
}  // namespace

std::string PointerText(std::uint64_t address) {
    std::string text(kPointerDigits, '0');
    for (int i = kPointerDigits - 1; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kUpperHexDigits[address & 0xF];
        address >>= 4;
    }
    return text;
}

std::string PointerText(const void* pointer) {
    return PointerText(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)));
}

bool ParsePointerText(const std::string& text, std::uint64_t& address) {
    address = 0;
    if (text.empty() || text.size() > kPointerDigits) {
        return false;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return false;
        }
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    address = value;
    return true;
}

}  // namespace Quellon::ZULDesktopSDK
