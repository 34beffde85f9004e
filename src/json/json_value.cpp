#include "json/json_value.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "json/block_cache.h"
#include "json/internal/json_node.h"
#include "json/internal/saturating_truncate.h"
#include "json/internal/small_stack.h"
#include "json/text_conversion.h"

namespace Quellon::ZULDesktopSDK {

using Node = JsonNodeAccess::Node;
using JsonDetail::MemberSlot;

// Constant-initialised, so it exists before any other static is built and
// costs nothing to destroy.
const JsonValue SharedNull;

namespace {

// Gives null for a null handle, so callers test the result before they use it.
const Node* NodeOf(const JsonValue& value) noexcept { return JsonNodeAccess::Get(value); }
Node* NodeOf(JsonValue& value) noexcept { return JsonNodeAccess::Get(value); }
// For paths that are about to write: a null handle gets a Null node here, and the caller then sets
// the type it needs.
Node& EnsureNode(JsonValue& value) { return JsonNodeAccess::Ensure(value); }

bool HasChildren(const Node& node) noexcept { return node.HasChildren(); }

// Member keys are stored as narrow text, so a wide key has to be converted before it can be looked
// up. A null key becomes the empty key.
std::string KeyText(const wchar_t* key) {
    std::string narrow;
    WideToUtf8(std::wstring(key != nullptr ? key : L""), narrow);
    return narrow;
}

// Subtracts the smaller size from the larger, so the unsigned result cannot wrap, and then puts
// the sign back: 2 and 5 give -3. Clamping keeps the sign right for differences an int cannot
// hold.
int SaturatingDifference(std::size_t a, std::size_t b) noexcept {
    if (a >= b) {
        const std::size_t d = a - b;
        return d > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                              : static_cast<int>(d);
    }
    const std::size_t d = b - a;
    return d > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::min()
                                                                          : -static_cast<int>(d);
}

// Compares as NUL-terminated unsigned bytes: -1, 0 or 1.
int CompareCText(const char* a, const char* b) noexcept {
    const int order = std::strcmp(a, b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The comparison of two scalar nodes (neither has members or elements).
int CompareScalars(const Node& a, const Node& b) noexcept {
    if ((a.type == JsonType::String && b.type == JsonType::String) || (a.HasText() && b.HasText())) {
        const int lengths = SaturatingDifference(a.TextSize(), b.TextSize());
        return lengths != 0 ? lengths : CompareCText(a.Text(), b.Text());
    }
    const int types = static_cast<int>(a.type) - static_cast<int>(b.type);
    if (types != 0) {
        return types;
    }
    const double d = a.number - b.number;
    if (d >= 1 || d <= -1) {
        return JsonDetail::SaturatingTruncate<int>(d);
    }
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

}  // namespace

// The tree walks: release, deep copy and comparison, each with an explicit stack.
class JsonTreeOps {
public:
    static void Release(Node* root) noexcept {
        // A node on its way out no longer needs its number, so it carries the link
        // of the pending list: releasing needs no memory and no recursion.
        static_assert(sizeof(Node*) <= sizeof(double), "the pending link is kept in the number");
        const auto setNext = [](Node* node, Node* next) noexcept { std::memcpy(&node->number, &next, sizeof next); };
        const auto next = [](const Node* node) noexcept {
            Node* link = nullptr;
            std::memcpy(&link, &node->number, sizeof link);
            return link;
        };
        // A parsed tree lies mostly in runs of one slab.
        JsonDetail::NodeFrees frees{{}, JsonDetail::CachingThreadCache()};
        Node* pending = root;
        setNext(root, nullptr);
        while (pending != nullptr) {
            Node* node = pending;
            pending = next(node);
            const auto detach = [&](JsonValue& slot) noexcept {
                Node* child = std::exchange(slot.node_, nullptr);
                if (child == nullptr) {
                    return;
                }
                if (!HasChildren(*child)) {
                    Node::Destroy(child, &frees);
                    return;
                }
                setNext(child, pending);
                pending = child;
            };
            node->children.ReleaseDetaching(detach, &frees);
            Node::Destroy(node, &frees);
        }
    }

    // A deep copy of source; the result owns every node made so far even when an
    // allocation fails midway.
    static JsonValue Copy(const Node* source) {
        JsonValue result;
        if (source == nullptr) {
            return result;
        }
        struct Job {
            const Node* from;
            JsonValue* to;
        };
        SmallStack<Job> jobs;
        JsonDetail::NodeBlocks blocks{nullptr, JsonDetail::CachingThreadCache()};
        jobs.Push({source, &result});
        while (!jobs.Empty()) {
            const Job job = jobs.Pop();
            Node* copy = Node::Make(job.from->TextView(), &blocks);
            job.to->node_ = copy;
            copy->type = job.from->type;
            copy->number = job.from->number;
            const auto& from = job.from->children;
            if (const std::size_t count = from.ElementCount(); count != 0) {
                // Sized once, so the slots handed to later jobs never move.
                copy->children.AppendNullElements(count, &blocks);
                JsonValue* to = copy->children.Elements();
                for (std::size_t i = 0; i < count; ++i) {
                    if (from.Elements()[i].node_ != nullptr) {
                        jobs.Push({from.Elements()[i].node_, &to[i]});
                    }
                }
            }
            if (const std::size_t count = from.MemberCount(); count != 0) {
                copy->children.ReserveMembers(count, &blocks);
                for (std::size_t i = 0; i < count; ++i) {
                    const MemberSlot& member = *from.Members()[i];
                    MemberSlot* slot = MemberSlot::Make(member.KeyView(), &blocks);
                    copy->children.AppendSlot(slot);  // in key order, into the room reserved
                    if (member.value.node_ != nullptr) {
                        jobs.Push({member.value.node_, &slot->value});
                    }
                }
            }
        }
        return result;
    }

    static int Compare(const JsonValue& a, const JsonValue& b) {
        // Pending work in walk order: a pair of handles to compare, or a pair of keys.
        struct Job {
            const JsonValue* a;
            const JsonValue* b;
            const MemberSlot* keyA;
            const MemberSlot* keyB;
        };
        SmallStack<Job> jobs;
        jobs.Push({&a, &b, nullptr, nullptr});
        while (!jobs.Empty()) {
            const Job job = jobs.Pop();
            if (job.keyA != nullptr) {
                const int keys = CompareCText(job.keyA->Key(), job.keyB->Key());
                if (keys != 0) {
                    return keys;
                }
                continue;
            }
            const int order = CompareHandles(*job.a, *job.b, jobs);
            if (order != 0) {
                return order;
            }
        }
        return 0;
    }

private:
    template <typename Stack>
    static int CompareHandles(const JsonValue& a, const JsonValue& b, Stack& jobs) {
        if (&a == &b || a.node_ == b.node_) {
            return 0;  // the same handle, both null, or the same node
        }
        if (a.node_ == nullptr) {
            return -1;
        }
        if (b.node_ == nullptr) {
            return 1;
        }
        const auto& ca = a.node_->children;
        const auto& cb = b.node_->children;
        if (ca.MemberCount() == 0) {
            if (cb.MemberCount() != 0) {
                return SaturatingDifference(0, cb.MemberCount());
            }
            if (ca.ElementCount() == 0 && cb.ElementCount() == 0) {
                return CompareScalars(*a.node_, *b.node_);
            }
            const int counts = SaturatingDifference(ca.ElementCount(), cb.ElementCount());
            if (counts != 0) {
                return counts;
            }
            // Pushed last first, so that the first pair is compared first.
            for (std::size_t i = ca.ElementCount(); i-- > 0;) {
                jobs.Push({&ca.Elements()[i], &cb.Elements()[i], nullptr, nullptr});
            }
            return 0;
        }
        const int counts = SaturatingDifference(ca.MemberCount(), cb.MemberCount());
        if (counts != 0) {
            return counts;
        }
        for (std::size_t i = ca.MemberCount(); i-- > 0;) {
            const MemberSlot* ma = ca.Members()[i];
            const MemberSlot* mb = cb.Members()[i];
            jobs.Push({&ma->value, &mb->value, nullptr, nullptr});
            jobs.Push({nullptr, nullptr, ma, mb});
        }
        return 0;
    }
};

void* JsonValue::operator new(std::size_t size) { return JsonDetail::AllocateBlock(size); }

void JsonValue::operator delete(void* block, std::size_t size) noexcept { JsonDetail::FreeBlock(block, size); }

void JsonValue::ReleaseNode(Node* node) noexcept { JsonTreeOps::Release(node); }

JsonValue::JsonValue(const JsonValue& other) : JsonValue(JsonTreeOps::Copy(other.node_)) {}

// The copy is complete before the old tree is touched, so if copying throws, this value keeps its
// contents.
JsonValue& JsonValue::operator=(const JsonValue& other) {
    Assign(*this, other);
    return *this;
}

// The truth value is kept in the number, so AsInt and AsDouble also read a Boolean as 1 or 0.
JsonValue JsonValue::FromBool(bool value) {
    JsonValue result;
    Node& node = EnsureNode(result);
    node.type = JsonType::Boolean;
    node.number = value ? 1.0 : 0.0;
    return result;
}

// The value is stored unchecked, so NaN and infinities are kept as they are.
JsonValue JsonValue::FromNumber(double value) {
    JsonValue result;
    Node& node = EnsureNode(result);
    node.type = JsonType::Number;
    node.number = value;
    return result;
}

JsonValue JsonValue::FromNumber(int value) { return FromNumber(static_cast<double>(value)); }
JsonValue JsonValue::FromNumber(unsigned value) { return FromNumber(static_cast<double>(value)); }
JsonValue JsonValue::FromNumber(long value) { return FromNumber(static_cast<double>(value)); }
JsonValue JsonValue::FromNumber(unsigned long value) { return FromNumber(static_cast<double>(value)); }
JsonValue JsonValue::FromNumber(long long value) { return FromNumber(static_cast<double>(value)); }
// A double has 53 significant bits, so 9007199254740993 is stored as 9007199254740992.
JsonValue JsonValue::FromNumber(unsigned long long value) { return FromNumber(static_cast<double>(value)); }

JsonValue JsonValue::FromText(const char* text) {
    return FromText(text != nullptr ? std::string_view(text) : std::string_view());
}

JsonValue JsonValue::FromText(std::string_view text) {
    JsonValue result;
    result.node_ = Node::Make(text);
    result.node_->type = JsonType::String;
    return result;
}

void Assign(JsonValue& target, const JsonValue& source) {
    // Copied first: the source may be the target or lie inside its tree.
    JsonValue copy(source);
    MoveAssign(target, copy);
}

void MoveAssign(JsonValue& target, JsonValue& source) { target = std::move(source); }

namespace {

// Keys are looked up without a copy; only an inserted key is stored.
std::string_view KeyView(const SdkString& key) noexcept { return std::string_view(key.TextOrEmpty(), key.Length()); }
std::string_view KeyView(const char* key) noexcept { return std::string_view(key != nullptr ? key : ""); }

JsonValue& MemberByText(JsonValue& value, std::string_view key) {
    Node& node = EnsureNode(value);
    node.type = JsonType::Container;
    return node.children.FindOrInsert(key).value;
}

const JsonValue& FindMemberByText(const JsonValue& value, std::string_view key) {
    const Node* node = NodeOf(value);
    if (node == nullptr) {
        return SharedNull;
    }
    const MemberSlot* found = node->children.Find(key);
    return found != nullptr ? found->value : SharedNull;
}

bool HasMemberByText(const JsonValue& value, std::string_view key) {
    const Node* node = NodeOf(value);
    return node != nullptr && node->children.Find(key) != nullptr;
}

bool RemoveMemberByText(JsonValue& value, std::string_view key) {
    Node* node = NodeOf(value);
    if (node == nullptr) {
        return false;
    }
    const std::size_t position = node->children.LowerBound(key);
    const bool erased =
        position < node->children.MemberCount() && node->children.Members()[position]->KeyView() == key;
    if (erased) {
        node->children.EraseMember(position);
    }
    if (!HasChildren(*node)) {
        value = JsonValue();
    }
    return erased;
}

}  // namespace

JsonValue& Member(JsonValue& value, const SdkString& key) { return MemberByText(value, KeyView(key)); }
JsonValue& Member(JsonValue& value, const char* key) { return MemberByText(value, KeyView(key)); }
JsonValue& Member(JsonValue& value, const wchar_t* key) { return MemberByText(value, KeyText(key)); }
JsonValue& Member(JsonValue& value, std::string_view key) { return MemberByText(value, key); }

const JsonValue& FindMember(const JsonValue& value, const SdkString& key) {
    return FindMemberByText(value, KeyView(key));
}
const JsonValue& FindMember(const JsonValue& value, const char* key) { return FindMemberByText(value, KeyView(key)); }
const JsonValue& FindMember(const JsonValue& value, const wchar_t* key) {
    return FindMemberByText(value, KeyText(key));
}

bool HasMember(const JsonValue& value, const SdkString& key) { return HasMemberByText(value, KeyView(key)); }
bool HasMember(const JsonValue& value, const char* key) { return HasMemberByText(value, KeyView(key)); }

bool RemoveMember(JsonValue& value, const SdkString& key) { return RemoveMemberByText(value, KeyView(key)); }
bool RemoveMember(JsonValue& value, const char* key) { return RemoveMemberByText(value, KeyView(key)); }

JsonValue& Element(JsonValue& value, int index) {
    Node& node = EnsureNode(value);
    if (index >= 0 && static_cast<std::size_t>(index) < node.children.ElementCount()) {
        return node.children.Elements()[static_cast<std::size_t>(index)];
    }
    node.type = JsonType::Container;
    return node.children.AppendElement();
}

const JsonValue& FindElement(const JsonValue& value, int index) {
    const Node* node = NodeOf(value);
    if (node == nullptr || index < 0) {
        return SharedNull;
    }
    const auto position = static_cast<std::size_t>(index);
    if (position >= Size(value) || position >= node->children.ElementCount()) {
        return SharedNull;
    }
    return node->children.Elements()[position];
}

int InsertElement(JsonValue& value, const JsonValue& item, int index, bool onlyIfAbsent) {
    JsonValue copy(item);  // before any change: item may lie inside value
    Node* node = NodeOf(value);
    if (node == nullptr) {
        Node& created = EnsureNode(value);
        created.type = JsonType::Container;
        created.children.AppendElement() = std::move(copy);
        return 0;
    }
    if (onlyIfAbsent && node->children.ElementCount() != 0 && AsInt(FindValue(value, item)) >= 0) {
        return -1;
    }
    node->type = JsonType::Container;
    const std::size_t count = node->children.ElementCount();
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        node->children.AppendElement() = std::move(copy);
        return SaturatingDifference(count, 0);
    }
    node->children.InsertElement(static_cast<std::size_t>(index), std::move(copy));
    return index;
}

JsonValue FindValue(const JsonValue& value, const JsonValue& item) {
    const Node* node = NodeOf(value);
    if (node == nullptr) {
        return JsonValue();
    }
    const auto& children = node->children;
    if (children.ElementCount() != 0) {
        for (std::size_t i = 0; i < children.ElementCount(); ++i) {
            if (Compare(children.Elements()[i], item) == 0) {
                return JsonValue::FromNumber(static_cast<unsigned long long>(i));
            }
        }
        return JsonValue::FromNumber(-1);
    }
    for (std::size_t i = 0; i < children.MemberCount(); ++i) {
        if (Compare(children.Members()[i]->value, item) == 0) {
            return JsonValue::FromText(children.Members()[i]->Key());
        }
    }
    const Node* itemNode = NodeOf(item);
    if (itemNode != nullptr && children.Find(itemNode->TextView()) != nullptr) {
        return item;
    }
    return JsonValue();
}

std::size_t Size(const JsonValue& value) {
    const Node* node = NodeOf(value);
    if (node == nullptr) {
        return 0;
    }
    return node->children.MemberCount() != 0 ? node->children.MemberCount() : node->children.ElementCount();
}

std::set<SdkString> MemberNames(const JsonValue& value) {
    std::set<SdkString> names;
    if (const Node* node = NodeOf(value)) {
        for (std::size_t i = 0; i < node->children.MemberCount(); ++i) {
            names.insert(names.end(), SdkString::FromCString(node->children.Members()[i]->Key()));
        }
    }
    return names;
}

void VisitMembers(const JsonValue& value, MemberVisitor visit, void* context) {
    if (const Node* node = NodeOf(value)) {
        for (std::size_t i = 0; i < node->children.MemberCount(); ++i) {
            const MemberSlot& member = *node->children.Members()[i];
            visit(context, member.Key(), member.value);
        }
    }
}

std::size_t RemoveMembersWhere(JsonValue& value, MemberTest remove, void* context) {
    Node* node = NodeOf(value);
    if (node == nullptr) {
        return 0;
    }
    const std::size_t removed =
        node->children.EraseMembersIf([&](const char* name) { return remove(context, name); });
    if (removed != 0 && !HasChildren(*node)) {
        value = JsonValue();
    }
    return removed;
}

void MemberNamesArray(const JsonValue& value, JsonValue& out) {
    JsonValue names;
    const Node* node = NodeOf(value);
    if (node != nullptr && node->children.MemberCount() != 0) {
        Node& array = EnsureNode(names);
        array.type = JsonType::Container;
        const std::size_t count = node->children.MemberCount();
        array.children.AppendNullElements(count);
        for (std::size_t i = 0; i < count; ++i) {
            array.children.Elements()[i] = JsonValue::FromText(node->children.Members()[i]->Key());
        }
    }
    MoveAssign(out, names);
}

// Returns the stored tag. A String node that is given a member reports Container, although its
// text is still there.
JsonType Type(const JsonValue& value) noexcept {
    const Node* node = NodeOf(value);
    return node != nullptr ? node->type : JsonType::Null;
}

SdkString Text(const JsonValue& value) {
    const Node* node = NodeOf(value);
    return node != nullptr ? SdkString::FromCString(node->Text()) : SdkString();
}

std::int32_t AsInt(const JsonValue& value) {
    const Node* node = NodeOf(value);
    return node != nullptr ? JsonDetail::SaturatingTruncate<std::int32_t>(node->number) : 0;
}

std::int64_t AsInt64(const JsonValue& value) {
    const Node* node = NodeOf(value);
    return node != nullptr ? JsonDetail::SaturatingTruncate<std::int64_t>(node->number) : 0;
}

double AsDouble(const JsonValue& value) {
    const Node* node = NodeOf(value);
    return node != nullptr ? node->number : 0.0;
}

bool IsTrue(const JsonValue& value) {
    const Node* node = NodeOf(value);
    if (node == nullptr) {
        return false;
    }
    if (node->type == JsonType::Boolean || (!HasChildren(*node) && !node->HasText())) {
        return node->number != 0;  // NaN counts as true
    }
    return true;
}

// FindValue takes a result of 0 as a match, and through it so does the duplicate check in
// InsertElement.
int Compare(const JsonValue& a, const JsonValue& b) { return JsonTreeOps::Compare(a, b); }

}  // namespace Quellon::ZULDesktopSDK
