// The node behind a JsonValue, for the JSON model's own files (the value
// operations and the JSON text conversion). Not installed: everything else
// works through the operations of json/json_value.h.
//
// A node is 32 bytes; what it holds beyond its type and number lives in
// blocks of their own, made only when used: its text, and its children (its
// elements in one block with their count, and an index of its member slots
// sorted by key). Every block comes from the thread's cache
// (json/internal/block_cache.h) or, when larger, from the heap. Most values
// of a document are numbers, short texts or small containers, which this
// keeps to one or two blocks each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "json/inline_text.h"
#include "json/internal/block_cache.h"
#include "json/json_value.h"

namespace Quellon::ZULDesktopSDK {

namespace JsonDetail {

// A node's text: null when empty, else one block with the length, the bytes
// and a NUL. Owns its block.
class NodeText {
public:
    NodeText() noexcept = default;
    NodeText(const NodeText& other) : NodeText() { *this = other.View(); }
    NodeText& operator=(const NodeText&) = delete;
    ~NodeText() { clear(); }

    [[nodiscard]] bool empty() const noexcept { return block_ == nullptr; }
    [[nodiscard]] std::size_t size() const noexcept { return block_ != nullptr ? block_->size : 0; }
    // The bytes and a NUL; "" when empty. Valid until the next change.
    [[nodiscard]] const char* c_str() const noexcept { return block_ != nullptr ? Bytes(block_) : ""; }
    [[nodiscard]] std::string_view View() const noexcept { return std::string_view(c_str(), size()); }
    operator std::string_view() const noexcept { return View(); }

    // text must not lie inside this text.
    NodeText& operator=(std::string_view text) {
        Block* made = nullptr;
        if (!text.empty()) {
            made = static_cast<Block*>(AllocateBlock(BlockSize(text.size())));
            made->size = text.size();
            std::memcpy(Bytes(made), text.data(), text.size());
            Bytes(made)[text.size()] = '\0';
        }
        clear();
        block_ = made;
        return *this;
    }
    void clear() noexcept {
        if (block_ != nullptr) {
            FreeBlock(block_, BlockSize(block_->size));
            block_ = nullptr;
        }
    }

private:
    struct Block {
        std::size_t size;
    };
    static constexpr std::size_t BlockSize(std::size_t size) noexcept { return sizeof(Block) + size + 1; }
    static char* Bytes(Block* block) noexcept { return reinterpret_cast<char*>(block + 1); }
    static const char* Bytes(const Block* block) noexcept { return reinterpret_cast<const char*>(block + 1); }

    Block* block_ = nullptr;
};

// One member: its value's handle and its key, whose bytes and NUL follow it
// in the same block. A slot never moves while its member lives, so that a
// reference to its handle stays valid.
struct MemberSlot {
    JsonValue value;
    std::size_t keySize;

    [[nodiscard]] const char* Key() const noexcept { return reinterpret_cast<const char*>(this + 1); }
    [[nodiscard]] std::string_view KeyView() const noexcept { return std::string_view(Key(), keySize); }

