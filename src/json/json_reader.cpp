#include "json/internal/json_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

#include "json/block_cache.h"
#include "json/internal/json_node.h"
#include "json/internal/node_slabs.h"
#include "json/internal/rapidjson_config.h"
#include "json/internal/saturating_truncate.h"
#include "json/internal/small_stack.h"
#include "json/json_text.h"

namespace Quellon::ZULDesktopSDK::JsonDetail {

namespace {

using Node = JsonNodeAccess::Node;
using rapidjson::SizeType;

// The node of target, made fresh (as Null) when target is null or its node
// holds a text, which nothing clears; else reset: type Container, number 0,
// no children.
Node& ResetRoot(JsonValue& target, NodeBlocks* blocks = nullptr) {
    Node* node = JsonNodeAccess::Get(target);
    if (node == nullptr || node->HasText()) {
        JsonValue fresh;
        JsonNodeAccess::Adopt(fresh, Node::Make(std::string_view(), blocks));
        MoveAssign(target, fresh);
        node = JsonNodeAccess::Get(target);
    }
    node->type = JsonType::Container;
    node->number = 0.0;
    node->children.Clear();
    return *node;
}

// A NUL comes only from a \u0000 escape. Most texts are short, where a call
// of memchr costs more than the bytes it looks at.
std::string_view UpToNul(const char* text, std::size_t length) noexcept {
    if (length > 32) {
        const void* nul = std::memchr(text, '\0', length);
        return std::string_view(
            text, nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : length);
    }
    std::size_t size = 0;
    while (size < length && text[size] != '\0') {
        ++size;
    }
    return std::string_view(text, size);
}

void ReleaseNode(Node* node) noexcept {
    JsonValue owner;
    JsonNodeAccess::Adopt(owner, node);
}
void ReleaseSlot(MemberSlot* slot) noexcept { MemberSlot::Destroy(slot); }

// The elements (or member slots) read of the containers still open, each
// container's after those of the containers around it: at its end a container
// takes its own, at their exact count, into a block sized once. Owns what it
// holds (a null entry stands for a null element). Its first entries lie inside
// it, so that a small text takes no heap block; more go to the heap through
// HeapAllocator, which throws std::bad_alloc where the heap has no room.
template <typename T, void (*Release)(T*) noexcept>
class Pending {
public:
    Pending() = default;
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending() {
        for (std::size_t i = 0; i < size_; ++i) {
            if (items_[i] != nullptr) {
                Release(items_[i]);
            }
        }
        if (items_ != inline_) {
            HeapAllocator::Free(items_);
        }
    }

    [[nodiscard]] std::size_t Size() const noexcept { return size_; }
    // Appends a null entry and returns it, for the caller to fill.
    T*& Push() {
        if (size_ == capacity_) {
            Grow();
        }
        items_[size_] = nullptr;
        return items_[size_++];
    }
    // The entries from first on; the caller takes them over and then calls Forget(first).
    [[nodiscard]] T** From(std::size_t first) noexcept { return items_ + first; }
    void Forget(std::size_t first) noexcept { size_ = first; }

private:
    void Grow() {
        const std::size_t capacity = capacity_ * 2;
        HeapAllocator heap;
        void* grown = items_ == inline_ ? heap.Malloc(capacity * sizeof(T*))
                                        : heap.Realloc(items_, capacity_ * sizeof(T*), capacity * sizeof(T*));
        if (items_ == inline_) {
            std::memcpy(grown, inline_, sizeof inline_);
        }
        items_ = static_cast<T**>(grown);
        capacity_ = capacity;
    }

    static constexpr std::size_t kInlineEntries = 32;
    T* inline_[kInlineEntries];
    T** items_ = inline_;
    std::size_t size_ = 0;
    std::size_t capacity_ = kInlineEntries;
};

// Sorts an object's slots into key byte order, keeping slots of the same key
// in the order read. Most objects come in order, or nearly, and are small.
void SortByKey(MemberSlot** slots, std::size_t count) {
    const auto less = [](const MemberSlot* a, const MemberSlot* b) {
        return CompareBytes(a->KeyView(), b->KeyView()) < 0;
    };
    std::size_t sorted = 1;
    while (sorted < count && less(slots[sorted - 1], slots[sorted])) {
        ++sorted;
    }
    if (sorted >= count) {
        return;
    }
    if (count > 32) {
        std::stable_sort(slots, slots + count, less);
        return;
    }
    for (std::size_t i = sorted; i < count; ++i) {
        MemberSlot* slot = slots[i];
        std::size_t j = i;
        for (; j > 0 && less(slot, slots[j - 1]); --j) {
            slots[j] = slots[j - 1];
        }
        slots[j] = slot;
    }
}

// The handler of RapidJSON's reader: each value goes into its place in the
// tree under root, which starts reset; a container gets its elements or
// members at its end, all at once. Refuses (and so ends the parse) an object
// or array nested deeper than kMaxJsonDepth before the reader recurses into
// it, which bounds the reader's recursion.
class TreeBuilder {
public:
    // target holds a reset node (ResetRoot). The tree's blocks come through blocks.
    TreeBuilder(JsonValue& target, NodeBlocks& blocks) noexcept : target_(target), blocks_(blocks) {}

