#include "base/windows_first.h"

#include "facets/internal/tick_clock.h"

namespace Quellon::ZULDesktopSDK::Facet {

std::uint64_t TickCount64() { return GetTickCount64(); }

}  // namespace Quellon::ZULDesktopSDK::Facet
