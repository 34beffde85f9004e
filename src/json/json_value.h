// The SDK client's JSON model: a nullable handle to a node that may hold named
// members, positional elements, a text and a number at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string_view>
#include <type_traits>

#include "json/sdk_string.h"

namespace Quellon::ZULDesktopSDK {

enum class JsonType : std::int32_t { Null = 0, Container = 1, String = 2, Number = 3, Boolean = 4 };

// A handle that is null or the sole owner of one node and its subtree.
// Copying copies the whole tree; destroying releases it. What a node is follows
// from what it holds: members make it an object, else elements an array, else a
// non-empty text a string, else its type decides. A null handle reads as JSON null.
// Copying, comparing and releasing work without recursion, so any depth is safe.
// Thread safety: none of its own; a tree belongs to one thread at a time.
class JsonValue {
public:
    // A null handle.
    constexpr JsonValue() noexcept = default;
    // Inline, as the move below: most handles a caller destroys or overwrites
    // are null or moved from, and need no call.
    ~JsonValue() {
        if (node_ != nullptr) {
            ReleaseNode(node_);
        }
    }
    // Deep copy; null stays null.
    JsonValue(const JsonValue& other);
    // As Assign(*this, other).
    JsonValue& operator=(const JsonValue& other);
    // Takes the other's node; the other becomes null.
    JsonValue(JsonValue&& other) noexcept : node_(other.node_) { other.node_ = nullptr; }
    // As MoveAssign(*this, other).
    JsonValue& operator=(JsonValue&& other) noexcept {
        if (this != &other) {
            // Detached first: other may lie inside the tree about to be released.
            Node* const taken = other.node_;
            other.node_ = nullptr;
            Node* const old = node_;
            node_ = taken;
            if (old != nullptr) {
                ReleaseNode(old);
            }
        }
        return *this;
    }

    // A Boolean node: number 1.0 or 0.0.
    static JsonValue FromBool(bool value);
    // A Number node holding the value as a double (64-bit values beyond 2^53 round).
    static JsonValue FromNumber(int value);
    static JsonValue FromNumber(unsigned value);
    static JsonValue FromNumber(long value);
    static JsonValue FromNumber(unsigned long value);
    static JsonValue FromNumber(long long value);
    static JsonValue FromNumber(unsigned long long value);
    static JsonValue FromNumber(double value);
    // A String node with the text up to its first NUL; null gives an empty
    // String node, never a null handle.
    static JsonValue FromText(const char* text);
    // The same for a text given with its size, which holds no NUL (the bytes
    // of a NUL-terminated text before it), for a caller that knows the size.
    static JsonValue FromText(std::string_view text);

    // True for a null handle (not for a Null node).
    bool IsNull() const noexcept { return node_ == nullptr; }

    // A handle made with new (as a facet makes its data's) lives in a block of
    // the thread's block cache (json/block_cache.h), as nodes do.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    // Placement, which the forms above would hide otherwise.
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

private:
    // Defined in json/internal/json_node.h, which only the JSON model's own files include.
    struct Node;

    // Releases a node and its subtree (JsonTreeOps::Release).
    static void ReleaseNode(Node* node) noexcept;

