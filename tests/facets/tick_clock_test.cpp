#include "facets/internal/tick_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Quellon::ZULDesktopSDK::Facet::TickCount64;

TEST(TickClock, AdvancesInMillisecondsAndNeverGoesBack) {
    const std::uint64_t start = TickCount64();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const std::uint64_t later = TickCount64();
    ASSERT_GE(later, start);
    EXPECT_GE(later - start, 40u) << "GetTickCount64 ticks in about 16 ms steps";
    EXPECT_LT(later - start, 10000u);
}

}  // namespace
