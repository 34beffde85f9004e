#include "facets/facet_base.h"

#include <new>
#include <string>

#include "facets/facet_keys.h"

namespace Quellon::ZULDesktopSDK::Facet {

namespace {

// A facet whose lock is missing, or whose wait failed, goes on unlocked; the
// guard releases only what it acquired.
using Guard = RecursiveLock::Guard;

}  // namespace

Base::Base(JsonValue* value, bool copy) : lock_(new (std::nothrow) RecursiveLock) { SetData(value, copy); }

Base::Base(const Base& other) : lock_(new (std::nothrow) RecursiveLock) {
    Guard guard(lock_.get());
    const JsonValue* source = other.data_;
    data_ = source != nullptr ? new JsonValue(*source) : new JsonValue();
    ownsData_ = true;
}

Base::Base(Base&& other) noexcept
    : data_(other.data_), ownsData_(other.ownsData_), lock_(new (std::nothrow) RecursiveLock) {
    other.data_ = nullptr;
    other.ownsData_ = false;
}

Base& Base::operator=(Base&& other) noexcept {
    if (this != &other) {
        SetData(nullptr, false);
        Guard guard(lock_.get());
        data_ = other.data_;
        ownsData_ = other.ownsData_;
        other.data_ = nullptr;
        other.ownsData_ = false;
    }
    return *this;
}

Base::~Base() { SetData(nullptr, false); }

void Base::ReleaseOwnedData() noexcept {
    if (ownsData_) {
        delete data_;
    }
    data_ = nullptr;
    ownsData_ = false;
}

void Base::SetData(JsonValue* value, bool copy) {
    Guard guard(lock_.get());
    if (value == data_ && data_ != nullptr) {
        return;
    }
    if (copy) {
        if (data_ != nullptr && value == nullptr) {
            return;
        }
        // Copied before the old data goes: value may lie inside it.
        auto* replacement = value != nullptr ? new JsonValue(*value) : new JsonValue();
        ReleaseOwnedData();
        data_ = replacement;
        ownsData_ = true;
        return;
    }
    if (value == data_) {
        return;
    }
    ReleaseOwnedData();
    data_ = value;
    ownsData_ = false;
}

JsonValue* Base::MutableData() {
    Guard guard(lock_.get());
    if (data_ == nullptr) {
        data_ = new JsonValue();
        ownsData_ = true;
    }
    return data_;
}

const JsonValue& Base::Data() const {
    Guard guard(lock_.get());
    return data_ != nullptr ? *data_ : SharedNull;
}

const JsonValue* Base::DataHandle() const {
    Guard guard(lock_.get());
    return data_;
}

void Base::SetValue(const SdkString& key, const JsonValue& value) {
    JsonValue& data = *MutableData();
    if (value.IsNull()) {
        RemoveMember(data, key);
    } else {
        Assign(Member(data, key), value);
    }
}

JsonValue Base::ToJson(const JsonValue& extra) const {
    JsonValue result(Data());
    if (IsTrue(extra)) {
        MergeMembers(result, extra, false);
    }
    return result;
}

bool Base::MergeMembers(JsonValue& target, const JsonValue& source, bool overwrite) {
    if (source.IsNull()) {
        return true;
    }
    if (target.IsNull()) {
        Assign(target, source);
        return true;
    }
    bool complete = true;
    for (const SdkString& key : MemberNames(source)) {
        if (overwrite || !HasMember(target, key)) {
            Assign(Member(target, key), FindMember(source, key));
        } else {
            complete = false;
        }
    }
    return complete;
}

void Base::Clear() {
    Guard guard(lock_.get());
    if (data_ == nullptr) {
        return;
    }
    const std::string prefix = std::string(Name()) + Keys::kPrefixSeparator;
    for (const SdkString& key : MemberNames(*data_)) {
        if (key.ToStdString().compare(0, prefix.size(), prefix) == 0) {
            RemoveMember(*MutableData(), key);
        }
    }
}

}  // namespace Quellon::ZULDesktopSDK::Facet
