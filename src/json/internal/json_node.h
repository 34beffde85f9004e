// The node behind a JsonValue, for the JSON model's own files (the value
// operations and the JSON text conversion). Not installed: everything else
// works through the operations of json/json_value.h.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "json/internal/block_cache.h"
#include "json/inline_text.h"
#include "json/json_value.h"

namespace Quellon::ZULDesktopSDK {

// Members are kept in byte order of their keys (shorter first on a common
// prefix); member and element slots own their handles. Nodes, member slots and
// element arrays are blocks of the thread's cache (json/internal/block_cache.h).
struct JsonValue::Node {
    static void* operator new(std::size_t size) { return JsonDetail::AllocateBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept { JsonDetail::FreeBlock(block, size); }

    JsonType type = JsonType::Null;
    double number = 0.0;
    InlineText text;
    std::vector<JsonValue, JsonDetail::BlockAllocator<JsonValue>> elements;
    std::map<InlineText, JsonValue, std::less<>, JsonDetail::BlockAllocator<std::pair<const InlineText, JsonValue>>>
        members;
};

// The one door to a handle's node.
class JsonNodeAccess {
public:
    using Node = JsonValue::Node;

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