    friend void MoveAssign(JsonValue& target, JsonValue& source);
    friend class JsonTreeOps;
    friend class JsonNodeAccess;
    Node* node_ = nullptr;
};

// The one process-wide null handle that failed lookups return. Read only.
extern const JsonValue SharedNull;

// The target's old tree is released and replaced by a deep copy of the source
// (null when the source is null). The source may lie inside the target's tree.
void Assign(JsonValue& target, const JsonValue& source);
// The target's old tree is released and the target takes the source's node;
// the source becomes null. The source may lie inside the target's tree; the
// target must not lie inside the source's tree.
void MoveAssign(JsonValue& target, JsonValue& source);

// The member slot for key, inserted with a null handle when absent; a null
// handle first gets a Null node, and the node's type becomes Container. A null
// key means "". The reference stays valid until that member is removed.
JsonValue& Member(JsonValue& value, const SdkString& key);
JsonValue& Member(JsonValue& value, const char* key);
JsonValue& Member(JsonValue& value, const wchar_t* key);
// The same for a key given with its size, which holds no NUL.
JsonValue& Member(JsonValue& value, std::string_view key);
// The member's slot, or SharedNull for a null handle or an absent key. Changes nothing.
const JsonValue& FindMember(const JsonValue& value, const SdkString& key);
const JsonValue& FindMember(const JsonValue& value, const char* key);
const JsonValue& FindMember(const JsonValue& value, const wchar_t* key);
// True when the key is present (even with a null handle); false for a null handle.
bool HasMember(const JsonValue& value, const SdkString& key);
bool HasMember(const JsonValue& value, const char* key);
// True when a member was erased. Afterwards a node with neither members nor
// elements is released and the handle becomes null, whether or not anything was erased.
bool RemoveMember(JsonValue& value, const SdkString& key);
bool RemoveMember(JsonValue& value, const char* key);

// The element at index when 0 <= index < element count; otherwise (index -1
// included) the type becomes Container and one null element is appended and
// returned. A null handle first gets a Null node. Valid until the next append.
JsonValue& Element(JsonValue& value, int index);
// The element when 0 <= index < Size() and index < element count; otherwise SharedNull.
const JsonValue& FindElement(const JsonValue& value, int index);
// Inserts a deep copy of item before index (appends when index is outside the
// elements) and returns its position; -1 and nothing inserted when onlyIfAbsent
// and an equal element exists. A null handle becomes a Container holding the copy at 0.
int InsertElement(JsonValue& value, const JsonValue& item, int index, bool onlyIfAbsent);
// With elements: a Number node with the position of the first element equal to
// item, or -1. Without: a String node with the first key (in key order) whose
// value equals item; else a copy of item when its text is a key; else null.
JsonValue FindValue(const JsonValue& value, const JsonValue& item);

// Member count when there are members, else element count; 0 for a null handle.
std::size_t Size(const JsonValue& value);
// One entry per member key, in SdkString order (the same as the members' order).
std::set<SdkString> MemberNames(const JsonValue& value);
// out is replaced by a Container whose elements are String nodes with the
// member keys in order; out is left null when value is null or has no members.
void MemberNamesArray(const JsonValue& value, JsonValue& out);

// Calls visit(name, member) for every member of value in key order: nothing
// for a null handle or a node without members. name is NUL-terminated (keys
// hold no NUL) and valid during the call; visit may change member's contents
// through other handles but must not add or remove members of value.
template <typename Visit>
void ForEachMember(const JsonValue& value, Visit&& visit);
// Erases, in key order, every member whose name makes remove(name) true and
// returns how many went. When one or more went and the node is left with
// neither members nor elements, it is released and the handle becomes null,
// as RemoveMember does; when none went nothing changes.
template <typename Predicate>
std::size_t RemoveMembersIf(JsonValue& value, Predicate&& remove);

// The non-template forms of the two above: the callable is passed as context.
using MemberVisitor = void (*)(void* context, const char* name, const JsonValue& member);
void VisitMembers(const JsonValue& value, MemberVisitor visit, void* context);
using MemberTest = bool (*)(void* context, const char* name);
std::size_t RemoveMembersWhere(JsonValue& value, MemberTest remove, void* context);

// The node's type as constructors and member or element access set it
// (Null for a null handle). What the node reads as follows the effective kind
// above, not this alone.
JsonType Type(const JsonValue& value) noexcept;
// Null for a null handle; otherwise a non-null SdkString with the node's text.
SdkString Text(const JsonValue& value);
// The number truncated toward zero, saturated at the type's limits; NaN and a
// null handle give 0.
std::int32_t AsInt(const JsonValue& value);
std::int64_t AsInt64(const JsonValue& value);
// The number; 0.0 for a null handle.
double AsDouble(const JsonValue& value);
// False for null, a Null node, false, 0, "", and an empty container; a Boolean
// or childless textless node is true when its number is not 0 (NaN is true);
// anything with members, elements or text is true.
bool IsTrue(const JsonValue& value);
// Three-way comparison; 0 means equal. Numbers differing by 1 or more give the
// difference truncated and saturated to int; a NaN difference gives 0.
int Compare(const JsonValue& a, const JsonValue& b);

template <typename Visit>
void ForEachMember(const JsonValue& value, Visit&& visit) {
    using Callable = std::remove_reference_t<Visit>;
    VisitMembers(
        value,
        [](void* context, const char* name, const JsonValue& member) {
            (*static_cast<Callable*>(context))(name, member);
        },
        const_cast<void*>(static_cast<const void*>(std::addressof(visit))));
}

template <typename Predicate>
std::size_t RemoveMembersIf(JsonValue& value, Predicate&& remove) {
    using Callable = std::remove_reference_t<Predicate>;
    return RemoveMembersWhere(
        value, [](void* context, const char* name) { return static_cast<bool>((*static_cast<Callable*>(context))(name)); },
        const_cast<void*>(static_cast<const void*>(std::addressof(remove))));
}

}  // namespace Quellon::ZULDesktopSDK
