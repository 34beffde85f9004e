#include "facets/facet_creation.h"

#include <cstring>

#include "facets/component_facet.h"
#include "facets/content_facet.h"
#include "facets/facet_keys.h"
#include "facets/named_facets.h"

namespace Quellon::ZULDesktopSDK::Facet {

namespace {

template <typename FacetClass>
std::unique_ptr<Base> Make() {
    return std::make_unique<FacetClass>();
}

struct Creation {
    const char* name;
    std::unique_ptr<Base> (*make)();
};

constexpr Creation kCreationTable[] = {
    {Keys::kComponentName, Make<Component>}, {Keys::kContentName, Make<Content>},
    {Keys::kOperationName, Make<Operation>}, {Keys::kUserName, Make<User>},
    {Keys::kEntitlementName, Make<Entitlement>}, {Keys::kProductName, Make<Product>},
    {Keys::kDeviceName, Make<Device>},       {Keys::kGeoName, Make<Geo>},
    {Keys::kHttpName, Make<Http>},           {Keys::kBrowserName, Make<Browser>},
};

}  // namespace

std::unique_ptr<Base> CreateFacet(const char* name) {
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

}  // namespace Quellon::ZULDesktopSDK::Facet
