// JSON text to and from the JSON model, through RapidJSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "json/json_value.h"
#include "json/sdk_string.h"

namespace Quellon::ZULDesktopSDK {

// The deepest nesting of objects and arrays that ParseJsonText accepts; far
// beyond any message, answer or file of the SDK.
constexpr int kMaxJsonDepth = 512;

// The JSON text of value: pure ASCII, one member or element per line, indented
// by four spaces per level, members in key byte order. A null handle gives
// "null". Always a complete document: ill-formed UTF-8 in a text or key is
// written as U+FFFD and a number that is not finite as null. Empty only if
// RapidJSON's writer refuses a value or reports an internal assertion, which
// no value should cause.
std::string ToJsonText(const JsonValue& value);
// The same text in room of its own, for a caller that hands it on at once (a
// request to a library): on the stack for a text of up to a kilobyte, which a
// request's is, on the heap beyond. Not copyable; valid while it lives.
class JsonText {
public:
    explicit JsonText(const JsonValue& value);
    JsonText(const JsonText&) = delete;
    JsonText& operator=(const JsonText&) = delete;

    // The text and a NUL.
    [[nodiscard]] const char* CStr() const noexcept { return more_.empty() ? first_ : more_.c_str(); }
    [[nodiscard]] std::size_t Size() const noexcept { return size_; }

private:
    char first_[1024];
    std::string more_;  // the text, once it outgrew first_
    std::size_t size_ = 0;
};

// The text form: a null handle gives a null SdkString; otherwise text holds
// the same text as above.
void ToJsonText(const JsonValue& value, SdkString& text);

// Releases out, then parses strict JSON (no comments, no trailing commas, one
// root value). True on success with out holding the value. A null or empty
// text gives false with out null; malformed text, or nesting deeper than
// kMaxJsonDepth, gives false with a Null node in out.
[[nodiscard]] bool ParseJsonText(const SdkString& text, JsonValue& out);
// The node form: parses into node, creating its node when the handle is null.
// An empty text is malformed. Failure leaves a Null node.
[[nodiscard]] bool ParseJsonText(const std::string& text, JsonValue& node);

// What the node form of ParseJsonText and then AsInt(FindMember(node, key))
// give, for a caller that asks nothing else of the text, without making the
// value: true, with number set, when the text parses and HasMember(node, key)
// would be true; false, with number left alone, otherwise (key null: "").
[[nodiscard]] bool ReadMemberAsInt(const std::string& text, const char* key, std::int32_t& number);
// The same for a C text, read up to its NUL (null: no text).
[[nodiscard]] bool ReadMemberAsInt(const char* text, const char* key, std::int32_t& number);

}  // namespace Quellon::ZULDesktopSDK
