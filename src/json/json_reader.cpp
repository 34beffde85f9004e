#include "json/internal/json_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <tuple>

#include "json/internal/json_node.h"
#include "json/internal/rapidjson_config.h"
#include "json/internal/small_stack.h"
#include "json/json_text.h"

namespace Quellon::ZULDesktopSDK::JsonDetail {

namespace {

using Node = JsonNodeAccess::Node;
using rapidjson::SizeType;

void ResetNode(Node& node) noexcept {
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

// The elements read of the arrays still open, each array's after those of the
// arrays around it: at its end an array takes its own, at their exact count,
// into an element vector sized once. Owns the nodes it holds (null for a null
// element). Its first elements lie inside it, so that a small text takes no
// heap block; more go to the heap through HeapAllocator, which throws
// std::bad_alloc where the heap has no room.
class PendingElements {
public:
    PendingElements() = default;
    PendingElements(const PendingElements&) = delete;
    PendingElements& operator=(const PendingElements&) = delete;
    ~PendingElements() {
        ReleaseFrom(0);
        if (items_ != inline_) {
            HeapAllocator::Free(items_);
        }
    }

    [[nodiscard]] std::size_t Size() const noexcept { return size_; }
    // Appends a null element and returns it, for the caller to fill.
    Node*& Push() {
        if (size_ == capacity_) {
            Grow();
        }
        items_[size_] = nullptr;
        return items_[size_++];
    }
    // The elements from first on move into elements, which is empty.
    template <typename Elements>
    void MoveFrom(std::size_t first, Elements& elements) {
        elements.resize(size_ - first);  // null handles; may throw, with nothing moved yet
        for (std::size_t i = first; i < size_; ++i) {
            JsonNodeAccess::Adopt(elements[i - first], items_[i]);
        }
        size_ = first;
    }

private:
    void ReleaseFrom(std::size_t first) noexcept {
        for (std::size_t i = first; i < size_; ++i) {
            JsonValue owner;
            JsonNodeAccess::Adopt(owner, items_[i]);
        }
        size_ = first;
    }
    void Grow() {
        const std::size_t capacity = capacity_ * 2;
        HeapAllocator heap;
        void* grown = items_ == inline_ ? heap.Malloc(capacity * sizeof(Node*))
                                        : heap.Realloc(items_, capacity_ * sizeof(Node*), capacity * sizeof(Node*));
        if (items_ == inline_) {
            std::memcpy(grown, inline_, sizeof inline_);
        }
        items_ = static_cast<Node**>(grown);
        capacity_ = capacity;
    }

    static constexpr std::size_t kInlineElements = 32;
    Node* inline_[kInlineElements];
    Node** items_ = inline_;
    std::size_t size_ = 0;
    std::size_t capacity_ = kInlineElements;
};

// The handler of RapidJSON's reader: each value goes straight into its place
// in the tree under root, which starts reset. Refuses (and so ends the parse)
// an object or array nested deeper than kMaxJsonDepth before the reader
// recurses into it, which bounds the reader's recursion.
class TreeBuilder {
public:
    explicit TreeBuilder(Node& root) noexcept : root_(root) {}

    bool Null() {
        if (depth_ == 0) {
            root_.type = JsonType::Null;
        } else if (frames_.Top().array) {
            static_cast<void>(pending_.Push());
        } else {
            *slot_ = JsonValue();  // a repeated key: the last one wins
        }
        return true;
    }
    bool Bool(bool value) {
        Node& node = Place();
        node.type = JsonType::Boolean;
        node.number = value ? 1.0 : 0.0;
        return true;
    }
    bool Int(int value) { return Number(static_cast<double>(value)); }
    bool Uint(unsigned value) { return Number(static_cast<double>(value)); }
    bool Int64(std::int64_t value) { return Number(static_cast<double>(value)); }
    bool Uint64(std::uint64_t value) { return Number(static_cast<double>(value)); }
    bool Double(double value) { return Number(value); }
    bool RawNumber(const char*, SizeType, bool) { return false; }  // only with a flag these parses lack
    bool String(const char* text, SizeType length, bool) {
        Node& node = Place();
        node.type = JsonType::String;
        node.text = UpToNul(text, length);
        return true;
    }
    bool StartObject() { return Open(false); }
    bool Key(const char* text, SizeType length, bool) {
        auto& members = frames_.Top().node->members;
        const std::string_view key = UpToNul(text, length);
        // Keys that come in order go to the end without a search.
        auto place = members.end();
        if (!members.empty() && !(std::prev(place)->first < key)) {
            place = members.lower_bound(key);
        }
        if (place == members.end() || place->first != key) {
            place = members.emplace_hint(place, std::piecewise_construct, std::forward_as_tuple(key),
                                         std::forward_as_tuple());
        }
        slot_ = &place->second;
        return true;
    }
    bool EndObject(SizeType) {
        static_cast<void>(frames_.Pop());
        --depth_;
        return true;
    }
    bool StartArray() { return Open(true); }
    bool EndArray(SizeType) {
        const Frame frame = frames_.Pop();
        --depth_;
        pending_.MoveFrom(frame.firstElement, frame.node->elements);
        return true;
    }

private:
    struct Frame {
        Node* node;
        bool array;
        std::size_t firstElement;  // of an array, in pending_
    };

    bool Number(double value) {
        Node& node = Place();
        node.type = JsonType::Number;
        node.number = value;
        return true;
    }

    // The node the value just read goes into, reset: the root, a new element
    // of the open array, or the slot of the key just read (reusing the node a
    // repeated key left there).
    Node& Place() {
        if (depth_ == 0) {
            return root_;
        }
        if (frames_.Top().array) {
            Node*& element = pending_.Push();
            element = new Node;
            return *element;
        }
        if (Node* node = JsonNodeAccess::Get(*slot_)) {
            ResetNode(*node);
            return *node;
        }
        return JsonNodeAccess::Ensure(*slot_);
    }

    bool Open(bool array) {
        if (depth_ == kMaxJsonDepth) {
            return false;
        }
        Node& node = Place();
        node.type = JsonType::Container;
        frames_.Push({&node, array, pending_.Size()});
        ++depth_;
        return true;
    }

    Node& root_;
    SmallStack<Frame> frames_;
    int depth_ = 0;
    JsonValue* slot_ = nullptr;  // of the key just read
    PendingElements pending_;
};

// The reader's stack, which holds each text until the handler copies it,
// starts in this much of the call stack (RapidJSON's default).
constexpr std::size_t kReaderStackBytes = 256;
constexpr std::size_t kLentStackBytes = 1024;

}  // namespace

bool ReadJsonText(std::string_view text, JsonValue& target) {
    Node& root = JsonNodeAccess::Ensure(target);
    ResetNode(root);
    bool parsed = false;
    try {
        if (!text.empty()) {
            alignas(std::max_align_t) unsigned char firstStackBlocks[kLentStackBytes];
            ParseStackAllocator stack(firstStackBlocks, sizeof firstStackBlocks);
            rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, ParseStackAllocator> reader(
                &stack, kReaderStackBytes);
            TreeBuilder builder(root);
            // Over the NUL-terminated text: the reader takes a NUL as the end
            // of the text wherever it meets one, as it does the end of a text
            // of a given length, and unlike Parse(text, length) it skips no
            // byte of a UTF-8 byte-order mark, which strict JSON never starts with.
            rapidjson::GenericStringStream<rapidjson::UTF8<>> stream(text.data());
            parsed = !reader.Parse<rapidjson::kParseDefaultFlags>(stream, builder).IsError();
        }
    } catch (const RapidJsonAssertion&) {
        parsed = false;
    } catch (...) {
        ResetNode(root);
        root.type = JsonType::Null;
        throw;
    }
    if (!parsed) {
        ResetNode(root);
        root.type = JsonType::Null;
    }
    return parsed;
}

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
