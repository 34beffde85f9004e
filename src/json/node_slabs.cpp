#include "json/internal/node_slabs.h"

#include <new>

namespace Quellon::ZULDesktopSDK::JsonDetail {

namespace {

// At the start of each slab, which is aligned to its size, so that a block
// finds it by its address. live counts the blocks given minus those freed:
// frees subtract as they come, and the arena adds the blocks it gave
// when it lets the slab go, so that the count reaches 0 exactly once, after
// the arena let go and the last block was freed, by whoever did the last of
// the two. Before that it is 0 or below (in wrapping arithmetic) only while no
// block was freed, when no free looks at it.
struct SlabHeader {
    std::atomic<std::size_t> live;
};
constexpr std::size_t kHeaderBytes = 64;
static_assert(sizeof(SlabHeader) <= kHeaderBytes, "the header fits its room");

SlabHeader* HeaderOf(void* slab) noexcept { return static_cast<SlabHeader*>(slab); }

void FreeSlab(void* slab) noexcept {
    HeaderOf(slab)->~SlabHeader();
    ::operator delete(slab, std::align_val_t{kSlabBytes});
}

}  // namespace

void SlabArena::NewSlab() {
    void* slab = ::operator new(kSlabBytes, std::align_val_t{kSlabBytes});
    new (slab) SlabHeader{{0}};
    Retire();
    slab_ = static_cast<unsigned char*>(slab);
    next_ = slab_ + kHeaderBytes;
    end_ = slab_ + kSlabBytes;
    given_ = 0;
}

void SlabArena::Retire() noexcept {
    if (slab_ == nullptr) {
        return;
    }
    SlabHeader* header = HeaderOf(slab_);
    if (header->live.fetch_add(given_, std::memory_order_acq_rel) + given_ == 0) {
        FreeSlab(slab_);
    }
    slab_ = nullptr;
    next_ = nullptr;
    end_ = nullptr;
    given_ = 0;
}

namespace {

void FreeSlabBlocks(void* slab, std::size_t count) noexcept {
    if (HeaderOf(slab)->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
        FreeSlab(slab);
    }
}

}  // namespace

void FreeSlabBlock(void* block) noexcept {
    FreeSlabBlocks(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1)), 1);
}

void SlabFrees::Flush() noexcept {
    if (count_ != 0) {
        FreeSlabBlocks(slab_, count_);
    }
    slab_ = nullptr;
    count_ = 0;
}

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
