// The replaced operator new and delete of the programs that count their heap
// (heap_counter.cpp, heap_bytes.cpp): every form goes through malloc and
// free, the aligned ones through the two functions below, which each
// counting file defines its own way.
#pragma once

#include <cstddef>

namespace Quellon::ZULDesktopSDK::Bench {

// A block of size bytes aligned to alignment, or null when there is no memory.
void* AlignedHeapBlock(std::size_t size, std::size_t alignment) noexcept;
// Gives back a block of AlignedHeapBlock; null does nothing.
void FreeAlignedHeapBlock(void* block) noexcept;

}  // namespace Quellon::ZULDesktopSDK::Bench
