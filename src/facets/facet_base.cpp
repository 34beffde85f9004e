#include "facets/facet_base.h"

#include <cstring>
#include <utility>

#include "facets/facet_keys.h"
#include "json/block_cache.h"

namespace Quellon::ZULDesktopSDK::Facet {

namespace {

// A facet whose lock is not valid, or whose wait failed, goes on unlocked; the
// guard releases only what it acquired.
using Guard = RecursiveLock::Guard;

}  // namespace

Base::Base(JsonValue* value, bool copy) { SetDataUnlocked(value, copy); }

Base::Base(const Base& other) {
    const JsonValue* source = HandleOf(other);
    Use(std::make_unique<JsonValue>(source != nullptr ? *source : JsonValue()), nullptr);
}

Base::Base(Base&& other) noexcept {
    JsonValue* borrowed = nullptr;
    std::unique_ptr<JsonValue> owned;
    {
        Guard guard(other.Lock());
        // owned_ is emptied first, so the Use below resets other's handle without releasing the
        // object.
        owned = std::move(other.owned_);
        borrowed = other.data_;
        other.Use(nullptr, nullptr);
    }
    Use(std::move(owned), borrowed);
}

Base& Base::operator=(Base&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    // This facet's lock and other's are taken one after the other and not held together, so two
    // opposite moves cannot block each other.
    SetData(nullptr, false);
    JsonValue* borrowed = nullptr;
    std::unique_ptr<JsonValue> owned;
    {
        Guard guard(other.Lock());
        owned = std::move(other.owned_);
        borrowed = other.data_;
        other.Use(nullptr, nullptr);
    }
    Guard guard(Lock());
    Use(std::move(owned), borrowed);
    return *this;
}

Base::~Base() = default;

void* Base::operator new(std::size_t size) { return JsonDetail::AllocateBlock(size); }

void Base::operator delete(void* block, std::size_t size) noexcept { JsonDetail::FreeBlock(block, size); }

void Base::DataHandleChanged(JsonValue*) noexcept {}

void Base::Use(std::unique_ptr<JsonValue> owned, JsonValue* borrowed) noexcept {
    std::unique_ptr<JsonValue> previous = std::exchange(owned_, std::move(owned));
    JsonValue* const before = data_;
    data_ = owned_ != nullptr ? owned_.get() : borrowed;
    if (data_ != before) {
        DataHandleChanged(data_);
    }
    // previous goes only now: the facets that borrowed it no longer point at it.
}

void Base::SetData(JsonValue* value, bool copy) {
    Guard guard(Lock());
    SetDataUnlocked(value, copy);
}

void Base::SetDataUnlocked(JsonValue* value, bool copy) {
    // Without this, borrowing the handle that the facet already owns would release the object and
    // leave data_ pointing at it.
    if (value == data_ && data_ != nullptr) {
        return;
    }
    if (copy) {
        if (data_ != nullptr && value == nullptr) {
            return;
        }
        // Copied before the old data goes: value may lie inside it.
        Use(std::make_unique<JsonValue>(value != nullptr ? *value : JsonValue()), nullptr);
        return;
    }
    if (value != data_) {
        Use(nullptr, value);
    }
}

JsonValue* Base::MutableData() {
    Guard guard(Lock());
    return MutableDataLocked();
}

JsonValue* Base::MutableDataLocked() {
    if (data_ == nullptr) {
        // Goes through Use so that facets borrowing from a core learn of the new handle.
        Use(std::make_unique<JsonValue>(), nullptr);
    }
    return data_;
}

const JsonValue& Base::Data() const {
    Guard guard(Lock());
    // The lock covers only the read of the pointer; the reference goes stale once the data is
    // replaced.
    return data_ != nullptr ? *data_ : SharedNull;
}

const JsonValue* Base::HandleOf(const Base& facet) {
    Guard guard(facet.Lock());
    return facet.data_;
}

void Base::SetOwnedCopy(const JsonValue& value) {
    // Copied before the lock is taken and before the old data goes, so value may lie inside that
    // data.
    auto copy = std::make_unique<JsonValue>(value);
    Guard guard(Lock());
    Use(std::move(copy), nullptr);
}

JsonValue Base::TakeOwnedOrCopyData(const JsonValue*& handle) {
    Guard guard(Lock());
    return TakeOwnedOrCopyDataUnlocked(handle);
}

JsonValue Base::TakeOwnedOrCopyDataUnlocked(const JsonValue*& handle) {
    handle = data_;
    if (owned_ != nullptr) {
        return std::move(*owned_);
    }
    return data_ != nullptr ? JsonValue(*data_) : JsonValue();
}

void Base::LendTo(Base& borrower, JsonValue* handle) {
    Guard guard(borrower.Lock());
    LendToNewFacet(borrower, handle);
}

void Base::LendToNewFacet(Base& fresh, JsonValue* handle) {
    if (fresh.owned_ == nullptr) {
        fresh.Use(nullptr, handle);
    }
}

void Base::SetValue(const SdkString& key, JsonValue value) {
    JsonValue& data = *MutableData();
    if (value.IsNull()) {
        RemoveMember(data, key);
    } else {
        Member(data, key) = std::move(value);
    }
}

void Base::SetValue(const char* key, JsonValue value) {
    JsonValue& data = *MutableData();
    if (value.IsNull()) {
        RemoveMember(data, key);
    } else {
        Member(data, key) = std::move(value);
    }
}

JsonValue Base::ToJson(const JsonValue& extra) const {
    JsonValue result(Data());
    if (IsTrue(extra)) {
        MergeMembers(result, extra, false);
    }
    return result;
}

// With target {a:1} and source {a:2, b:3}, overwrite false gives {a:1, b:3} and returns false
// because a was skipped; overwrite true gives {a:2, b:3} and returns true.
bool Base::MergeMembers(JsonValue& target, const JsonValue& source, bool overwrite) {
    if (source.IsNull()) {
        return true;
    }
    if (target.IsNull()) {
        Assign(target, source);
        return true;
    }
    bool complete = true;
    ForEachMember(source, [&](const char* key, const JsonValue& member) {
        if (overwrite || !HasMember(target, key)) {
            Assign(Member(target, key), member);
        } else {
            complete = false;
        }
    });
    return complete;
}

void Base::Clear() {
    Guard guard(Lock());
    if (data_ == nullptr) {
        return;
    }
    const char* name = Name();
    const std::size_t nameLength = std::strlen(name);
    const std::size_t separatorLength = std::strlen(Keys::kPrefixSeparator);
    static_cast<void>(RemoveMembersIf(*data_, [&](const char* key) {  // how many went does not matter
        // A key shorter than the name fails the first comparison at its terminator, so key +
        // nameLength stays inside the text. For "user", the key "user_info" goes, while "user" and
        // "username" stay, having a terminator and an "n" where "_" is needed.
        return std::strncmp(key, name, nameLength) == 0 &&
               std::strncmp(key + nameLength, Keys::kPrefixSeparator, separatorLength) == 0;
    }));
}

}  // namespace Quellon::ZULDesktopSDK::Facet
