// What the stand-in's framework classes use in place of a C++ library: they are
// compiled for the Microsoft C++ ABI without one, and their heap is the
// MinGW-built state's (standin_state.h).
#pragma once

#include "standin_state.h"

#include <stddef.h>

namespace MOR::StandIn {

// new (StateHeap{}) T(...): a T in a block of the state's heap; the Microsoft
// ABI's operator delete (a deleting destructor) gives it back.
struct StateHeap {};

// A heap copy of a NUL-terminated text (null for null), freed with MorStateRelease.
template <typename Char>
Char* CopyText(const Char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    size_t length = 0;
    while (text[length] != Char(0)) {
        ++length;
    }
    Char* copy = static_cast<Char*>(MorStateAllocate((length + 1) * sizeof(Char)));
    for (size_t i = 0; i <= length; ++i) {
        copy[i] = text[i];
    }
    return copy;
}

}  // namespace MOR::StandIn

inline void* operator new(size_t size, MOR::StandIn::StateHeap) noexcept { return MorStateAllocate(size); }
inline void operator delete(void* block, MOR::StandIn::StateHeap) noexcept { MorStateRelease(block); }
