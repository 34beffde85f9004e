#include "json/json_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "json/internal/json_node.h"
#include "json/internal/json_reader.h"
#include "json/internal/rapidjson_config.h"
#include "json/internal/utf8_repair.h"

namespace Quellon::ZULDesktopSDK {

namespace {

using Node = JsonNodeAccess::Node;
using JsonDetail::Pool;
using JsonDetail::rapidjson::SizeType;

// True when a word of text holds a byte that the writer does not put out as
// it is: one below the space or above 0x7F, a quote or a backslash. A word
// holds one exactly when one of these tests leaves a high bit set (a zero
// byte shows in (x - 0x01..) & ~x & 0x80.., a byte below n in
// (x - n * 0x01..) & ~x & 0x80..).
inline bool HoldsSpecialByte(std::uint64_t word) noexcept {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    const auto hasZeroByte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighBits; };
    return ((word & kHighBits) | ((word - kOnes * 0x20) & ~word & kHighBits) | hasZeroByte(word ^ (kOnes * '"')) |
            hasZeroByte(word ^ (kOnes * '\\'))) != 0;
}

inline bool IsSpecialByte(char c) noexcept {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte > 0x7F || byte == '"' || byte == '\\';
}

// The writer's output: written through a cursor into the room first given
// (on the caller's stack), then into a string of its own once the text
// outgrows it (grown by half its size at least, so that the copies of a long
// text add up to less than twice its length). The short runs of a request
// (keys, texts, indentation) are copied a word at a time here rather than
// through the C library, whose call costs more than they hold.
class TextOutput {
public:
    using Ch = char;
    TextOutput(char* first, std::size_t size, std::string& more) noexcept
        : first_(first), more_(more), cursor_(first), end_(first + size) {}
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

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
    // A line break and indent spaces.
    void NewLine(std::size_t indent) {
        Reserve(1 + indent + kWord);
        *cursor_++ = '\n';
        constexpr std::uint64_t kSpaces = 0x2020202020202020u;
        for (std::size_t i = 0; i < indent; i += kWord) {
            std::memcpy(cursor_ + i, &kSpaces, kWord);
        }
        cursor_ += indent;
    }
    // Puts text out in quotes and returns true when the writer would put it
    // out as it is (ASCII from the space up, DEL included, without a quote or
    // backslash, which nearly every key and text of the SDK is); else writes
    // nothing and returns false.
    [[nodiscard]] bool AppendQuotedIfPlain(std::string_view text) {
        const std::size_t size = text.size();
        Reserve(size + 2 + kWord);  // a word copied may reach past the text
        char* out = cursor_ + 1;
        std::size_t i = 0;
        for (; i + kWord <= size; i += kWord) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, kWord);
            if (HoldsSpecialByte(word)) {
                return false;
            }
            std::memcpy(out + i, &word, kWord);
        }
        if (i != size) {
            // The rest: one word more, overlapping what went before; a short
            // text as two halves, overlapping where it is below eight.
            if (size >= kWord) {
                std::uint64_t word;
                std::memcpy(&word, text.data() + size - kWord, kWord);
                if (HoldsSpecialByte(word)) {
                    return false;
                }
                std::memcpy(out + size - kWord, &word, kWord);
            } else if (size >= 4) {
                std::uint32_t first;
                std::uint32_t last;
                std::memcpy(&first, text.data(), 4);
                std::memcpy(&last, text.data() + size - 4, 4);
                if (HoldsSpecialByte((std::uint64_t{last} << 32) | first)) {
                    return false;
                }
                std::memcpy(out, &first, 4);
                std::memcpy(out + size - 4, &last, 4);
            } else {
                for (; i < size; ++i) {
                    if (IsSpecialByte(text[i])) {
                        return false;
                    }
                    out[i] = text[i];
                }
            }
        }
        cursor_[0] = '"';
        out[size] = '"';
        cursor_ += size + 2;
        return true;
    }
    void Flush() noexcept {}
    // What was written: in the first room, or in the string (then cut to it).
    [[nodiscard]] bool InFirstRoom() const noexcept { return more_.empty(); }
    [[nodiscard]] std::size_t Written() const noexcept { return static_cast<std::size_t>(cursor_ - Begin()); }
    void CutMore() { more_.resize(Written()); }

