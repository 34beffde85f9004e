// The node behind a JsonValue, for the JSON model's own files (the value
// operations and the JSON text conversion). Not installed: everything else
// works through the operations of json/json_value.h.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "json/inline_text.h"
#include "json/json_value.h"

namespace Quellon::ZULDesktopSDK {

// Members are kept in byte order of their keys (shorter first on a common
// prefix); member and element slots own their handles.
struct JsonValue::Node {
    JsonType type = JsonType::Null;
    double number = 0.0;
    InlineText text;
    std::vector<JsonValue> elements;
    std::map<InlineText, JsonValue, std::less<>> members;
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
};

}  // namespace Quellon::ZULDesktopSDK
