/*
 * Turns a facet name into a new facet object through one constant table of names and factory
 * functions. CreateFacet finds the name's slot with FacetSlot and passes it to CreateFacetInSlot,
 * which calls that row's function. The slot is the row's index, so the table's order matters, and
 * it is checked when compiling along with its size.
 */
#include "facets/internal/facet_creation.h"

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

// In byte order of the names, which is the order of a core's slots and of the
// payload's "facets" list.
constexpr Creation kCreationTable[] = {
    {Keys::kBrowserName, Make<Browser>},     {Keys::kComponentName, Make<Component>},
    {Keys::kContentName, Make<Content>},     {Keys::kDeviceName, Make<Device>},
    {Keys::kEntitlementName, Make<Entitlement>}, {Keys::kGeoName, Make<Geo>},
    {Keys::kHttpName, Make<Http>},           {Keys::kOperationName, Make<Operation>},
    {Keys::kProductName, Make<Product>},     {Keys::kUserName, Make<User>},
};
constexpr int kSlots = static_cast<int>(sizeof kCreationTable / sizeof kCreationTable[0]);
static_assert(kSlots == static_cast<int>(Keys::kNamedFacetCount), "one slot per named facet");

constexpr bool NamesAreInByteOrder() {
    for (int i = 1; i < kSlots; ++i) {
        const char* a = kCreationTable[i - 1].name;
        const char* b = kCreationTable[i].name;
        while (*a != '\0' && *a == *b) {
            ++a;
            ++b;
        }
        // "component" and "content" part at "m" and "n", which is in order. Equal names both stop
        // at the terminator and fail, so duplicates are refused too. The casts keep the order by
        // byte where char is signed.
        if (static_cast<unsigned char>(*a) >= static_cast<unsigned char>(*b)) {
            return false;
        }
    }
    return true;
}
static_assert(NamesAreInByteOrder(), "the slots must follow the names' byte order");

}  // namespace

int FacetSlot(const char* name) {
    if (name == nullptr) {
        return -1;
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        if (std::strcmp(kCreationTable[slot].name, name) == 0) {
            return slot;
        }
    }
    return -1;
}

std::unique_ptr<Base> CreateFacetInSlot(int slot) {
    // Also takes the -1 that FacetSlot gives for an unknown or null name.
    if (slot < 0 || slot >= kSlots) {
        return nullptr;
    }
    return kCreationTable[slot].make();
}

std::unique_ptr<Base> CreateFacet(const char* name) { return CreateFacetInSlot(FacetSlot(name)); }

}  // namespace Quellon::ZULDesktopSDK::Facet