private:
    static constexpr std::size_t kWord = 8;

    const char* Begin() const noexcept { return more_.empty() ? first_ : more_.data(); }

    // Room for at least needed more bytes.
    void Grow(std::size_t needed) {
        const std::size_t written = Written();
        const std::size_t size = static_cast<std::size_t>(end_ - Begin());
        const bool inFirst = more_.empty();
        if (inFirst) {
            // Twice the first room, so that a long text's string takes the
            // power-of-two sizes it would take grown from there: sizes off
            // that sequence overshoot and, at a few MiB, leave glibc's heap
            // trimming and faulting its pages afresh on every call.
            more_.reserve(std::max(2 * size, written + needed));
        }
        more_.resize(written + needed + size / 2);
        if (inFirst) {
            std::memcpy(more_.data(), first_, written);
        }
        cursor_ = more_.data() + written;
        end_ = more_.data() + more_.size();
    }

    char* first_;
    std::string& more_;
    char* cursor_;
    char* end_;
};
// RapidJSON's writer calls these by argument-dependent lookup.
inline void PutReserve(TextOutput& output, std::size_t bytes) { output.Reserve(bytes); }
// Checked all the same, so that the text's bounds never rest on the writer's reservations.
inline void PutUnsafe(TextOutput& output, char c) { output.Put(c); }

// RapidJSON's writer for the values that take more than a copy of their bytes:
// texts to escape, numbers, each written as a document of its own.
using ScalarWriter =
    JsonDetail::rapidjson::Writer<TextOutput, JsonDetail::rapidjson::UTF8<>, JsonDetail::rapidjson::ASCII<>, Pool>;

// The walk's stack is in the conversion's pool, as a RapidJSON writer's level
// stack would be: it starts on the call stack, and only nesting deeper than
// about fifty levels takes a chunk of kPoolChunkBytes from the heap.
constexpr std::size_t kStackPoolBytes = 1024;
constexpr std::size_t kFirstFrames = 32;

// Writes a tree as RapidJSON's PrettyWriter writes a document built from it
// (every byte the same: one member or element per line, four spaces more per
// level, ": " after a key, "{}" for an empty object), with an explicit stack so
// that no depth of tree can exhaust the call stack. The layout and the texts
// that go out as they are are written here; every other text, and every
// number, goes through RapidJSON's writer. False when that writer refused a
// value; the text then ends there.
class TreeWriter {
public:
    explicit TreeWriter(TextOutput& output)
        : output_(output),
          pool_(poolChunk_, sizeof poolChunk_, JsonDetail::kPoolChunkBytes, &chunkSource_),
          scalars_(output, &pool_),
          frames_(&pool_, kFirstFrames * sizeof(Frame)) {}

    [[nodiscard]] bool Write(const Node& root) {
        if (!Open(&root)) {
            return false;
        }
        while (!frames_.Empty()) {
            // The frame is not used after Open, whose push may move it.
            Frame& frame = *frames_.Top<Frame>();
            const JsonDetail::NodeChildren& children = frame.node->children;
            const std::size_t next = frame.next++;
            const std::size_t members = children.MemberCount();
            const std::size_t count = members != 0 ? members : children.ElementCount();
            if (next == count) {
                static_cast<void>(frames_.Pop<Frame>(1));  // the object or array just finished
                output_.NewLine(Indent());
                output_.Put(members != 0 ? '}' : ']');
                continue;
            }
            if (next != 0) {
                output_.Put(',');
            }
            output_.NewLine(Indent());
            if (members != 0) {
                const JsonDetail::MemberSlot& member = *children.Members()[next];
                if (!Text(member.KeyView())) {
                    return false;
                }
                output_.Append(": ");
                if (!Open(JsonNodeAccess::Get(member.value))) {
                    return false;
                }
            } else if (!Open(JsonNodeAccess::Get(children.Elements()[next]))) {
                return false;
            }
        }
        return true;
    }

private:
    struct Frame {
        const Node* node;
        std::size_t next;  // the next member of an object, or element of an array
    };

    // Four spaces for each open object or array.
    [[nodiscard]] std::size_t Indent() const { return 4 * (frames_.GetSize() / sizeof(Frame)); }

    // Writes a scalar, or opens a container and pushes its frame.
    [[nodiscard]] bool Open(const Node* node) {
        if (node == nullptr) {
            output_.Append("null");
            return true;
        }
        if (node->children.MemberCount() != 0 || node->children.ElementCount() != 0) {
            output_.Put(node->children.MemberCount() != 0 ? '{' : '[');
            *frames_.Push<Frame>() = Frame{node, 0};
            return true;
        }
        return Scalar(*node);
    }

