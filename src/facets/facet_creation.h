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

}  // namespace Quellon::ZULDesktopSDK::Facet
