// Addresses in requests: the SDK libraries, loaded in the same process, read
// an address back from its text and use it (a callback, the caller's data, a
// buffer to hash).
#pragma once

#include <cstdint>
#include <string>

namespace Quellon::ZULDesktopSDK {

// The address as 16 upper-case hexadecimal digits without a prefix
// ("00000000DEADBEEF"); null gives sixteen zeros. Written here because the
// standard streams of the toolchains differ in how they print pointers.
std::string PointerText(std::uint64_t address);
std::string PointerText(const void* pointer);
// For function pointers, whose conversion to an object pointer is not portable.
template <typename Function>
std::string FunctionPointerText(Function* function) {
    return PointerText(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(function)));
}

// Reads an address back from text as one token: 1 to 16 hexadecimal digits of
// either case and nothing else (no prefix, sign or white space). False, with
// address 0, for any other text.
[[nodiscard]] bool ParsePointerText(const std::string& text, std::uint64_t& address);

}  // namespace Quellon::ZULDesktopSDK
