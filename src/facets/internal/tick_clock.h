// The millisecond clock of the content facet's editing timer.
#pragma once

#include <cstdint>

namespace Quellon::ZULDesktopSDK::Facet {

// Milliseconds since an arbitrary fixed start, never going backwards:
// GetTickCount64 on Windows, a monotonic clock natively. Thread safe.
std::uint64_t TickCount64();

}  // namespace Quellon::ZULDesktopSDK::Facet
