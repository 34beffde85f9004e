#include "json/internal/rapidjson_allocators.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace Quellon::ZULDesktopSDK::JsonDetail {

namespace {

// Every block of a ParseStackAllocator starts after a header that says where
// it came from, because RapidJSON frees through a static function.
constexpr std::size_t kHeaderBytes = alignof(std::max_align_t);
constexpr std::uintptr_t kFromHeap = 1;
constexpr std::uintptr_t kFromBuffer = 2;

constexpr std::size_t kLargestRequest = std::numeric_limits<std::size_t>::max() - kHeaderBytes;

std::size_t Rounded(std::size_t size) noexcept { return (size + kHeaderBytes - 1) & ~(kHeaderBytes - 1); }

void Tag(unsigned char* header, std::uintptr_t origin) noexcept { std::memcpy(header, &origin, sizeof origin); }

std::uintptr_t OriginOf(const unsigned char* header) noexcept {
    std::uintptr_t origin = 0;
    std::memcpy(&origin, header, sizeof origin);
    return origin;
}

unsigned char* HeaderOf(void* block) noexcept { return static_cast<unsigned char*>(block) - kHeaderBytes; }

[[nodiscard]] void* HeapBlock(std::size_t size) {
    if (size > kLargestRequest) {
        throw std::bad_alloc();
    }
    auto* header = static_cast<unsigned char*>(std::malloc(kHeaderBytes + size));
    if (header == nullptr) {
        throw std::bad_alloc();
    }
    Tag(header, kFromHeap);
    return header + kHeaderBytes;
}

}  // namespace

void* HeapAllocator::Malloc(std::size_t size) {
    if (size == 0) {
        return nullptr;
    }
    void* block = std::malloc(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void* HeapAllocator::Realloc(void* block, std::size_t, std::size_t newSize) {
    if (newSize == 0) {
        std::free(block);
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    return grown;
}

void HeapAllocator::Free(void* block) noexcept { std::free(block); }

ParseStackAllocator::ParseStackAllocator(void* buffer, std::size_t size) noexcept
    : next_(static_cast<unsigned char*>(buffer)), end_(static_cast<unsigned char*>(buffer) + size) {}

void* ParseStackAllocator::FromBuffer(std::size_t size) noexcept {
    const auto room = static_cast<std::size_t>(end_ - next_);
    if (room < kHeaderBytes || room - kHeaderBytes < size || room - kHeaderBytes < Rounded(size)) {
        return nullptr;
    }
    unsigned char* header = next_;
    Tag(header, kFromBuffer);
    next_ += kHeaderBytes + Rounded(size);
    return header + kHeaderBytes;
}

void* ParseStackAllocator::Malloc(std::size_t size) {
    if (size == 0) {
        return nullptr;
    }
    if (void* block = FromBuffer(size)) {
        return block;
    }
    return HeapBlock(size);
}

void* ParseStackAllocator::Realloc(void* block, std::size_t oldSize, std::size_t newSize) {
    if (block == nullptr) {
        return Malloc(newSize);
    }
    if (newSize == 0) {
        Free(block);
        return nullptr;
    }
    if (newSize <= oldSize) {
        return block;
    }
    unsigned char* header = HeaderOf(block);
    if (OriginOf(header) == kFromHeap) {
        if (newSize > kLargestRequest) {
            throw std::bad_alloc();
        }
        auto* grown = static_cast<unsigned char*>(std::realloc(header, kHeaderBytes + newSize));
        if (grown == nullptr) {
            throw std::bad_alloc();
        }
        return grown + kHeaderBytes;
    }
    auto* bytes = static_cast<unsigned char*>(block);
    const bool last = bytes + Rounded(oldSize) == next_;
    const auto roomFromBlock = static_cast<std::size_t>(end_ - bytes);
    if (last && newSize <= roomFromBlock && Rounded(newSize) <= roomFromBlock) {
        next_ = bytes + Rounded(newSize);
        return block;
    }
    // Like a pool, the buffer serves a moved block while it has room; only
    // then does the block go to the heap.
    void* moved = FromBuffer(newSize);
    if (moved == nullptr) {
        moved = HeapBlock(newSize);
        if (last) {
            next_ = header;  // the other stack may use the space again
        }
    }
    std::memcpy(moved, block, oldSize);
    return moved;
}

void ParseStackAllocator::Free(void* block) noexcept {
    if (block != nullptr && OriginOf(HeaderOf(block)) == kFromHeap) {
        std::free(HeaderOf(block));
    }
}

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
