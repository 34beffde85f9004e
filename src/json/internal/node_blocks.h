// Where the JSON model's node blocks come from and go to, for the JSON
// model's own files only (not installed): the thread's cache
// (json/block_cache.h) or, when larger, the heap, or, made by the
// parse of a large text, its slabs (json/internal/node_slabs.h). Each block
// knows which by a flag it carries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "json/block_cache.h"
#include "json/internal/node_slabs.h"

namespace Quellon::ZULDesktopSDK::JsonDetail {

// Where a walk that makes many blocks takes them: from its arena's slabs when
// it has one (blocks small enough), else through the thread's cache, looked
// up once for the walk, or from the heap.
struct NodeBlocks {
    SlabArena* arena = nullptr;
    BlockCache* cache = nullptr;  // as CachingThreadCache gave it
};
// Where a walk that frees many blocks puts them: the runs of a slab gathered,
// the rest into the thread's cache, looked up once for the walk, or the heap.
struct NodeFrees {
    SlabFrees slabs;
    BlockCache* cache = nullptr;  // as CachingThreadCache gave it
};

// A block of size bytes, through blocks when given (fromSlab then says
// whether it came from a slab), else from the thread's cache or the heap.
inline void* AllocateNodeBlock(std::size_t size, NodeBlocks* blocks, bool& fromSlab) {
    fromSlab = blocks != nullptr && blocks->arena != nullptr && size <= kLargestSlabBlock;
    if (fromSlab) {
        return blocks->arena->Allocate(size);
    }
    return blocks != nullptr ? AllocateBlock(size, blocks->cache) : AllocateBlock(size);
}
// Frees a block of AllocateNodeBlock, through frees when given.
inline void FreeNodeBlock(void* block, std::size_t size, bool fromSlab, NodeFrees* frees = nullptr) noexcept {
    if (frees == nullptr) {
        if (fromSlab) {
            FreeSlabBlock(block);
        } else {
            FreeBlock(block, size);
        }
    } else if (fromSlab) {
        frees->slabs.Free(block);
    } else {
        FreeBlock(block, size, frees->cache);
    }
}

// The flag a size or capacity carries in its top bit when its block came from a slab.
constexpr std::uint32_t kSlabFlag32 = 0x80000000u;
constexpr std::size_t kSlabFlag = ~(~std::size_t{0} >> 1);

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
