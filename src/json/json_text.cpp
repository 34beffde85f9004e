#include "json/json_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>

#include "json/internal/json_node.h"
#include "json/internal/rapidjson_config.h"
#include "json/internal/small_stack.h"
#include "json/internal/utf8_repair.h"

namespace Quellon::ZULDesktopSDK {

namespace {

using Node = JsonNodeAccess::Node;
using JsonDetail::Pool;
using RapidValue = JsonDetail::rapidjson::GenericValue<JsonDetail::rapidjson::UTF8<>, Pool>;
using JsonDetail::rapidjson::SizeType;

// The writer's output: the text itself, sized once to a bound of its length
// and written through a cursor; Finish cuts it to what was written. Where the
// bound falls short (texts with escapes), the text grows instead of being overrun.
class TextOutput {
public:
    using Ch = char;
    TextOutput(std::string& text, std::size_t bound) : text_(text) {
        text_.resize(bound);
        cursor_ = text_.data();
        end_ = cursor_ + text_.size();
    }
    void Put(char c) {
        if (cursor_ == end_) {
            Grow(1);
        }
        *cursor_++ = c;
    }
    void Append(std::string_view bytes) {
        if (static_cast<std::size_t>(end_ - cursor_) < bytes.size()) {
            Grow(bytes.size());
        }
        std::memcpy(cursor_, bytes.data(), bytes.size());
        cursor_ += bytes.size();
    }
    // Room for at least bytes more, so that the writer's escapes grow the text once.
    void MakeRoom(std::size_t bytes) {
        if (static_cast<std::size_t>(end_ - cursor_) < bytes) {
            Grow(bytes);
        }
    }
    void Flush() noexcept {}
    void Finish() { text_.resize(static_cast<std::size_t>(cursor_ - text_.data())); }

private:
    // Room for at least needed more bytes.
    void Grow(std::size_t needed) {
        const std::size_t written = static_cast<std::size_t>(cursor_ - text_.data());
        text_.resize(written + needed + written / 2 + 64);
        cursor_ = text_.data() + written;
        end_ = text_.data() + text_.size();
    }

    std::string& text_;
    char* cursor_;
    char* end_;
};
// RapidJSON's writer calls these by argument-dependent lookup.
inline void PutReserve(TextOutput&, std::size_t) noexcept {}
inline void PutUnsafe(TextOutput& output, char c) { output.Put(c); }

// The writer of ToJsonText: as JsonDetail::TextWriter, but into the text
// itself and with its level stack in the conversion's pool.
using PoolTextWriter =
    JsonDetail::rapidjson::PrettyWriter<TextOutput, JsonDetail::rapidjson::UTF8<>, JsonDetail::rapidjson::ASCII<>, Pool>;

// The writer's level stack starts on the call stack; only nesting deeper than
// about fifty levels takes a chunk of kPoolChunkBytes from the heap.
constexpr std::size_t kStackPoolBytes = 1024;

// The most bytes the writer puts out for each byte of a text: a control
// character is written as six, a quote or backslash as two, other printable
// ASCII as itself; a byte above 0x7F is part of a UTF-8 sequence (of n bytes:
// one six-character escape for n = 2 or 3, two for n = 4) or ill-formed and
// written as the six of U+FFFD: six at most.
constexpr std::size_t kMostBytesPerByte = 6;

// True when the writer puts text out as it is: ASCII from the space up (DEL
// included) without a quote or backslash, which nearly every key and text of
// the SDK is. Eight bytes at a time: a word holds a byte below 0x20, above
// 0x7F, a quote or a backslash exactly when one of these tests leaves a high
// bit set (a zero byte shows in (x - 0x01..) & ~x & 0x80.., a byte below n in
// (x - n * 0x01..) & ~x & 0x80..).
bool WrittenAsItIs(std::string_view text) noexcept {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    const auto hasZeroByte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighBits; };
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        const std::uint64_t special = (word & kHighBits) | ((word - kOnes * 0x20) & ~word & kHighBits) |
                                      hasZeroByte(word ^ (kOnes * '"')) | hasZeroByte(word ^ (kOnes * '\\'));
        if (special != 0) {
            return false;
        }
    }
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte > 0x7F || byte == '"' || byte == '\\') {
            return false;
        }
    }
    return true;
}