    bool Null() {
        if (depth_ == 0) {
            JsonNodeAccess::Get(target_)->type = JsonType::Null;
        } else if (frames_.Top().array) {
            static_cast<void>(elements_.Push());
        }
        // else the member's slot holds a null handle already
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
        Node* node = Node::Make(UpToNul(text, length), &blocks_);
        node->type = JsonType::String;
        JsonValue made;
        JsonNodeAccess::Adopt(made, node);
        if (depth_ == 0) {
            MoveAssign(target_, made);
        } else if (frames_.Top().array) {
            Node*& element = elements_.Push();
            element = JsonNodeAccess::Take(made);
        } else {
            MoveAssign(*slot_, made);
        }
        return true;
    }
    bool StartObject() { return Open(false); }
    bool Key(const char* text, SizeType length, bool) {
        MemberSlot*& slot = members_.Push();
        slot = MemberSlot::Make(UpToNul(text, length), &blocks_);
        slot_ = &slot->value;
        return true;
    }
    bool EndObject(SizeType) {
        const Frame frame = Close();
        const std::size_t count = members_.Size() - frame.first;
        MemberSlot** slots = members_.From(frame.first);
        SortByKey(slots, count);
        // A repeated key: the last one wins.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (i + 1 < count && slots[i + 1]->KeyView() == slots[i]->KeyView()) {
                MemberSlot::Destroy(slots[i]);
            } else {
                slots[kept++] = slots[i];
            }
        }
        members_.Forget(frame.first + kept);
        if (kept != 0) {
            frame.node->children.AdoptSortedSlots(slots, kept, &blocks_);
        }
        members_.Forget(frame.first);
        return true;
    }
    bool StartArray() { return Open(true); }
    bool EndArray(SizeType) {
        const Frame frame = Close();
        const std::size_t count = elements_.Size() - frame.first;
        if (count != 0) {
            frame.node->children.AppendNullElements(count, &blocks_);
            JsonValue* elements = frame.node->children.Elements();
            Node** nodes = elements_.From(frame.first);
            for (std::size_t i = 0; i < count; ++i) {
                JsonNodeAccess::Adopt(elements[i], nodes[i]);
            }
            elements_.Forget(frame.first);
        }
        return true;
    }

private:
    struct Frame {
        Node* node;
        bool array;
        std::size_t first;  // of its elements or member slots in the pending ones
    };

    bool Number(double value) {
        Node& node = Place();
        node.type = JsonType::Number;
        node.number = value;
        return true;
    }

    // The node the value just read goes into: the root, a new element of the
    // open array, or a new node in the slot of the key just read.
    Node& Place() {
        if (depth_ == 0) {
            return *JsonNodeAccess::Get(target_);
        }
        if (frames_.Top().array) {
            Node*& element = elements_.Push();
            element = Node::Make(std::string_view(), &blocks_);
            return *element;
        }
        JsonNodeAccess::Adopt(*slot_, Node::Make(std::string_view(), &blocks_));  // a new slot's null handle
        return *JsonNodeAccess::Get(*slot_);
    }

    bool Open(bool array) {
        if (depth_ == kMaxJsonDepth) {
            return false;
        }
        Node& node = Place();
        node.type = JsonType::Container;
        frames_.Push({&node, array, array ? elements_.Size() : members_.Size()});
        ++depth_;
        return true;
    }
    Frame Close() noexcept {
        --depth_;
        return frames_.Pop();
    }

    JsonValue& target_;
    NodeBlocks& blocks_;
    SmallStack<Frame> frames_;
    int depth_ = 0;
    JsonValue* slot_ = nullptr;  // of the key just read
    Pending<Node, ReleaseNode> elements_;
    Pending<MemberSlot, ReleaseSlot> members_;
};

