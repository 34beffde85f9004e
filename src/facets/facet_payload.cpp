// Attaching facets to a core and building the tracked event's payload.
#include <cstring>

#include "facets/component_facet.h"
#include "facets/content_facet.h"
#include "facets/facet_core.h"
#include "facets/facet_keys.h"
#include "facets/named_facets.h"

namespace Quellon::ZULDesktopSDK::Facet {

namespace {

template <typename FacetClass>
Base* Make() {
    return new FacetClass();
}

struct Creation {
    const char* name;
    Base* (*make)();
};

// The facets a core can attach, by exact name; a core is not among them.
constexpr Creation kCreationTable[] = {
    {Keys::kComponentName, Make<Component>}, {Keys::kContentName, Make<Content>},
    {Keys::kOperationName, Make<Operation>}, {Keys::kUserName, Make<User>},
    {Keys::kEntitlementName, Make<Entitlement>}, {Keys::kProductName, Make<Product>},
    {Keys::kDeviceName, Make<Device>},       {Keys::kGeoName, Make<Geo>},
    {Keys::kHttpName, Make<Http>},           {Keys::kBrowserName, Make<Browser>},
};

Base* CreateByName(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (const Creation& entry : kCreationTable) {
        if (std::strcmp(entry.name, name) == 0) {
            return entry.make();
        }
    }
    return nullptr;
}

}  // namespace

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
    std::unique_ptr<Base> created(CreateByName(name));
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