// The bytes of a text written as it is, quotes included: the bound ToJsonText
// sizes its text by. A text that needs escapes makes room for its most
// (kMostBytesPerByte a byte) before it is written.
constexpr std::size_t PlainTextBytes(std::string_view text) noexcept { return text.size() + 2; }

// The most bytes a scalar that is not a text takes: null, true, false, {} and
// ""; an integer of 64 bits with its sign; a double in RapidJSON's shortest
// form (at most 25).
constexpr std::size_t kScalarBound = 32;
// The bytes before a value at depth (the comma, newline and indentation of its
// line), and a container's brackets with its closing line.
constexpr std::size_t LineBound(std::size_t depth) noexcept { return 2 + 4 * depth; }
constexpr std::size_t BracketsBound(std::size_t depth) noexcept { return 3 + 4 * depth; }

// The bytes ToJsonText writes for the tree when every text and key is written
// as it is, and at most that for the rest, so that the text is sized once;
// texts that need escapes add their room as they are written.
std::size_t WrittenBound(const Node& root) {
    struct Job {
        const Node* node;
        std::size_t depth;
    };
    std::size_t bound = 0;
    SmallStack<Job> jobs;
    jobs.Push({&root, 0});
    while (!jobs.Empty()) {
        const Job job = jobs.Pop();
        const Node& node = *job.node;
        // Each child's line is counted here, with its key; the child adds its own content.
        if (!node.members.empty()) {
            bound += BracketsBound(job.depth);
            for (const auto& member : node.members) {
                bound += LineBound(job.depth + 1) + PlainTextBytes(member.first) + 2;  // ": "
                if (const Node* child = JsonNodeAccess::Get(member.second)) {
                    jobs.Push({child, job.depth + 1});
                } else {
                    bound += kScalarBound;
                }
            }
        } else if (!node.elements.empty()) {
            bound += BracketsBound(job.depth);
            for (const JsonValue& element : node.elements) {
                bound += LineBound(job.depth + 1);
                if (const Node* child = JsonNodeAccess::Get(element)) {
                    jobs.Push({child, job.depth + 1});
                } else {
                    bound += kScalarBound;
                }
            }
        } else {
            bound += node.text.empty() ? kScalarBound : PlainTextBytes(node.text);
        }
    }
    return bound;
}

// Writes a text or key. One the writer would put out as it is goes straight to
// the output after the writer has written what comes before it (the same bytes
// as String, without transcoding every character); an ill-formed one is written
// repaired (in repaired, reused), because the writer stops at the first byte it
// cannot encode.
[[nodiscard]] bool WriteText(std::string_view text, std::string& repaired, PoolTextWriter& writer, TextOutput& output) {
    if (WrittenAsItIs(text)) {
        // The writer's prefix (separator, indentation), then the opening quote.
        if (!writer.RawValue("\"", 1, JsonDetail::rapidjson::kStringType)) {
            return false;
        }
        output.Append(text);
        output.Put('"');
        return true;
    }
    if (!IsWellFormedUtf8(text)) {
        repaired.clear();
        AppendRepairedUtf8(text, repaired);
        text = repaired;
    }
    output.MakeRoom(kMostBytesPerByte * text.size() + 2);
    return writer.String(text.data(), static_cast<SizeType>(text.size()));
}

// Writes a node without members or elements, by its text or else its type.
[[nodiscard]] bool WriteScalar(const Node& node, std::string& repaired, PoolTextWriter& writer, TextOutput& output) {
    if (!node.text.empty()) {
        return WriteText(node.text, repaired, writer, output);
    }
    switch (node.type) {
        case JsonType::Null:
            return writer.Null();
        case JsonType::Container:
            return writer.StartObject() && writer.EndObject(0);
        case JsonType::String:
            return writer.String("", 0);
        case JsonType::Boolean:
            return writer.Bool(node.number != 0);  // as IsTrue: NaN is true
        default:
            break;
    }
    const double number = node.number;
    if (!std::isfinite(number)) {
        return writer.Null();  // JSON has no literal for it
    }
    if (number >= -9223372036854775808.0 && number < 9223372036854775808.0 &&
        static_cast<double>(static_cast<std::int64_t>(number)) == number) {
        return writer.Int64(static_cast<std::int64_t>(number));
    }
    return writer.Double(number);
}

