#include "json/block_cache.h"

#include <atomic>

namespace Quellon::ZULDesktopSDK::JsonDetail {

namespace {

std::atomic<bool> cachesEnabled{true};

// The calling thread's cache while caching is on.
BlockCache* UsableCache() noexcept {
    return cachesEnabled.load(std::memory_order_relaxed) ? ThreadBlockCache() : nullptr;
}

}  // namespace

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

void* AllocateBlock(std::size_t size) { return AllocateBlock(size, UsableCache()); }

void FreeBlock(void* block, std::size_t size) noexcept { FreeBlock(block, size, UsableCache()); }

BlockCache* CachingThreadCache() noexcept { return UsableCache(); }

void SetBlockCachesEnabled(bool enabled) noexcept { cachesEnabled.store(enabled, std::memory_order_relaxed); }

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
