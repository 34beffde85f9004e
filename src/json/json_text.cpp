#include "json/json_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "json/internal/json_node.h"
#include "json/internal/json_reader.h"
#include "json/internal/rapidjson_config.h"
#include "json/internal/small_stack.h"
#include "json/internal/utf8_repair.h"

namespace Quellon::ZULDesktopSDK {

namespace {

using Node = JsonNodeAccess::Node;
using JsonDetail::Pool;
using JsonDetail::rapidjson::SizeType;

// The writer's output: the text itself, written through a cursor and grown
// as it fills (by half its size at least, so that the copies of a long text
// add up to less than twice its length); Finish cuts it to what was written.
class TextOutput {
public:
    using Ch = char;
    explicit TextOutput(std::string& text) : text_(text) {
        text_.resize(kFirstBytes);
        cursor_ = text_.data();
        end_ = cursor_ + text_.size();
    }
    void Put(char c) {
        if (cursor_ == end_) {
            Grow(1);
        }
        *cursor_++ = c;
    }
    // Room for at least bytes more: RapidJSON's writer asks before each value.
    void Reserve(std::size_t bytes) {
        if (static_cast<std::size_t>(end_ - cursor_) < bytes) {
            Grow(bytes);
        }
    }
    void Append(std::string_view bytes) {
        Reserve(bytes.size());
        std::memcpy(cursor_, bytes.data(), bytes.size());
        cursor_ += bytes.size();
    }
    void PutRepeated(char c, std::size_t count) {
        Reserve(count);
        std::memset(cursor_, c, count);
        cursor_ += count;
    }
    void Flush() noexcept {}
    void Finish() { text_.resize(static_cast<std::size_t>(cursor_ - text_.data())); }

private:
    // A request's text fits in the first size.
    static constexpr std::size_t kFirstBytes = 1024;

    // Room for at least needed more bytes.
    void Grow(std::size_t needed) {
        const std::size_t written = static_cast<std::size_t>(cursor_ - text_.data());
        text_.resize(written + needed + text_.size() / 2);
        cursor_ = text_.data() + written;
        end_ = text_.data() + text_.size();
    }

    std::string& text_;
    char* cursor_;
    char* end_;
};
// RapidJSON's writer calls these by argument-dependent lookup.
inline void PutReserve(TextOutput& output, std::size_t bytes) { output.Reserve(bytes); }
// Checked all the same, so that the text's bounds never rest on the writer's reservations.
inline void PutUnsafe(TextOutput& output, char c) { output.Put(c); }
// The indentation, as one run of bytes rather than byte by byte.
inline void PutN(TextOutput& output, char c, std::size_t count) { output.PutRepeated(c, count); }

// The writer of ToJsonText: as JsonDetail::TextWriter, but into the text
// itself and with its level stack in the conversion's pool.
using PoolTextWriter =
    JsonDetail::rapidjson::PrettyWriter<TextOutput, JsonDetail::rapidjson::UTF8<>, JsonDetail::rapidjson::ASCII<>, Pool>;

// The writer's level stack starts on the call stack; only nesting deeper than
// about fifty levels takes a chunk of kPoolChunkBytes from the heap.
constexpr std::size_t kStackPoolBytes = 1024;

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
    return writer.String(text.data(), static_cast<SizeType>(text.size()));
}

// Writes a node without members or elements, by its text or else its type.
[[nodiscard]] bool WriteScalar(const Node& node, std::string& repaired, PoolTextWriter& writer, TextOutput& output) {
    if (node.HasText()) {
        return WriteText(node.TextView(), repaired, writer, output);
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
    struct Frame {
        const Node* node;
        std::size_t next;  // the next member of an object, or element of an array
    };
    SmallStack<Frame> frames;
    std::string repaired;
    // Writes a scalar, or opens a container and pushes its frame.
    const auto open = [&](const Node* node) -> bool {
        if (node == nullptr) {
            return writer.Null();
        }
        if (node->children.MemberCount() != 0) {
            frames.Push({node, 0});
            return writer.StartObject();
        }
        if (node->children.ElementCount() != 0) {
            frames.Push({node, 0});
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
        const JsonDetail::NodeChildren& children = frame.node->children;
        const std::size_t next = frame.next++;
        if (const std::size_t members = children.MemberCount(); members != 0) {
            if (next == members) {
                static_cast<void>(frames.Pop());  // the object just finished
                if (!writer.EndObject(static_cast<SizeType>(members))) {
                    return false;
                }
                continue;
            }
            const JsonDetail::MemberSlot& member = *children.Members()[next];
            // The writer's prefix tells a key from a value by its place.
            if (!WriteText(member.KeyView(), repaired, writer, output) || !open(JsonNodeAccess::Get(member.value))) {
                return false;
            }
        } else {
            if (next == children.ElementCount()) {
                static_cast<void>(frames.Pop());  // the array just finished
                if (!writer.EndArray(static_cast<SizeType>(next))) {
                    return false;
                }
                continue;
            }
            if (!open(JsonNodeAccess::Get(children.Elements()[next]))) {
                return false;
            }
        }
    }
    return true;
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
        TextOutput output(text);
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
    return JsonDetail::ReadJsonText(std::string_view(text.CStr(), text.Length()), out);
}

bool ParseJsonText(const std::string& text, JsonValue& node) { return JsonDetail::ReadJsonText(text, node); }

}  // namespace Quellon::ZULDesktopSDK