// Writes the tree straight to the writer, as the writer would write a RapidJSON
// document built from it (every byte the same), with an explicit stack so that
// no depth of tree can exhaust the call stack. False when the writer refused a
// value; the text then ends there.
[[nodiscard]] bool WriteTree(const Node& root, PoolTextWriter& writer, TextOutput& output) {
    using MemberPosition = decltype(root.members.begin());
    struct Frame {
        const Node* node;
        MemberPosition member;  // the next member of an object
        std::size_t element;    // the next element of an array
    };
    SmallStack<Frame> frames;
    std::string repaired;
    // Writes a scalar, or opens a container and pushes its frame.
    const auto open = [&](const Node* node) -> bool {
        if (node == nullptr) {
            return writer.Null();
        }
        if (!node->members.empty()) {
            frames.Push({node, node->members.begin(), 0});
            return writer.StartObject();
        }
        if (!node->elements.empty()) {
            frames.Push({node, MemberPosition(), 0});
            return writer.StartArray();
        }
        return WriteScalar(*node, repaired, writer, output);
    };
    if (!open(&root)) {
        return false;
    }
    while (!frames.Empty()) {
        // The frame is not used after open, whose push may move it.
        Frame& frame = frames.Top();
        const Node& node = *frame.node;
        if (!node.members.empty()) {
            if (frame.member == node.members.end()) {
                static_cast<void>(frames.Pop());  // the object just finished
                if (!writer.EndObject(static_cast<SizeType>(node.members.size()))) {
                    return false;
                }
                continue;
            }
            const auto member = frame.member++;
            // The writer's prefix tells a key from a value by its place.
            if (!WriteText(member->first, repaired, writer, output) || !open(JsonNodeAccess::Get(member->second))) {
                return false;
            }
        } else {
            if (frame.element == node.elements.size()) {
                static_cast<void>(frames.Pop());  // the array just finished
                if (!writer.EndArray(static_cast<SizeType>(node.elements.size()))) {
                    return false;
                }
                continue;
            }
            if (!open(JsonNodeAccess::Get(node.elements[frame.element++]))) {
                return false;
            }
        }
    }
    return true;
}

// False when objects and arrays nest deeper than the limit. The scan follows
// strings as the parser does, so up to the point where the parser would stop
// it counts at least the parser's depth, and the parser's recursion stays bounded.
bool NestingWithinLimit(std::string_view text) noexcept {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

void ResetNode(Node& node) {
    node.type = JsonType::Container;
    node.number = 0.0;
    node.text.clear();
    node.elements.clear();
    node.members.clear();
}

std::string_view UpToNul(const char* text, std::size_t length) noexcept {
    const void* nul = std::memchr(text, '\0', length);
    return std::string_view(text, nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : length);
}

// Recursion is bounded by kMaxJsonDepth, which the text was checked against.
void ConvertInto(const RapidValue& value, Node& node) {
    ResetNode(node);
    switch (value.GetType()) {
        case JsonDetail::rapidjson::kNullType:
            node.type = JsonType::Null;
            return;
        case JsonDetail::rapidjson::kFalseType:
        case JsonDetail::rapidjson::kTrueType:
            node.type = JsonType::Boolean;
            node.number = value.IsTrue() ? 1.0 : 0.0;
            return;
        case JsonDetail::rapidjson::kNumberType:
            node.type = JsonType::Number;
            node.number = value.GetDouble();
            return;
        case JsonDetail::rapidjson::kStringType:
            node.type = JsonType::String;
            node.text = UpToNul(value.GetString(), value.GetStringLength());
            return;
        case JsonDetail::rapidjson::kObjectType:
            for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
                const std::string_view key = UpToNul(member->name.GetString(), member->name.GetStringLength());
                auto place = node.members.lower_bound(key);
                if (place == node.members.end() || place->first != key) {
                    place = node.members.emplace_hint(place, std::piecewise_construct, std::forward_as_tuple(key),
                                                      std::forward_as_tuple());
                }
                if (member->value.IsNull()) {
                    place->second = JsonValue();  // a repeated key: the last one wins
                } else {
                    ConvertInto(member->value, JsonNodeAccess::Ensure(place->second));
                }
            }
            return;
        case JsonDetail::rapidjson::kArrayType:
            node.elements.reserve(value.Size());
            for (const RapidValue& element : value.GetArray()) {
                node.elements.emplace_back();
                if (!element.IsNull()) {
                    ConvertInto(element, JsonNodeAccess::Ensure(node.elements.back()));
                }
            }
            return;
    }
}

