// A node's members and elements, for the JSON model's own files only (not installed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "json/inline_text.h"
#include "json/internal/member_slot.h"
#include "json/internal/node_blocks.h"
#include "json/internal/short_copy.h"
#include "json/json_value.h"

namespace Quellon::ZULDesktopSDK::JsonDetail {

// A node's members and elements: null until the node has one, else one block
// that holds the element handles after a small header, and points to the
// index of member slots, kept in byte order of the keys (shorter first on a
// common prefix). Appending elements may move the block (and so the element
// handles); member slots never move. Owns its blocks, its slots and handles.
class NodeChildren {
public:
    NodeChildren() noexcept = default;
    NodeChildren(const NodeChildren&) = delete;
    NodeChildren& operator=(const NodeChildren&) = delete;
    ~NodeChildren() { Clear(); }

    [[nodiscard]] bool Empty() const noexcept {
        return block_ == nullptr || (block_->memberCount == 0 && block_->elementCount == 0);
    }

    [[nodiscard]] std::size_t ElementCount() const noexcept { return block_ != nullptr ? block_->elementCount : 0; }
    [[nodiscard]] JsonValue* Elements() noexcept { return block_ != nullptr ? ElementsOf(block_) : nullptr; }
    [[nodiscard]] const JsonValue* Elements() const noexcept { return block_ != nullptr ? ElementsOf(block_) : nullptr; }

    [[nodiscard]] std::size_t MemberCount() const noexcept { return block_ != nullptr ? block_->memberCount : 0; }
    // The slots in key order.
    [[nodiscard]] MemberSlot* const* Members() const noexcept { return block_ != nullptr ? block_->members : nullptr; }

    // Appends a null element and returns it (valid until the next append).
    JsonValue& AppendElement() {
        const std::size_t count = ElementCount();
        if (count == ElementCapacity()) {
            GrowElements(count < 4 ? 4 : count * 2, nullptr);
        }
        JsonValue* element = new (&ElementsOf(block_)[count]) JsonValue();
        ++block_->elementCount;
        return *element;
    }
    // Appends count null elements, the block sized for exactly that many more
    // (through blocks when given) when it has no room.
    void AppendNullElements(std::size_t count, NodeBlocks* blocks = nullptr) {
        const std::size_t old = ElementCount();
        if (ElementCapacity() - old < count) {
            GrowElements(old + count, blocks);
        }
        JsonValue* elements = ElementsOf(block_);
        for (std::size_t i = old; i < old + count; ++i) {
            new (&elements[i]) JsonValue();
        }
        block_->elementCount = static_cast<std::uint32_t>(old + count);
    }
    // Puts value before the element at position (at most the count).
    void InsertElement(std::size_t position, JsonValue&& value) {
        static_cast<void>(AppendElement());  // a null handle at the end, which the move below covers
        JsonValue* elements = ElementsOf(block_);
        // Handles are single pointers: moved up bytewise, position then holds none.
        std::memmove(static_cast<void*>(elements + position + 1), static_cast<const void*>(elements + position),
                     (block_->elementCount - 1 - position) * sizeof(JsonValue));
        new (&elements[position]) JsonValue(std::move(value));
    }

