#include "facets/facet_core.h"

#include <utility>

#include "facets/facet_keys.h"

namespace Quellon::ZULDesktopSDK::Facet {

namespace {

// The scope letters of codes 1 to 39; index 0 is unused.
constexpr const char* kScopeLetters[] = {
    nullptr, "S", "E", "F", "D", "I", "S", "E", "F", "N", "T",  // 1-10
    "O",     "X", "I", "V", "A", "L", "S", "E", "F", "N",       // 11-20
    "U",     "A", "O", "P", "C", "D", "U", "O", "A", "S",       // 21-30
    "C",     "E", "C", "C", "C", "U", "D", "I", "J",            // 31-39
};
constexpr int kScopeCodes = static_cast<int>(sizeof kScopeLetters / sizeof kScopeLetters[0]) - 1;

}  // namespace

Core::Core(JsonValue* value, bool copy) : Base(value, copy) {}

Core::Core(const Core& other) : Base() {
    if (other.data_ == nullptr) {
        return;  // no data, so no facets either
    }
    {
        RecursiveLock::Guard guard(Lock());
        ReleaseOwnedData();
        data_ = new JsonValue(*other.data_);
        ownsData_ = true;
    }
    if (other.facets_ != nullptr) {
        for (const auto& entry : *other.facets_) {
            if (facets_ == nullptr) {
                facets_ = std::make_unique<FacetMap>();
            }
            facets_->emplace(entry.first, std::unique_ptr<Base>(entry.second->Clone()));
        }
    }
}

Core::Core(Core&& other) noexcept : Base(std::move(other)), facets_(std::move(other.facets_)) {}

Core& Core::operator=(Core&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    Base::operator=(std::move(other));
    std::swap(facets_, other.facets_);
    // The facets other received borrowed the data just released; they must not
    // keep pointing at it.
    if (other.facets_ != nullptr) {
        for (auto& entry : *other.facets_) {
            entry.second->SetData(other.data_, false);
        }
    }
    return *this;
}

Core::~Core() {
    DestroyFacets();
    RecursiveLock::Guard guard(Lock());
    ReleaseOwnedData();
}

void Core::DestroyFacets() noexcept {
    if (facets_ == nullptr) {
        return;
    }
    for (auto& entry : *facets_) {
        entry.second.reset();
    }
    facets_.reset();
}

const char* Core::Name() const { return Keys::kCoreName; }

Base* Core::Clone() const { return new Core(*this); }

void Core::SetScope(int code) {
    const char* letter = code >= 1 && code <= kScopeCodes ? kScopeLetters[code] : nullptr;
    SetValue(SdkString::FromCString(Keys::kScope), JsonValue::FromText(letter));
}

}  // namespace Quellon::ZULDesktopSDK::Facet
