// Counts every heap allocation of a benchmark program. The program is linked
// with --wrap for malloc, calloc and realloc, so that calls from our code and
// the statically linked runtime land here; operator new is replaced to go
// through malloc (heap_operators.h), so that C++ allocations are counted once
// as well, the aligned forms too.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "bench_support.h"
#include "heap_operators.h"

namespace {
std::atomic<std::uint64_t> allocations{0};

// A plain read and write rather than an atomic increment, which would cost the
// measured code a locked instruction per allocation: exact while one thread
// allocates, as in the programs that count (threads benchmarks count nothing).
void Count() { allocations.store(allocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
}  // namespace

extern "C" {
#ifdef _WIN32
// Through the import slots, also wrapped there: lld points a name's own import
// thunk, which __real_<name> reaches, at the wrapper as well.
extern void* (*__real___imp_malloc)(std::size_t size);
extern void* (*__real___imp_calloc)(std::size_t count, std::size_t size);
extern void* (*__real___imp_realloc)(void* block, std::size_t size);
#define ZUL_REAL(name) __real___imp_##name
#else
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);
#define ZUL_REAL(name) __real_##name
#endif

void* __wrap_malloc(std::size_t size) {
    Count();
    return ZUL_REAL(malloc)(size);
}
void* __wrap_calloc(std::size_t count, std::size_t size) {
    Count();
    return ZUL_REAL(calloc)(count, size);
}
void* __wrap_realloc(void* block, std::size_t size) {
    Count();
    return ZUL_REAL(realloc)(block, size);
}

#ifdef _WIN32
void* (*__wrap___imp_malloc)(std::size_t size) = __wrap_malloc;
void* (*__wrap___imp_calloc)(std::size_t count, std::size_t size) = __wrap_calloc;
void* (*__wrap___imp_realloc)(void* block, std::size_t size) = __wrap_realloc;
#endif
}

namespace Quellon::ZULDesktopSDK::Bench {

// Taken through malloc, so that it counts as one allocation, with room to
// align it; its start is kept just before it.
void* AlignedHeapBlock(std::size_t size, std::size_t alignment) noexcept {
    const std::size_t align = std::max(alignment, sizeof(void*));
    void* start = std::malloc(size + align + sizeof(void*));
    if (start == nullptr) {
        return nullptr;
    }
    const auto address = (reinterpret_cast<std::uintptr_t>(start) + sizeof(void*) + align - 1) & ~(align - 1);
    std::memcpy(reinterpret_cast<void*>(address - sizeof(void*)), &start, sizeof start);
    return reinterpret_cast<void*>(address);
}

void FreeAlignedHeapBlock(void* block) noexcept {
    if (block != nullptr) {
        void* start = nullptr;
        std::memcpy(&start, static_cast<unsigned char*>(block) - sizeof start, sizeof start);
        std::free(start);
    }
}

}  // namespace Quellon::ZULDesktopSDK::Bench

namespace Quellon::ZULDesktopSDK::Bench {
std::uint64_t HeapAllocations() { return allocations.load(std::memory_order_relaxed); }
}  // namespace Quellon::ZULDesktopSDK::Bench
