#include "json/internal/block_cache.h"

#include <atomic>

namespace Quellon::ZULDesktopSDK::JsonDetail {

namespace {

std::atomic<bool> cachesEnabled{true};

std::size_t ClassOf(std::size_t size) noexcept { return BlockClass(size != 0 ? size : 1); }

// The calling thread's cache while caching is on.
BlockCache* UsableCache() noexcept {
    return cachesEnabled.load(std::memory_order_relaxed) ? ThreadBlockCache() : nullptr;
}

}  // namespace

void* BlockCache::Take(std::size_t sizeClass) noexcept {
    FreeBlock* block = lists_[sizeClass];
    if (block == nullptr) {
        return nullptr;
    }
    lists_[sizeClass] = block->next;
    keptBytes_ -= BlockBytes(sizeClass);
    return block;
}

bool BlockCache::Keep(void* block, std::size_t sizeClass) noexcept {
    if (keptBytes_ + BlockBytes(sizeClass) > kCachedBytesPerThread) {
        return false;
    }
    auto* kept = static_cast<FreeBlock*>(block);
    kept->next = lists_[sizeClass];
    lists_[sizeClass] = kept;
    keptBytes_ += BlockBytes(sizeClass);
    return true;
}

void BlockCache::Release() noexcept {
    for (FreeBlock*& list : lists_) {
        while (list != nullptr) {
            FreeBlock* next = list->next;
            ::operator delete(list);
            list = next;
        }
    }
    keptBytes_ = 0;
}

void* AllocateBlock(std::size_t size) {
    if (size > kLargestCachedBlock) {
        return ::operator new(size);
    }
    const std::size_t sizeClass = ClassOf(size);
    if (BlockCache* cache = UsableCache()) {
        if (void* block = cache->Take(sizeClass)) {
            return block;
        }
    }
    // Of its class's full size, so that any later request of the class can have it.
    return ::operator new(BlockBytes(sizeClass));
}

void FreeBlock(void* block, std::size_t size) noexcept {
    if (block == nullptr) {
        return;
    }
    if (size <= kLargestCachedBlock) {
        if (BlockCache* cache = UsableCache()) {
            if (cache->Keep(block, ClassOf(size))) {
                return;
            }
        }
    }
    ::operator delete(block);
}

bool BlockCachingOn() noexcept { return UsableCache() != nullptr; }

void SetBlockCachesEnabled(bool enabled) noexcept { cachesEnabled.store(enabled, std::memory_order_relaxed); }

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