// The handler of RapidJSON's reader that keeps only what AsInt would read of
// one member of the root: the number its node would hold (1 or 0 for a
// Boolean, 0 for null, a text or a container). Refuses nesting deeper than
// kMaxJsonDepth, as TreeBuilder does, so that the same texts fail.
class MemberNumberReader {
public:
    explicit MemberNumberReader(std::string_view key) noexcept : key_(key) {}

    bool Null() { return Scalar(0.0); }
    bool Bool(bool value) { return Scalar(value ? 1.0 : 0.0); }
    bool Int(int value) { return Scalar(static_cast<double>(value)); }
    bool Uint(unsigned value) { return Scalar(static_cast<double>(value)); }
    bool Int64(std::int64_t value) { return Scalar(static_cast<double>(value)); }
    bool Uint64(std::uint64_t value) { return Scalar(static_cast<double>(value)); }
    bool Double(double value) { return Scalar(value); }
    bool RawNumber(const char*, SizeType, bool) { return false; }  // only with a flag these parses lack
    bool String(const char*, SizeType, bool) { return Scalar(0.0); }
    bool StartObject() { return Open(); }
    bool Key(const char* text, SizeType length, bool) {
        if (depth_ == 1) {
            atMember_ = UpToNul(text, length) == key_;
        }
        return true;
    }
    bool EndObject(SizeType) {
        --depth_;
        return true;
    }
    bool StartArray() { return Open(); }
    bool EndArray(SizeType) {
        --depth_;
        return true;
    }

    [[nodiscard]] bool Found() const noexcept { return found_; }
    [[nodiscard]] double Number() const noexcept { return number_; }

private:
    // A value: the member's when it follows the member's key in the root.
    bool Scalar(double number) {
        if (depth_ == 1 && atMember_) {
            found_ = true;
            number_ = number;
            atMember_ = false;
        }
        return true;
    }
    bool Open() {
        if (depth_ == kMaxJsonDepth) {
            return false;
        }
        static_cast<void>(Scalar(0.0));  // a container's node holds 0
        ++depth_;
        return true;
    }

    std::string_view key_;
    int depth_ = 0;
    bool atMember_ = false;  // the next value in the root is the member's
    bool found_ = false;
    double number_ = 0.0;
};

// The reader's stack, which holds each text until the handler copies it,
// starts in this much of the call stack (RapidJSON's default).
constexpr std::size_t kReaderStackBytes = 256;
constexpr std::size_t kLentStackBytes = 1024;

}  // namespace

bool ReadJsonText(std::string_view text, JsonValue& target) {
    NodeBlocks blocks{nullptr, CachingThreadCache()};
    static_cast<void>(ResetRoot(target, &blocks));
    bool parsed = false;
    try {
        if (!text.empty()) {
            alignas(std::max_align_t) unsigned char firstStackBlocks[kLentStackBytes];
            ParseStackAllocator stack(firstStackBlocks, sizeof firstStackBlocks);
            rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, ParseStackAllocator> reader(
                &stack, kReaderStackBytes);
            // A large text's blocks come from slabs; not where blocks must come
            // from the heap one by one (caching off, or a sanitizer watching freed memory).
            std::optional<SlabArena> arena;
            if (text.size() >= kSlabParseTextBytes && blocks.cache != nullptr) {
                blocks.arena = &arena.emplace();
            }
            TreeBuilder builder(target, blocks);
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
        ResetRoot(target).type = JsonType::Null;
        throw;
    }
    if (!parsed) {
        ResetRoot(target).type = JsonType::Null;
    }
    return parsed;
}

bool ReadMemberAsInt(std::string_view text, std::string_view key, std::int32_t& number) {
    if (text.empty()) {
        return false;
    }
    MemberNumberReader handler(key);
    try {
        alignas(std::max_align_t) unsigned char firstStackBlocks[kLentStackBytes];
        ParseStackAllocator stack(firstStackBlocks, sizeof firstStackBlocks);
        rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, ParseStackAllocator> reader(&stack,
                                                                                                  kReaderStackBytes);
        // As ReadJsonText reads it.
        rapidjson::GenericStringStream<rapidjson::UTF8<>> stream(text.data());
        if (reader.Parse<rapidjson::kParseDefaultFlags>(stream, handler).IsError()) {
            return false;
        }
    } catch (const RapidJsonAssertion&) {
        return false;
    }
    if (!handler.Found()) {
        return false;
    }
    number = SaturatingTruncate<std::int32_t>(handler.Number());
    return true;
}

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
