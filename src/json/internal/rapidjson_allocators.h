// The allocators we hand RapidJSON (through json/internal/rapidjson_config.h, not
// installed). RapidJSON's own CrtAllocator answers an exhausted heap with
// null, which its pools and stacks then write through; these throw
// std::bad_alloc instead, the one exception the client lets pass.
#pragma once

#include <cstddef>

namespace Quellon::ZULDesktopSDK::JsonDetail {

// std::malloc, std::realloc and std::free in RapidJSON's allocator shape: the
// base of every pool, and the stack allocator of documents and writers that
// are not ParseJsonText's. A request of 0 bytes gives null (RapidJSON's rule);
// any other request gives memory or throws std::bad_alloc.
class HeapAllocator {
public:
    static const bool kNeedFree = true;
    void* Malloc(std::size_t size);
    // Null for newSize 0 (the block is freed). When it throws, block is still
    // valid and still the caller's.
    void* Realloc(void* block, std::size_t oldSize, std::size_t newSize);
    static void Free(void* block) noexcept;
};

// The stacks of one parse (ParseJsonText's reader's, which holds each text
// until the tree takes its copy), which hold a pointer to one instance. Blocks
// come from a buffer the caller lends (on the call stack, so that small texts
// parse without a heap allocation) and then from the heap, where an outgrown
// block is given back as its stack grows: in a pool every outgrown block
// would stay until the parse ends, twice the largest stack beside it. A request of 0 bytes gives null; any other gives
// memory or throws std::bad_alloc. Not thread-safe; one parse at a time.
class ParseStackAllocator {
public:
    static const bool kNeedFree = true;

    // Everything from the heap.
    ParseStackAllocator() noexcept = default;
    // Lends buffer (size bytes, aligned for any type), which must outlive
    // every block handed out from it; the caller keeps owning it.
    ParseStackAllocator(void* buffer, std::size_t size) noexcept;
    ParseStackAllocator(const ParseStackAllocator&) = delete;
    ParseStackAllocator& operator=(const ParseStackAllocator&) = delete;

    void* Malloc(std::size_t size);
    // Grows in place at the end of the lent buffer, else moves the block to the
    // heap and gives the old one back. Never shrinks; null for newSize 0 (the
    // block is freed). When it throws, block is still valid.
    void* Realloc(void* block, std::size_t oldSize, std::size_t newSize);
    // Gives a heap block back; a block of the lent buffer needs nothing.
    static void Free(void* block) noexcept;

private:
    [[nodiscard]] void* FromBuffer(std::size_t size) noexcept;

    unsigned char* next_ = nullptr;  // the lent buffer's first free byte
    unsigned char* end_ = nullptr;
};

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
