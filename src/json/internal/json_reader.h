// JSON text into the JSON model, for the JSON text conversion only (not
// installed): RapidJSON's reader with its default strict flags, the tree
// built straight from its events.
#pragma once

#include <string_view>

#include "json/json_value.h"

namespace Quellon::ZULDesktopSDK::JsonDetail {

// Parses text, whose byte text.data()[text.size()] must be a NUL, into the
// node of target (created when target is null): true on success. A malformed
// text, an empty one, or objects and arrays nested deeper than
// kMaxJsonDepth (json/json_text.h) give false and leave a Null node. The text
// is read up to its first NUL, as RapidJSON reads a text of a given length.
// Throws std::bad_alloc when memory runs out; target then holds a Null node.
[[nodiscard]] bool ReadJsonText(std::string_view text, JsonValue& target);

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