// The parser's document: values in the pool, and its stacks (the document's
// and its reader's) apart from it, where an outgrown block goes back to the
// heap at once; both start on the call stack. In a pool the reader's stack,
// which holds each text until the pool takes a copy, would keep every block
// it outgrew: three times the longest text until the parse ends.
using ParseDocument =
    JsonDetail::rapidjson::GenericDocument<JsonDetail::rapidjson::UTF8<>, Pool, JsonDetail::ParseStackAllocator>;
// The document's stack starts this small (it grows as the text nests), and
// so does its reader's (RapidJSON's default): both fit the lent stack buffer.
constexpr std::size_t kParseStackBytes = 256;

[[nodiscard]] bool ParseInto(std::string_view text, JsonValue& target) {
    Node& node = JsonNodeAccess::Ensure(target);
    try {
        // Small texts (answers, the SDK's files) parse in storage on the call
        // stack; larger ones take pool chunks of kPoolChunkBytes and stack
        // blocks from the heap.
        alignas(std::max_align_t) unsigned char firstValueChunk[kStackPoolBytes];
        alignas(std::max_align_t) unsigned char firstStackBlocks[kStackPoolBytes];
        JsonDetail::HeapAllocator chunkSource;  // so that the pool allocates none of its own
        Pool pool(firstValueChunk, sizeof firstValueChunk, JsonDetail::kPoolChunkBytes, &chunkSource);
        JsonDetail::ParseStackAllocator stacks(firstStackBlocks, sizeof firstStackBlocks);
        ParseDocument document(&pool, kParseStackBytes, &stacks);
        if (text.empty() || !NestingWithinLimit(text)) {
            ResetNode(node);
            node.type = JsonType::Null;
            return false;
        }
        // Straight from memory: Parse(text, length) would wrap the text in a
        // stream that skips each byte of a UTF-8 byte-order mark on its own,
        // and strict JSON starts with none of them.
        JsonDetail::rapidjson::MemoryStream stream(text.data(), text.size());
        document.ParseStream<JsonDetail::rapidjson::kParseDefaultFlags, JsonDetail::rapidjson::UTF8<>>(stream);
        ConvertInto(document, node);  // a failed parse leaves a null document
        return !document.HasParseError();
    } catch (const JsonDetail::RapidJsonAssertion&) {
        ResetNode(node);
        node.type = JsonType::Null;
        return false;
    }
}

}  // namespace

std::string ToJsonText(const JsonValue& value) {
    const Node* root = JsonNodeAccess::Get(value);
    if (root == nullptr) {
        return "null";
    }
    try {
        alignas(std::max_align_t) unsigned char firstChunk[kStackPoolBytes];
        JsonDetail::HeapAllocator chunkSource;  // so that the pool allocates none of its own
        Pool pool(firstChunk, sizeof firstChunk, JsonDetail::kPoolChunkBytes, &chunkSource);
        std::string text;
        TextOutput output(text, WrittenBound(*root));
        PoolTextWriter writer(output, &pool);
        writer.SetIndent(' ', 4);
        if (!WriteTree(*root, writer, output)) {
            return std::string();  // never a document cut short
        }
        output.Finish();
        return text;
    } catch (const JsonDetail::RapidJsonAssertion&) {
        return std::string();
    }
}

void ToJsonText(const JsonValue& value, SdkString& text) {
    if (value.IsNull()) {
        text.Assign(nullptr);
        return;
    }
    text = SdkString::FromStdString(ToJsonText(value));
}

bool ParseJsonText(const SdkString& text, JsonValue& out) {
    out = JsonValue();
    if (text.Length() == 0) {
        return false;
    }
    return ParseInto(std::string_view(text.CStr(), text.Length()), out);
}

bool ParseJsonText(const std::string& text, JsonValue& node) { return ParseInto(text, node); }

}  // namespace Quellon::ZULDesktopSDK