    // The position of the first member whose key is not less than key.
    [[nodiscard]] std::size_t LowerBound(std::string_view key) const noexcept {
        std::size_t low = 0;
        std::size_t high = MemberCount();
        MemberSlot* const* slots = Members();
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (CompareBytes(slots[middle]->KeyView(), key) < 0) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    }
    // The slot of key, or null.
    [[nodiscard]] MemberSlot* Find(std::string_view key) const noexcept {
        const std::size_t position = LowerBound(key);
        if (position == MemberCount()) {
            return nullptr;
        }
        MemberSlot* slot = Members()[position];
        return slot->KeyView() == key ? slot : nullptr;
    }
    // The slot of key, inserted with a null handle when absent.
    MemberSlot& FindOrInsert(std::string_view key) {
        const std::size_t count = MemberCount();
        // Keys that come in order go to the end without a search.
        const std::size_t position =
            count == 0 || CompareBytes(Members()[count - 1]->KeyView(), key) < 0 ? count : LowerBound(key);
        if (position < count && Members()[position]->KeyView() == key) {
            return *Members()[position];
        }
        MemberSlot* slot = MemberSlot::Make(key);
        InsertSlot(position, slot);
        return *slot;
    }
    // Takes slot as the last member; its key must sort after every other.
    void AppendSlot(MemberSlot* slot) { InsertSlot(MemberCount(), slot); }
    // Takes the count slots, sorted by key without repeats, as the members of
    // a node that has none (an index through blocks when given). When it
    // throws, the slots are still the caller's.
    void AdoptSortedSlots(MemberSlot* const* slots, std::size_t count, NodeBlocks* blocks) {
        ReserveMembers(count, blocks);
        std::memcpy(block_->members, slots, count * sizeof(MemberSlot*));
        block_->memberCount = static_cast<std::uint32_t>(count);
    }
    // Room for count members in all without growing the index again (an
    // index through blocks when given).
    void ReserveMembers(std::size_t count, NodeBlocks* blocks = nullptr) {
        if (count > MemberCapacity()) {
            GrowMembers(count, blocks);
        }
    }
    // Erases (and releases) the member at position.
    void EraseMember(std::size_t position) noexcept {
        MemberSlot** slots = block_->members;
        MemberSlot* slot = slots[position];
        std::memmove(slots + position, slots + position + 1, (block_->memberCount - position - 1) * sizeof(MemberSlot*));
        --block_->memberCount;
        MemberSlot::Destroy(slot);
    }
    // Erases, in key order, every member whose key makes remove(key) true;
    // returns how many went.
    template <typename Remove>
    std::size_t EraseMembersIf(Remove&& remove) {
        const std::size_t count = MemberCount();
        if (count == 0) {
            return 0;
        }
        MemberSlot** slots = block_->members;
        std::size_t kept = 0;
        std::size_t i = 0;
        try {
            for (; i < count; ++i) {
                if (remove(slots[i]->Key())) {
                    MemberSlot::Destroy(slots[i]);
                } else {
                    slots[kept++] = slots[i];
                }
            }
        } catch (...) {
            // The slots not yet tested stay, after those kept.
            for (; i < count; ++i) {
                slots[kept++] = slots[i];
            }
            block_->memberCount = static_cast<std::uint32_t>(kept);
            throw;
        }
        block_->memberCount = static_cast<std::uint32_t>(kept);
        return count - kept;
    }

    // For a walk that releases a tree without recursion: hands each element's
    // and member's handle to detach, which must leave it null, then frees the
    // slots and blocks through frees, in one pass.
    template <typename Detach>
    void ReleaseDetaching(Detach&& detach, NodeFrees* frees) noexcept {
        if (block_ == nullptr) {
            return;
        }
        JsonValue* elements = ElementsOf(block_);
        for (std::size_t i = 0; i < block_->elementCount; ++i) {
            detach(elements[i]);
        }
        for (std::size_t i = 0; i < block_->memberCount; ++i) {
            MemberSlot* slot = block_->members[i];
            detach(slot->value);
            MemberSlot::Destroy(slot, frees);
        }
        block_->elementCount = 0;
        block_->memberCount = 0;
        Clear(frees);
    }

    // Releases every member and element, and the blocks (through frees when given).
    void Clear(NodeFrees* frees = nullptr) noexcept {
        if (block_ == nullptr) {
            return;
        }
        JsonValue* elements = ElementsOf(block_);
        for (std::size_t i = 0; i < block_->elementCount; ++i) {
            elements[i].~JsonValue();
        }
        for (std::size_t i = 0; i < block_->memberCount; ++i) {
            MemberSlot::Destroy(block_->members[i], frees);
        }
        FreeIndex(frees);
        FreeNodeBlock(block_, OwnBytes(), (block_->elementBits & kSlabFlag32) != 0, frees);
        block_ = nullptr;
    }

private:
    // While the node has no room for elements, the index lies in this block,
    // where the elements would: an object takes one block less.
    struct Block {
        MemberSlot** members;        // the index: MemberCapacity entries, null when none
        std::uint32_t memberCount;
        std::uint32_t memberBits;    // the index's capacity, and kSlabFlag32 for an index block of a slab
        std::uint32_t elementCount;
        std::uint32_t elementBits;   // the element capacity, and kSlabFlag32 for a block of a slab
        // the element handles follow, or the index
    };
    static_assert(sizeof(Block) % alignof(JsonValue) == 0, "the element handles follow the header");

    static constexpr std::size_t kMostEntries = kSlabFlag32 - 1;
    static constexpr std::size_t BlockSize(std::size_t entries) noexcept {
        return sizeof(Block) + entries * sizeof(JsonValue);
    }
    static JsonValue* ElementsOf(Block* block) noexcept { return reinterpret_cast<JsonValue*>(block + 1); }
    static const JsonValue* ElementsOf(const Block* block) noexcept {
        return reinterpret_cast<const JsonValue*>(block + 1);
    }
    static MemberSlot** InlineIndexOf(Block* block) noexcept { return reinterpret_cast<MemberSlot**>(block + 1); }
    [[nodiscard]] std::size_t ElementCapacity() const noexcept {
        return block_ != nullptr ? (block_->elementBits & ~kSlabFlag32) : 0;
    }
    [[nodiscard]] std::size_t MemberCapacity() const noexcept {
        return block_ != nullptr ? (block_->memberBits & ~kSlabFlag32) : 0;
    }
    [[nodiscard]] bool IndexInline() const noexcept { return block_->members == InlineIndexOf(block_); }
    // The bytes of this block: its header and its elements or its index.
    [[nodiscard]] std::size_t OwnBytes() const noexcept {
        return BlockSize(IndexInline() ? MemberCapacity() : ElementCapacity());
    }
    void FreeIndex(NodeFrees* frees = nullptr) noexcept {
        if (block_->members != nullptr && !IndexInline()) {
            FreeNodeBlock(block_->members, MemberCapacity() * sizeof(MemberSlot*),
                          (block_->memberBits & kSlabFlag32) != 0, frees);
        }
    }

