// The node behind a JsonValue, for the JSON model's own files (the value
// operations and the JSON text conversion). Not installed: everything else
// works through the operations of json/json_value.h.
//
// A node is 24 bytes with its text after it in the same block; its children
// live in a block of their own, made only when used (its elements in one
// block with their count, and an index of its member slots sorted by key).
// Every block comes from the thread's cache (json/block_cache.h) or,
// when larger, from the heap, or, made by the parse of a large text, from its
// slabs (json/internal/node_slabs.h); each block knows which. Most values of
// a document are numbers, short texts or small containers, which this keeps
// to one or two blocks each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "json/internal/node_blocks.h"
#include "json/internal/node_children.h"
#include "json/internal/short_copy.h"
#include "json/json_value.h"

namespace Quellon::ZULDesktopSDK {

// A node and its text, which follows it in the same block: what a node holds
// at most besides its children. The text is fixed when the node is made;
// nothing changes it afterwards.
struct JsonValue::Node {
    // A node (of type Null, number 0, no children) with text, through blocks
    // when given, else from the thread's cache or the heap. std::bad_alloc
    // also for a text of 2 GiB or more.
    static Node* Make(std::string_view text = std::string_view(), JsonDetail::NodeBlocks* blocks = nullptr) {
        if (text.size() >= JsonDetail::kSlabFlag32) {
            throw std::bad_alloc();
        }
        bool fromSlab = false;
        void* block = JsonDetail::AllocateNodeBlock(BlockSize(text.size()), blocks, fromSlab);
        Node* node = new (block) Node;
        if (!text.empty()) {
            char* bytes = reinterpret_cast<char*>(node + 1);
            JsonDetail::CopyBytes(bytes, text.data(), text.size());
            bytes[text.size()] = '\0';
        }
        node->textBits = static_cast<std::uint32_t>(text.size()) | (fromSlab ? JsonDetail::kSlabFlag32 : 0);
        return node;
    }
    // Releases the node's children (their handles, unless detached before)
    // and frees it; its blocks through frees when given.
    static void Destroy(Node* node, JsonDetail::NodeFrees* frees = nullptr) noexcept {
        const std::size_t size = BlockSize(node->TextSize());
        const bool fromSlab = (node->textBits & JsonDetail::kSlabFlag32) != 0;
        node->children.Clear(frees);
        node->~Node();
        JsonDetail::FreeNodeBlock(node, size, fromSlab, frees);
    }

    // Members and elements: what the node holds beyond its type, number and text.
    [[nodiscard]] bool HasChildren() const noexcept { return !children.Empty(); }
    [[nodiscard]] bool HasText() const noexcept { return TextSize() != 0; }
    [[nodiscard]] std::size_t TextSize() const noexcept { return textBits & ~JsonDetail::kSlabFlag32; }
    // The text and a NUL; "" when there is none.
    [[nodiscard]] const char* Text() const noexcept {
        return HasText() ? reinterpret_cast<const char*>(this + 1) : "";
    }
    [[nodiscard]] std::string_view TextView() const noexcept { return std::string_view(Text(), TextSize()); }

    JsonType type = JsonType::Null;

private:
    // The text's size, and kSlabFlag32 for a block of a slab; beside the type,
    // where the double's alignment leaves room.
    std::uint32_t textBits = 0;

public:
    double number = 0.0;
    JsonDetail::NodeChildren children;

private:
    Node() noexcept = default;
    ~Node() = default;
    static constexpr std::size_t BlockSize(std::size_t textSize) noexcept {
        return sizeof(Node) + (textSize != 0 ? textSize + 1 : 0);
    }
};

// The one door to a handle's node.
class JsonNodeAccess {
public:
    using Node = JsonValue::Node;
    static_assert(sizeof(Node) == 24, "a node is 24 bytes, its text after it");

    // The node, owned by the handle; null for a null handle.
    static const Node* Get(const JsonValue& value) noexcept { return value.node_; }
    static Node* Get(JsonValue& value) noexcept { return value.node_; }
    // The node, after creating a Null node in a null handle. Owned by the handle.
    static Node& Ensure(JsonValue& value) {
        if (value.node_ == nullptr) {
            value.node_ = Node::Make();
        }
        return *value.node_;
    }
    // value (null on entry) becomes the owner of node, which nothing else owns.
    static void Adopt(JsonValue& value, Node* node) noexcept { value.node_ = node; }
    // The node, which the caller now owns; value becomes null.
    static Node* Take(JsonValue& value) noexcept { return std::exchange(value.node_, nullptr); }
};

}  // namespace Quellon::ZULDesktopSDK