    // A slot with the key and a null handle.
    static MemberSlot* Make(std::string_view key) {
        void* block = AllocateBlock(BlockSize(key.size()));
        auto* slot = new (block) MemberSlot{JsonValue(), key.size()};
        char* bytes = reinterpret_cast<char*>(slot + 1);
        std::memcpy(bytes, key.data(), key.size());
        bytes[key.size()] = '\0';
        return slot;
    }
    // Releases the slot's value and the slot.
    static void Destroy(MemberSlot* slot) noexcept {
        const std::size_t size = BlockSize(slot->keySize);
        slot->~MemberSlot();
        FreeBlock(slot, size);
    }

private:
    static constexpr std::size_t BlockSize(std::size_t keySize) noexcept { return sizeof(MemberSlot) + keySize + 1; }
};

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
        if (block_ == nullptr || count == block_->elementCapacity) {
            GrowElements(count < 4 ? 4 : count * 2);
        }
        JsonValue* element = new (&ElementsOf(block_)[count]) JsonValue();
        ++block_->elementCount;
        return *element;
    }
    // Appends count null elements, the block sized for exactly that many
    // more when it has no room.
    void AppendNullElements(std::size_t count) {
        const std::size_t old = ElementCount();
        if (block_ == nullptr || block_->elementCapacity - old < count) {
            GrowElements(old + count);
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
    // Room for count members in all without growing the index again.
    void ReserveMembers(std::size_t count) {
        if (count > MemberCapacity()) {
            GrowMembers(count);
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

    // Releases every member and element, and the blocks.
    void Clear() noexcept {
        if (block_ == nullptr) {
            return;
        }
        JsonValue* elements = ElementsOf(block_);
        for (std::size_t i = 0; i < block_->elementCount; ++i) {
            elements[i].~JsonValue();
        }
        for (std::size_t i = 0; i < block_->memberCount; ++i) {
            MemberSlot::Destroy(block_->members[i]);
        }
        if (block_->members != nullptr) {
            FreeBlock(block_->members, block_->memberCapacity * sizeof(MemberSlot*));
        }
        FreeBlock(block_, BlockSize(block_->elementCapacity));
        block_ = nullptr;
    }

private:
    struct Block {
        MemberSlot** members;  // memberCapacity entries, null when none
        std::uint32_t memberCount;
        std::uint32_t memberCapacity;
        std::uint32_t elementCount;
        std::uint32_t elementCapacity;
        // elementCapacity element handles follow
    };
    static_assert(sizeof(Block) % alignof(JsonValue) == 0, "the element handles follow the header");

    static constexpr std::size_t kMostEntries = 0xFFFFFFFFu;
    static constexpr std::size_t BlockSize(std::size_t elements) noexcept {
        return sizeof(Block) + elements * sizeof(JsonValue);
    }
    static JsonValue* ElementsOf(Block* block) noexcept { return reinterpret_cast<JsonValue*>(block + 1); }
    static const JsonValue* ElementsOf(const Block* block) noexcept {
        return reinterpret_cast<const JsonValue*>(block + 1);
    }
    [[nodiscard]] std::size_t MemberCapacity() const noexcept { return block_ != nullptr ? block_->memberCapacity : 0; }

    // The block with room for capacity elements, its handles moved bytewise.
    void GrowElements(std::size_t capacity) {
        if (capacity > kMostEntries) {
            throw std::bad_alloc();
        }
        auto* grown = static_cast<Block*>(AllocateBlock(BlockSize(capacity)));
        if (block_ != nullptr) {
            std::memcpy(static_cast<void*>(grown), static_cast<const void*>(block_),
                        BlockSize(block_->elementCount));
            FreeBlock(block_, BlockSize(block_->elementCapacity));
        } else {
            *grown = Block{nullptr, 0, 0, 0, 0};
        }
        grown->elementCapacity = static_cast<std::uint32_t>(capacity);
        block_ = grown;
    }
    void GrowMembers(std::size_t capacity) {
        if (capacity > kMostEntries) {
            throw std::bad_alloc();
        }
        if (block_ == nullptr) {
            GrowElements(0);
        }
        auto** grown = static_cast<MemberSlot**>(AllocateBlock(capacity * sizeof(MemberSlot*)));
        if (block_->members != nullptr) {
            std::memcpy(grown, block_->members, block_->memberCount * sizeof(MemberSlot*));
            FreeBlock(block_->members, block_->memberCapacity * sizeof(MemberSlot*));
        }
        block_->members = grown;
        block_->memberCapacity = static_cast<std::uint32_t>(capacity);
    }
    // Takes slot at position; the slot is released when there is no memory for it.
    void InsertSlot(std::size_t position, MemberSlot* slot) {
        const std::size_t count = MemberCount();
        if (count == MemberCapacity()) {
            try {
                GrowMembers(count < 4 ? 4 : count * 2);
            } catch (...) {
                MemberSlot::Destroy(slot);
                throw;
            }
        }
        MemberSlot** slots = block_->members;
        std::memmove(slots + position + 1, slots + position, (count - position) * sizeof(MemberSlot*));
        slots[position] = slot;
        ++block_->memberCount;
    }

    Block* block_ = nullptr;
};

}  // namespace JsonDetail

struct JsonValue::Node {
    static void* operator new(std::size_t size) { return JsonDetail::AllocateBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept { JsonDetail::FreeBlock(block, size); }

    // Members and elements: what the node holds beyond its type, number and text.
    [[nodiscard]] bool HasChildren() const noexcept { return !children.Empty(); }

    JsonType type = JsonType::Null;
    double number = 0.0;
    JsonDetail::NodeText text;
    JsonDetail::NodeChildren children;
};

// The one door to a handle's node.
class JsonNodeAccess {
public:
    using Node = JsonValue::Node;
    static_assert(sizeof(Node) == 32, "a node is 32 bytes");

    // The node, owned by the handle; null for a null handle.
    static const Node* Get(const JsonValue& value) noexcept { return value.node_; }
    static Node* Get(JsonValue& value) noexcept { return value.node_; }
    // The node, after creating a Null node in a null handle. Owned by the handle.
    static Node& Ensure(JsonValue& value) {
        if (value.node_ == nullptr) {
            value.node_ = new Node;
        }
        return *value.node_;
    }
    // value (null on entry) becomes the owner of node, which nothing else owns.
    static void Adopt(JsonValue& value, Node* node) noexcept { value.node_ = node; }
};

}  // namespace Quellon::ZULDesktopSDK
