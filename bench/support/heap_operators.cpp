/*
 * Replaces the global operator new and delete so that C++ allocations reach the heap by one of two
 * routes: malloc and free for the ordinary forms, AlignedHeapBlock and FreeAlignedHeapBlock for
 * those taking std::align_val_t. The routes must stay paired, because an aligned block can begin
 * past the address malloc returned, and free must not be given such a pointer.
 */
#include "heap_operators.h"

#include <cstdlib>
#include <new>

namespace {
using Quellon::ZULDesktopSDK::Bench::AlignedHeapBlock;
using Quellon::ZULDesktopSDK::Bench::FreeAlignedHeapBlock;
}  // namespace

void* operator new(std::size_t size) {
    // Zero bytes are requested as 1: malloc(0) may return null, which would be taken here for
    // exhausted memory and throw.
    if (void* block = std::malloc(size != 0 ? size : 1)) {
        return block;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// Calls malloc itself, since a bad_alloc from the throwing form would end the program at this
// noexcept boundary.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size != 0 ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size != 0 ? size : 1); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
// Runs when a constructor throws after a nothrow new.
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

void* operator new(std::size_t size, std::align_val_t alignment) {
    // Size 0 needs no adjustment with heap_counter.cpp's version: with alignment 64 and 8-byte
    // pointers it requests 0 + 64 + 8 = 72 bytes.
    if (void* block = AlignedHeapBlock(size, static_cast<std::size_t>(alignment))) {
        return block;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AlignedHeapBlock(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AlignedHeapBlock(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* block, std::align_val_t) noexcept { FreeAlignedHeapBlock(block); }
void operator delete[](void* block, std::align_val_t) noexcept { FreeAlignedHeapBlock(block); }
// Size and alignment go unused, as the block pointer alone is enough to release it.
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { FreeAlignedHeapBlock(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { FreeAlignedHeapBlock(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { FreeAlignedHeapBlock(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { FreeAlignedHeapBlock(block); }
