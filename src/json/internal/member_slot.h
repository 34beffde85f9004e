// A member of a node: its slot, for the JSON model's own files only (not installed).
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <string_view>

#include "json/internal/node_blocks.h"
#include "json/internal/short_copy.h"
#include "json/json_value.h"

namespace Quellon::ZULDesktopSDK::JsonDetail {

// One member: its value's handle and its key, whose bytes and NUL follow it
// in the same block. A slot never moves while its member lives, so that a
// reference to its handle stays valid.
struct MemberSlot {
    JsonValue value;

    [[nodiscard]] const char* Key() const noexcept { return reinterpret_cast<const char*>(this + 1); }
    [[nodiscard]] std::size_t KeySize() const noexcept { return keyBits & ~kSlabFlag; }
    [[nodiscard]] std::string_view KeyView() const noexcept { return std::string_view(Key(), KeySize()); }

    // A slot with the key and a null handle, through blocks when given.
    static MemberSlot* Make(std::string_view key, NodeBlocks* blocks = nullptr) {
        if (key.size() >= kSlabFlag) {
            throw std::bad_alloc();
        }
        bool fromSlab = false;
        void* block = AllocateNodeBlock(BlockSize(key.size()), blocks, fromSlab);
        auto* slot = new (block) MemberSlot{JsonValue(), key.size() | (fromSlab ? kSlabFlag : 0)};
        char* bytes = reinterpret_cast<char*>(slot + 1);
        CopyBytes(bytes, key.data(), key.size());
        bytes[key.size()] = '\0';
        return slot;
    }
    // Releases the slot's value and the slot (through frees when given).
    static void Destroy(MemberSlot* slot, NodeFrees* frees = nullptr) noexcept {
        const std::size_t size = BlockSize(slot->KeySize());
        const bool fromSlab = (slot->keyBits & kSlabFlag) != 0;
        slot->~MemberSlot();
        FreeNodeBlock(slot, size, fromSlab, frees);
    }

    std::size_t keyBits;  // the key's size, and kSlabFlag for a block of a slab

private:
    static constexpr std::size_t BlockSize(std::size_t keySize) noexcept { return sizeof(MemberSlot) + keySize + 1; }
};

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
