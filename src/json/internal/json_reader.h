// JSON text into the JSON model, for the JSON text conversion only (not
// installed): RapidJSON's reader with its default strict flags, the tree
// built straight from its events.
#pragma once

#include <cstdint>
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

// What ReadJsonText makes of text and then AsInt of the root's member key
// give, without making the tree: true, with number set, when the text parses
// and the root holds that member (its key read up to its first NUL; of
// repeated ones the last); false, with number left alone, otherwise. Throws
// std::bad_alloc when memory runs out.
[[nodiscard]] bool ReadMemberAsInt(std::string_view text, std::string_view key, std::int32_t& number);

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
