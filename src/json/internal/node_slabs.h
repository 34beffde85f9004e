// Where the blocks of a large parse come from (nodes, member slots, children
// blocks and their indexes), for the JSON model's own files only (not
// installed). A large document is tens of thousands of small blocks made at
// once and mostly freed at once; one by one from the heap they cost more
// than the parse itself. Carved in turn from slabs of kSlabBytes instead, a
// block costs a few instructions to make and an atomic decrement to free,
// and a slab goes back to the heap when its last block is freed, on whatever
// thread. A block that outlives the rest of its document keeps its slab.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Quellon::ZULDesktopSDK::JsonDetail {

constexpr std::size_t kSlabBytes = 64 * 1024;
// Larger blocks come from the thread's cache or the heap as usual.
constexpr std::size_t kLargestSlabBlock = 256;
// Texts shorter than this parse into blocks of the thread's cache: a slab
// would cost more than the few blocks they make.
constexpr std::size_t kSlabParseTextBytes = 16 * 1024;

// The blocks of one parse, taken in turn from its slabs. Not thread-safe: it
// belongs to the parsing thread; the blocks it gave may be freed anywhere
// (FreeSlabBlock), before or after it ends.
class SlabArena {
public:
    SlabArena() noexcept = default;
    SlabArena(const SlabArena&) = delete;
    SlabArena& operator=(const SlabArena&) = delete;
    // Lets go of the last slab, which its blocks keep while any lives.
    ~SlabArena() { Retire(); }

    // A block of size bytes (at most kLargestSlabBlock), aligned for any
    // pointer or double; std::bad_alloc when there is no memory for a slab.
    [[nodiscard]] void* Allocate(std::size_t size) {
        size = (size + kAlignment - 1) & ~(kAlignment - 1);
        if (static_cast<std::size_t>(end_ - next_) < size) {
            NewSlab();
        }
        void* block = next_;
        next_ += size;
        ++given_;
        return block;
    }

private:
    static constexpr std::size_t kAlignment = 8;

    void NewSlab();
    void Retire() noexcept;

    unsigned char* slab_ = nullptr;
    unsigned char* next_ = nullptr;
    unsigned char* end_ = nullptr;
    std::size_t given_ = 0;  // blocks of the current slab
};

// Frees a block that a SlabArena gave; its slab goes back to the heap with
// its last block. Thread-safe.
void FreeSlabBlock(void* block) noexcept;

// Frees of blocks of slabs, gathered while they fall in one slab, so that a
// run of them costs one atomic decrement: for a walk that frees a tree. A
// block counts as freed when the run ends (the next slab, Flush or the end of
// this object), and must not be used after Free. Belongs to one thread.
class SlabFrees {
public:
    SlabFrees() noexcept = default;
    SlabFrees(const SlabFrees&) = delete;
    SlabFrees& operator=(const SlabFrees&) = delete;
    ~SlabFrees() { Flush(); }

    void Free(void* block) noexcept {
        void* slab = SlabOf(block);
        if (slab != slab_) {
            Flush();
            slab_ = slab;
        }
        ++count_;
    }
    void Flush() noexcept;

private:
    static void* SlabOf(void* block) noexcept {
        return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
    }

    void* slab_ = nullptr;
    std::size_t count_ = 0;
};

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
