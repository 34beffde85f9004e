// Heap copies of NUL-terminated texts, made and freed only inside this library.
#pragma once

#include <cstring>
#include <cwchar>
#include <new>

namespace MOR::Detail {

template <typename Char>
Char* CopyText(const Char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    std::size_t length = 0;
    while (text[length] != Char(0)) {
        ++length;
    }
    Char* copy = new Char[length + 1];
    std::memcpy(copy, text, (length + 1) * sizeof(Char));
    return copy;
}

}  // namespace MOR::Detail
