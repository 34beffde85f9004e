// Attaching facets to a core and building the tracked event's payload.
#include "facets/facet_core.h"
#include "facets/facet_creation.h"
#include "facets/facet_keys.h"

namespace Quellon::ZULDesktopSDK::Facet {

Base* Core::Facet(const char* name, FacetMode mode) {
    RecursiveLock::Guard guard(Lock());
    if (facets_ == nullptr) {
        facets_ = std::make_unique<FacetMap>();
    }
    const SdkString key = SdkString::FromCString(name);
    const auto found = facets_->find(key);
    if (found != facets_->end()) {
        if (mode == FacetMode::Remove) {
            found->second->Clear();
            facets_->erase(found);
            return nullptr;
        }
        return found->second.get();
    }
    if (mode != FacetMode::Create) {
        return nullptr;
    }
    std::unique_ptr<Base> created = CreateFacet(name);
    if (created == nullptr) {
        return nullptr;
    }
    Base* facet = created.get();
    facets_->emplace(key, std::move(created));
    facet->SetData(MutableData(), false);
    return facet;
}

JsonValue Core::ToJson(const JsonValue& extra) const {
    JsonValue result(Data());
    JsonValue names;
    const JsonValue* own = DataHandle();
    if (facets_ != nullptr) {
        for (const auto& entry : *facets_) {
            const Base& facet = *entry.second;
            // A facet that shares the core's object has its keys in result already.
            if (facet.DataHandle() != own) {
                MergeMembers(result, facet.ToJson(JsonValue()), false);
            }
            const char* name = facet.Name();
            Element(names, -1) = JsonValue::FromText(name != nullptr ? name : "");
        }
    }
    if (IsTrue(extra)) {
        MergeMembers(result, extra, false);
    }
    MoveAssign(Member(result, Keys::kFacets), names);
    return result;
}

}  // namespace Quellon::ZULDesktopSDK::Facet
