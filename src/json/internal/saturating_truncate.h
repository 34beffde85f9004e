// The number as AsInt and AsInt64 read it, for the JSON model's own files
// only (not installed).
#pragma once

#include <cmath>
#include <limits>

namespace Quellon::ZULDesktopSDK::JsonDetail {

// Saturating truncation toward zero; NaN gives 0.
template <typename Int>
Int SaturatingTruncate(double number) noexcept {
    if (std::isnan(number)) {
        return 0;
    }
    // The limits as doubles: min is exact (a power of two), max rounds up to one
    // beyond the range, so the comparisons below keep the cast in range.
    constexpr double kMin = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double kBeyondMax = -kMin;
    if (number <= kMin) {
        return std::numeric_limits<Int>::min();
    }
    if (number >= kBeyondMax) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(number);
}

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
