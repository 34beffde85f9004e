// Attaching facets to a core and building the tracked event's payload.
#include "facets/facet_core.h"
#include "facets/internal/facet_creation.h"
#include "facets/facet_keys.h"

#include <utility>

namespace Quellon::ZULDesktopSDK::Facet {

Base* Core::Facet(const char* name, FacetMode mode) {
    RecursiveLock::Guard guard(Lock());
    // Only the named facets can ever be attached, so a name without a slot is
    // found nowhere and creates nothing.
    const int slot = FacetSlot(name);
    if (slot < 0) {
        return nullptr;
    }
    std::unique_ptr<Base>& attached = facets_[static_cast<std::size_t>(slot)];
    if (attached != nullptr) {
        if (mode == FacetMode::Remove) {
            attached->Clear();
            attached.reset();
            return nullptr;
        }
        return attached.get();
    }
    if (mode != FacetMode::Create) {
        return nullptr;
    }
    std::unique_ptr<Base> created = CreateFacetInSlot(slot);
    if (created == nullptr) {
        return nullptr;
    }
    // Lent before the facet enters its slot, where other threads can find it.
    LendToNewFacet(*created, MutableDataLocked());
    attached = std::move(created);
    return attached.get();
}

JsonValue Core::ToJson(const JsonValue& extra) const {
    const JsonValue* own = HandleOf(*this);
    return CompletePayload(own != nullptr ? JsonValue(*own) : JsonValue(), own, extra, true);
}

JsonValue Core::TakeJson(const JsonValue& extra) && {
    // A core about to go is, as one being destroyed, no other thread's: its
    // handles are read without the locks.
    const JsonValue* own = nullptr;
    JsonValue taken = TakeOwnedOrCopyDataUnlocked(own);
    return CompletePayload(std::move(taken), own, extra, false);
}

JsonValue Core::CompletePayload(JsonValue result, const JsonValue* own, const JsonValue& extra,
                                bool locked) const {
    JsonValue names;
    for (const auto& attached : facets_) {
        if (attached == nullptr) {
            continue;
        }
        const Base& facet = *attached;
        // A facet that shares the core's object has its keys in result already.
        if ((locked ? HandleOf(facet) : HandleOfUnlocked(facet)) != own) {
            MergeMembers(result, facet.ToJson(JsonValue()), false);
        }
        const char* name = facet.Name();
        Element(names, -1) = JsonValue::FromText(name != nullptr ? name : "");
    }
    if (IsTrue(extra)) {
        MergeMembers(result, extra, false);
    }
    MoveAssign(Member(result, Keys::kFacets), names);
    return result;
}

}  // namespace Quellon::ZULDesktopSDK::Facet