    // The block with room for capacity elements, its handles moved bytewise;
    // an index that lay in it moves to a block of its own.
    void GrowElements(std::size_t capacity, NodeBlocks* blocks) {
        if (capacity > kMostEntries) {
            throw std::bad_alloc();
        }
        bool fromSlab = false;
        auto* grown = static_cast<Block*>(AllocateNodeBlock(BlockSize(capacity), blocks, fromSlab));
        if (block_ == nullptr) {
            *grown = Block{nullptr, 0, 0, 0, 0};
        } else {
            *grown = *block_;
            if (IndexInline()) {
                bool indexFromSlab = false;
                MemberSlot** index = nullptr;
                try {
                    index = static_cast<MemberSlot**>(
                        AllocateNodeBlock(MemberCapacity() * sizeof(MemberSlot*), blocks, indexFromSlab));
                } catch (...) {
                    FreeNodeBlock(grown, BlockSize(capacity), fromSlab);
                    throw;
                }
                std::memcpy(index, block_->members, block_->memberCount * sizeof(MemberSlot*));
                grown->members = index;
                grown->memberBits = static_cast<std::uint32_t>(MemberCapacity()) | (indexFromSlab ? kSlabFlag32 : 0);
            } else {
                std::memcpy(static_cast<void*>(ElementsOf(grown)), static_cast<const void*>(ElementsOf(block_)),
                            block_->elementCount * sizeof(JsonValue));
            }
            FreeNodeBlock(block_, OwnBytes(), (block_->elementBits & kSlabFlag32) != 0);
        }
        grown->elementBits = static_cast<std::uint32_t>(capacity) | (fromSlab ? kSlabFlag32 : 0);
        block_ = grown;
    }
    // Room for capacity members: in this block while it has no room for
    // elements, else in an index block of its own.
    void GrowMembers(std::size_t capacity, NodeBlocks* blocks) {
        if (capacity > kMostEntries) {
            throw std::bad_alloc();
        }
        bool fromSlab = false;
        if (block_ == nullptr || ElementCapacity() == 0) {
            auto* grown = static_cast<Block*>(AllocateNodeBlock(BlockSize(capacity), blocks, fromSlab));
            *grown = block_ != nullptr ? *block_ : Block{nullptr, 0, 0, 0, 0};
            if (block_ != nullptr && block_->members != nullptr) {
                std::memcpy(InlineIndexOf(grown), block_->members, block_->memberCount * sizeof(MemberSlot*));
                FreeIndex();
                FreeNodeBlock(block_, OwnBytes(), (block_->elementBits & kSlabFlag32) != 0);
            } else if (block_ != nullptr) {
                FreeNodeBlock(block_, OwnBytes(), (block_->elementBits & kSlabFlag32) != 0);
            }
            grown->members = InlineIndexOf(grown);
            grown->memberBits = static_cast<std::uint32_t>(capacity);
            grown->elementBits = fromSlab ? kSlabFlag32 : 0;
            block_ = grown;
            return;
        }
        auto** grown =
            static_cast<MemberSlot**>(AllocateNodeBlock(capacity * sizeof(MemberSlot*), blocks, fromSlab));
        if (block_->members != nullptr) {
            std::memcpy(grown, block_->members, block_->memberCount * sizeof(MemberSlot*));
            FreeIndex();
        }
        block_->members = grown;
        block_->memberBits = static_cast<std::uint32_t>(capacity) | (fromSlab ? kSlabFlag32 : 0);
    }
    // Takes slot at position; the slot is released when there is no memory for it.
    void InsertSlot(std::size_t position, MemberSlot* slot) {
        const std::size_t count = MemberCount();
        if (count == MemberCapacity()) {
            try {
                GrowMembers(count < 8 ? 8 : count * 2, nullptr);
            } catch (...) {
                MemberSlot::Destroy(slot);
                throw;
            }
        }
        MemberSlot** slots = block_->members;
        MovePointers(slots + position + 1, slots + position, count - position);
        slots[position] = slot;
        ++block_->memberCount;
    }

    Block* block_ = nullptr;
};

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
