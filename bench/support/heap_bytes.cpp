// The heap calls of the program, counted in bytes (heap_bytes.h). Every call
// from our code and, on Windows, from the statically linked runtime lands
// here; operator new and delete are replaced to go through malloc and free
// (heap_operators.h), the aligned forms too, which count the bytes asked for
// (their padding is the heap's business, as a heap's own headers are).
#include "heap_bytes.h"
#include "heap_operators.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <malloc.h>

namespace {

std::atomic<std::size_t> bytes{0};
std::atomic<std::size_t> blocks{0};
std::atomic<std::size_t> peak{0};

std::size_t UsableSize(void* block) {
#ifdef _WIN32
    return _msize(block);
#else
    return malloc_usable_size(block);
#endif
}

// Plain reads and writes: the programs that count allocate on one thread.
void Took(void* block) {
    if (block == nullptr) {
        return;
    }
    const std::size_t now = bytes.load(std::memory_order_relaxed) + UsableSize(block);
    bytes.store(now, std::memory_order_relaxed);
    blocks.store(blocks.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (now > peak.load(std::memory_order_relaxed)) {
        peak.store(now, std::memory_order_relaxed);
    }
}
void Gave(void* block) {
    if (block == nullptr) {
        return;
    }
    bytes.store(bytes.load(std::memory_order_relaxed) - UsableSize(block), std::memory_order_relaxed);
    blocks.store(blocks.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
}

}  // namespace

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);
void __real_free(void* block);

void* __wrap_malloc(std::size_t size) {
    void* block = __real_malloc(size);
    Took(block);
    return block;
}
void* __wrap_calloc(std::size_t count, std::size_t size) {
    void* block = __real_calloc(count, size);
    Took(block);
    return block;
}
void* __wrap_realloc(void* block, std::size_t size) {
    const std::size_t before = block != nullptr ? UsableSize(block) : 0;
    void* moved = __real_realloc(block, size);
    if (moved == nullptr) {
        if (size == 0 && block != nullptr) {
            bytes.store(bytes.load(std::memory_order_relaxed) - before, std::memory_order_relaxed);
            blocks.store(blocks.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
        }
        return nullptr;  // a refused realloc leaves the block as it was
    }
    if (block != nullptr) {
        bytes.store(bytes.load(std::memory_order_relaxed) - before, std::memory_order_relaxed);
        blocks.store(blocks.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    }
    Took(moved);
    return moved;
}
void __wrap_free(void* block) {
    Gave(block);
    __real_free(block);
}
}

namespace {

// An aligned block: taken with room to align it, its start and size kept
// just before it.
struct AlignedHeader {
    void* start;
    std::size_t size;
};

void* AlignedBlock(std::size_t size, std::size_t alignment) noexcept {
    const auto align = std::max(alignment, sizeof(AlignedHeader));
    void* start = __real_malloc(size + align + sizeof(AlignedHeader));
    if (start == nullptr) {
        return nullptr;
    }
    const auto address = (reinterpret_cast<std::uintptr_t>(start) + sizeof(AlignedHeader) + align - 1) & ~(align - 1);
    const AlignedHeader header{start, size};
    std::memcpy(reinterpret_cast<void*>(address - sizeof header), &header, sizeof header);
    const std::size_t now = bytes.load(std::memory_order_relaxed) + size;
    bytes.store(now, std::memory_order_relaxed);
    blocks.store(blocks.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (now > peak.load(std::memory_order_relaxed)) {
        peak.store(now, std::memory_order_relaxed);
    }
    return reinterpret_cast<void*>(address);
}

void FreeAligned(void* block) noexcept {
    if (block == nullptr) {
        return;
    }
    AlignedHeader header;
    std::memcpy(&header, static_cast<unsigned char*>(block) - sizeof header, sizeof header);
    bytes.store(bytes.load(std::memory_order_relaxed) - header.size, std::memory_order_relaxed);
    blocks.store(blocks.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    __real_free(header.start);
}

}  // namespace

namespace Quellon::ZULDesktopSDK::Bench {

void* AlignedHeapBlock(std::size_t size, std::size_t alignment) noexcept { return AlignedBlock(size, alignment); }
void FreeAlignedHeapBlock(void* block) noexcept { FreeAligned(block); }

std::size_t HeapBytesInUse() { return bytes.load(std::memory_order_relaxed); }
std::size_t HeapBlocksInUse() { return blocks.load(std::memory_order_relaxed); }
std::size_t HeapBytesPeak() { return peak.load(std::memory_order_relaxed); }
void ResetHeapBytesPeak() { peak.store(bytes.load(std::memory_order_relaxed), std::memory_order_relaxed); }

}  // namespace Quellon::ZULDesktopSDK::Bench
