// Copies of the short runs of bytes and pointers that keys, texts and member
// indexes mostly are, for the JSON model's own files only (not installed):
// inline, where a call of the C library's memcpy or memmove costs more than
// the few words it moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Quellon::ZULDesktopSDK::JsonDetail {

// As memcpy(to, from, count); to and from must not overlap. Runs of up to 32
// bytes are moved as words (overlapping ones where the count is not a
// multiple), reading and writing only the count bytes.
inline void CopyBytes(void* to, const void* from, std::size_t count) noexcept {
    auto* out = static_cast<unsigned char*>(to);
    const auto* in = static_cast<const unsigned char*>(from);
    if (count > 32) {
        std::memcpy(out, in, count);
        return;
    }
    if (count >= 16) {
        std::uint64_t w[4];
        std::memcpy(&w[0], in, 8);
        std::memcpy(&w[1], in + 8, 8);
        std::memcpy(&w[2], in + count - 16, 8);
        std::memcpy(&w[3], in + count - 8, 8);
        std::memcpy(out, &w[0], 8);
        std::memcpy(out + 8, &w[1], 8);
        std::memcpy(out + count - 16, &w[2], 8);
        std::memcpy(out + count - 8, &w[3], 8);
    } else if (count >= 8) {
        std::uint64_t first;
        std::uint64_t last;
        std::memcpy(&first, in, 8);
        std::memcpy(&last, in + count - 8, 8);
        std::memcpy(out, &first, 8);
        std::memcpy(out + count - 8, &last, 8);
    } else if (count >= 4) {
        std::uint32_t first;
        std::uint32_t last;
        std::memcpy(&first, in, 4);
        std::memcpy(&last, in + count - 4, 4);
        std::memcpy(out, &first, 4);
        std::memcpy(out + count - 4, &last, 4);
    } else if (count > 0) {
        const unsigned char a = in[0];
        const unsigned char b = in[count / 2];
        const unsigned char c = in[count - 1];
        out[0] = a;
        out[count / 2] = b;
        out[count - 1] = c;
    }
}

// As memmove(to, from, count * sizeof(T*)) for pointers, one at a time for a
// short run, to either side.
template <typename T>
inline void MovePointers(T** to, T* const* from, std::size_t count) noexcept {
    if (count > 16) {
        std::memmove(to, from, count * sizeof(T*));
    } else if (to > from) {
        for (std::size_t i = count; i > 0; --i) {
            to[i - 1] = from[i - 1];
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            to[i] = from[i];
        }
    }
}

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
