// The allocation-failure seam of the plug-in's test variant (built from the
// plug-in's own sources, tests/connection/CMakeLists.txt): every operator new
// of that DLL, which is all the heap its code behind the boundary uses, can
// be told to fail once, as a full heap would, with std::bad_alloc (or null
// for the nothrow forms). The shipped plug-in has no such seam.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "json/block_cache.h"

namespace {

// The JSON model takes its small blocks again from the blocks its thread
// freed, which no operator new would see; here every one comes from the heap,
// so that each allocation of an event's road can be made to fail.
[[maybe_unused]] const bool blocksFromTheHeap = (Quellon::ZULDesktopSDK::JsonDetail::SetBlockCachesEnabled(false), true);

std::atomic<long> countdown{0};  // the allocation, counted from 1, that fails; 0: none
std::atomic<long> failures{0};

void* Allocate(std::size_t size) {
    long left = countdown.load();
    while (left > 0 && !countdown.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 1) {
        ++failures;
        return nullptr;
    }
    return std::malloc(size != 0 ? size : 1);
}

void* AllocateOrThrow(std::size_t size) {
    void* block = Allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

// The nth allocation from now fails, and only that one (0: none fails); the
// count of failures starts again from 0.
extern "C" __declspec(dllexport) void ZulTestFailAllocation(long nth) {
    failures = 0;
    countdown = nth;
}

// How many allocations failed since the last ZulTestFailAllocation.
extern "C" __declspec(dllexport) long ZulTestFailedAllocations() { return failures; }
