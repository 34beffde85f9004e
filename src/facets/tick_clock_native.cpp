#include <chrono>

#include "facets/internal/tick_clock.h"

namespace Quellon::ZULDesktopSDK::Facet {

std::uint64_t TickCount64() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

}  // namespace Quellon::ZULDesktopSDK::Facet
