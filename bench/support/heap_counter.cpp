// Counts every heap allocation of a benchmark program. The program is linked
// with --wrap for malloc, calloc and realloc, so that calls from our code and
// the statically linked runtime land here; operator new is replaced to go
// through malloc, so that C++ allocations are counted once as well (the
// aligned forms too).
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "bench_support.h"

namespace {
std::atomic<std::uint64_t> allocations{0};

// A plain read and write rather than an atomic increment, which would cost the
// measured code a locked instruction per allocation: exact while one thread
// allocates, as in the programs that count (threads benchmarks count nothing).
void Count() { allocations.store(allocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
}  // namespace

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);

void* __wrap_malloc(std::size_t size) {
    Count();
    return __real_malloc(size);
}
void* __wrap_calloc(std::size_t count, std::size_t size) {
    Count();
    return __real_calloc(count, size);
}
void* __wrap_realloc(void* block, std::size_t size) {
    Count();
    return __real_realloc(block, size);
}
}

void* operator new(std::size_t size) {
    if (void* block = std::malloc(size != 0 ? size : 1)) {
        return block;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size != 0 ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size != 0 ? size : 1); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

// The aligned forms count as one allocation too: their block is taken through
// malloc with room to align it, its start kept just before it.
namespace {
void* AlignedBlock(std::size_t size, std::align_val_t alignment) {
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    void* start = std::malloc(size + align + sizeof(void*));
    if (start == nullptr) {
        return nullptr;
    }
    const auto address = (reinterpret_cast<std::uintptr_t>(start) + sizeof(void*) + align - 1) & ~(align - 1);
    std::memcpy(reinterpret_cast<void*>(address - sizeof(void*)), &start, sizeof start);
    return reinterpret_cast<void*>(address);
}
void FreeAligned(void* block) {
    if (block != nullptr) {
        void* start = nullptr;
        std::memcpy(&start, static_cast<unsigned char*>(block) - sizeof start, sizeof start);
        std::free(start);
    }
}
}  // namespace

void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* block = AlignedBlock(size, alignment)) {
        return block;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AlignedBlock(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AlignedBlock(size, alignment);
}
void operator delete(void* block, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { FreeAligned(block); }

namespace Quellon::ZULDesktopSDK::Bench {
std::uint64_t HeapAllocations() { return allocations.load(std::memory_order_relaxed); }
}  // namespace Quellon::ZULDesktopSDK::Bench