    // A text or key: one the writer would put out as it is is copied (the same
    // bytes as its String, without transcoding every character); an ill-formed
    // one is written repaired (in repaired_, reused), because the writer stops
    // at the first byte it cannot encode.
    [[nodiscard]] bool Text(std::string_view text) {
        if (output_.AppendQuotedIfPlain(text)) {
            return true;
        }
        if (!IsWellFormedUtf8(text)) {
            repaired_.clear();
            AppendRepairedUtf8(text, repaired_);
            text = repaired_;
        }
        scalars_.Reset(output_);
        return scalars_.String(text.data(), static_cast<SizeType>(text.size()));
    }

    // A node without members or elements, by its text or else its type.
    [[nodiscard]] bool Scalar(const Node& node) {
        if (node.HasText()) {
            return Text(node.TextView());
        }
        switch (node.type) {
            case JsonType::Null:
                output_.Append("null");
                return true;
            case JsonType::Container:
                output_.Append("{}");
                return true;
            case JsonType::String:
                output_.Append("\"\"");
                return true;
            case JsonType::Boolean:
                output_.Append(node.number != 0 ? "true" : "false");  // as IsTrue: NaN is true
                return true;
            default:
                break;
        }
        const double number = node.number;
        if (!std::isfinite(number)) {
            output_.Append("null");  // JSON has no literal for it
            return true;
        }
        scalars_.Reset(output_);
        if (number >= -9223372036854775808.0 && number < 9223372036854775808.0 &&
            static_cast<double>(static_cast<std::int64_t>(number)) == number) {
            return scalars_.Int64(static_cast<std::int64_t>(number));
        }
        return scalars_.Double(number);
    }

    TextOutput& output_;
    alignas(std::max_align_t) unsigned char poolChunk_[kStackPoolBytes];
    JsonDetail::HeapAllocator chunkSource_;  // so that the pool allocates none of its own
    Pool pool_;
    ScalarWriter scalars_;
    JsonDetail::rapidjson::internal::Stack<Pool> frames_;
    std::string repaired_;
};

// Writes the JSON text of value (not null) to output; false, with the text
// cut short, when RapidJSON's writer refused a value or reported an assertion.
[[nodiscard]] bool WriteJsonText(const Node& root, TextOutput& output) {
    try {
        TreeWriter writer(output);
        return writer.Write(root);
    } catch (const JsonDetail::RapidJsonAssertion&) {
        return false;
    }
}

// A request's text fits in this much of the call stack.
constexpr std::size_t kFirstTextBytes = 1024;

}  // namespace

std::string ToJsonText(const JsonValue& value) {
    const Node* root = JsonNodeAccess::Get(value);
    if (root == nullptr) {
        return "null";
    }
    char first[kFirstTextBytes];
    std::string text;
    TextOutput output(first, sizeof first, text);
    if (!WriteJsonText(*root, output)) {
        return std::string();  // never a document cut short
    }
    if (output.InFirstRoom()) {
        text.assign(first, output.Written());
    } else {
        output.CutMore();
    }
    return text;
}

JsonText::JsonText(const JsonValue& value) {
    const Node* root = JsonNodeAccess::Get(value);
    if (root == nullptr) {
        std::memcpy(first_, "null", 5);
        size_ = 4;
        return;
    }
    // One byte of the first room is kept for the NUL.
    TextOutput output(first_, sizeof first_ - 1, more_);
    if (!WriteJsonText(*root, output)) {
        more_.clear();
        first_[0] = '\0';
        return;
    }
    size_ = output.Written();
    if (output.InFirstRoom()) {
        first_[size_] = '\0';
    } else {
        output.CutMore();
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

bool ReadMemberAsInt(const std::string& text, const char* key, std::int32_t& number) {
    return JsonDetail::ReadMemberAsInt(text, key != nullptr ? std::string_view(key) : std::string_view(), number);
}

bool ReadMemberAsInt(const char* text, const char* key, std::int32_t& number) {
    return text != nullptr &&
           JsonDetail::ReadMemberAsInt(text, key != nullptr ? std::string_view(key) : std::string_view(), number);
}

}  // namespace Quellon::ZULDesktopSDK
