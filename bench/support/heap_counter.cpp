// Counts every heap allocation of a benchmark program. The program is linked
// with --wrap for malloc, calloc and realloc, so that calls from our code and
// the statically linked runtime land here; operator new is replaced to go
// through malloc, so that C++ allocations are counted once as well.
#include <atomic>
#include <cstdint>
#include <cstdlib>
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

namespace Quellon::ZULDesktopSDK::Bench {
std::uint64_t HeapAllocations() { return allocations.load(std::memory_order_relaxed); }
}  // namespace Quellon::ZULDesktopSDK::Bench
