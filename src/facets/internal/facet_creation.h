// The facets a core can attach, by name: the creation table.
#pragma once

#include <memory>

#include "facets/facet_base.h"

namespace Quellon::ZULDesktopSDK::Facet {

// A new facet, without data, of the named facet's class when name is one of
// the ten named facets (exact bytes, letter case included); the caller owns it.
// Null for a null name or any other name ("core" included: a core is never
// attached to a core).
[[nodiscard]] std::unique_ptr<Base> CreateFacet(const char* name);

// The place of name among the ten named facets' names in byte order (0 to
// Keys::kNamedFacetCount - 1), matched as CreateFacet matches; -1 for a null
// name or any other name. A core keeps its attached facets in these slots.
[[nodiscard]] int FacetSlot(const char* name);
// As CreateFacet for the name in slot; null for a slot outside the range.
[[nodiscard]] std::unique_ptr<Base> CreateFacetInSlot(int slot);

}  // namespace Quellon::ZULDesktopSDK::Facet
