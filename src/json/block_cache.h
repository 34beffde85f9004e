// Where the JSON model's small blocks come from (nodes, member slots, children
// blocks, handles made with new) and the facets' objects: a cache of each
// thread's freed blocks, for the JSON model's and the facets' own files (not
// installed). Every member of a value costs two such blocks, its slot and its
// node, and a workdata event builds and frees a few dozen;
// from the heap each costs about 100 ns under Wine, where the process heap
// also serialises every thread that allocates, while a block the same thread
// freed before is taken again in a few nanoseconds, with no lock. The cache
// holds at most kCachedBytesPerThread of blocks per thread; what it cannot
// keep goes back to the heap, and a thread's cache is given back to the heap
// when the thread ends (and, on Windows, when the module unloads).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace Quellon::ZULDesktopSDK::JsonDetail {

// Blocks are kept by size class: 16-byte steps up to kLargestCachedBlock.
constexpr std::size_t kBlockStep = 16;
constexpr std::size_t kLargestCachedBlock = 256;
constexpr std::size_t kBlockClasses = kLargestCachedBlock / kBlockStep;
constexpr std::size_t kCachedBytesPerThread = 16 * 1024;

// The blocks one thread freed, for it to take again. Not thread-safe: each
// belongs to one thread. Its blocks come from ::operator new, each of its
// class's full size.
class BlockCache {
public:
    // A kept block of sizeClass, or null when there is none.
    [[nodiscard]] void* Take(std::size_t sizeClass) noexcept {
        FreeBlock* block = lists_[sizeClass];
        if (block == nullptr) {
            return nullptr;
        }
        lists_[sizeClass] = block->next;
        keptBytes_ -= (sizeClass + 1) * kBlockStep;
        return block;
    }
    // Keeps block (of sizeClass); false, keeping nothing, when the cache is full.
    [[nodiscard]] bool Keep(void* block, std::size_t sizeClass) noexcept {
        const std::size_t bytes = (sizeClass + 1) * kBlockStep;
        if (keptBytes_ + bytes > kCachedBytesPerThread) {
            return false;
        }
        auto* kept = static_cast<FreeBlock*>(block);
        kept->next = lists_[sizeClass];
        lists_[sizeClass] = kept;
        keptBytes_ += bytes;
        return true;
    }
    // Gives every kept block back to the heap.
    void Release() noexcept;
    // The bytes of the blocks kept.
    [[nodiscard]] std::size_t KeptBytes() const noexcept { return keptBytes_; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    FreeBlock* lists_[kBlockClasses] = {};
    std::size_t keptBytes_ = 0;
};
static_assert(sizeof(void*) <= kBlockStep, "a kept block holds its list link");

// The class of a block of size bytes (size 1 .. kLargestCachedBlock), and the
// bytes a block of a class holds.
constexpr std::size_t BlockClass(std::size_t size) noexcept { return (size - 1) / kBlockStep; }
constexpr std::size_t BlockBytes(std::size_t sizeClass) noexcept { return (sizeClass + 1) * kBlockStep; }

// A block of at least size bytes, aligned as ::operator new aligns: from the
// calling thread's cache when it keeps one of that class, else from the heap
// (std::bad_alloc when there is no memory). Any thread may free it.
[[nodiscard]] void* AllocateBlock(std::size_t size);
// Frees a block that AllocateBlock(size) gave: into the calling thread's cache
// when it has room, else to the heap.
void FreeBlock(void* block, std::size_t size) noexcept;

// While off (process-wide), every block comes from the heap and goes back to
// it, so that an allocation-failure seam (the plug-in's test variant) reaches
// every allocation; blocks a cache kept stay there until reused or released.
// On by default.
void SetBlockCachesEnabled(bool enabled) noexcept;

// The calling thread's cache while caching is on and the thread has one
// (see ThreadBlockCache), else null: what AllocateBlock and FreeBlock use,
// for a walk that makes or frees many blocks to look up once.
[[nodiscard]] BlockCache* CachingThreadCache() noexcept;

// As AllocateBlock and FreeBlock, with the calling thread's cache as
// CachingThreadCache gave it (null: the heap).
inline void* AllocateBlock(std::size_t size, BlockCache* cache) {
    if (size > kLargestCachedBlock) {
        return ::operator new(size);
    }
    const std::size_t sizeClass = BlockClass(size != 0 ? size : 1);
    if (cache != nullptr) {
        if (void* block = cache->Take(sizeClass)) {
            return block;
        }
    }
    // Of its class's full size, so that any later request of the class can have it.
    return ::operator new(BlockBytes(sizeClass));
}
inline void FreeBlock(void* block, std::size_t size, BlockCache* cache) noexcept {
    if (block == nullptr) {
        return;
    }
    if (size <= kLargestCachedBlock && cache != nullptr && cache->Keep(block, BlockClass(size != 0 ? size : 1))) {
        return;
    }
    ::operator delete(block);
}

// The calling thread's cache, made on its first use; null when the thread has
// none (caching is off, the thread's cache is being given back, the module is
// unloading, or the sanitizer that watches freed memory is on: a block taken
// again would hide a use after free from it). The platform file's.
[[nodiscard]] BlockCache* ThreadBlockCache() noexcept;

#ifdef _WIN32
// Gives back the thread-local slot that finds each thread's cache
// (block_cache_win32.cpp; the caches and their fiber-local slot go with the
// module's statics). For the module's entry point only, when a host frees the
// module with FreeLibrary, once the runtime has destroyed its statics; never
// at process exit, where the module leaves the process alone. The loader calls
// it under its lock, with no other thread in the module.
void GiveBackBlockCacheSlot() noexcept;
#endif

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
