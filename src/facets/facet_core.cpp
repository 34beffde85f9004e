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
    const JsonValue* source = HandleOf(other);
    if (source == nullptr) {
        return;  // no data, so no facets either
    }
    SetOwnedCopy(*source);
    for (std::size_t slot = 0; slot < facets_.size(); ++slot) {
        if (other.facets_[slot] != nullptr) {
            facets_[slot].reset(other.facets_[slot]->Clone());
        }
    }
}

Core::Core(Core&& other) noexcept : Base(), facets_(std::move(other.facets_)) {
    // The facets first, so that taking the data re-points those that borrow.
    Base::operator=(std::move(other));
}

Core& Core::operator=(Core&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    // The maps first, so that moving the data re-points each core's borrowing
    // facets to the handle of the core that now holds them.
    std::swap(facets_, other.facets_);
    Base::operator=(std::move(other));
    return *this;
}

Core::~Core() { DestroyFacets(); }

void Core::DataHandleChanged(JsonValue* handle) noexcept {
    for (auto& facet : facets_) {
        if (facet != nullptr) {
            LendTo(*facet, handle);
        }
    }
}

void Core::DestroyFacets() noexcept {
    for (auto& facet : facets_) {
        facet.reset();
    }
}

const char* Core::Name() const { return Keys::kCoreName; }

Base* Core::Clone() const { return new Core(*this); }

const char* Core::ScopeLetter(int code) noexcept {
    return code >= 1 && code <= kScopeCodes ? kScopeLetters[code] : nullptr;
}

void Core::SetScope(int code) { SetValue(Keys::kScope, JsonValue::FromText(ScopeLetter(code))); }

}  // namespace Quellon::ZULDesktopSDK::Facet
