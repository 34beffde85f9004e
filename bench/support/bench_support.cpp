#include "bench_support.h"

#include <cstdio>

namespace Quellon::ZULDesktopSDK::Bench {

void PrintFigure(const std::string& name, double value, const std::string& unit) {
    // Plain decimals, so that a reader never meets an exponent.
    std::printf(value >= 100 || value <= -100 ? "%s: %.0f %s\n" : "%s: %.3f %s\n", name.c_str(), value, unit.c_str());
    std::fflush(stdout);
}

void PrintRatio(const std::string& name, double value) {
    std::printf("%s ratio: %.3f\n", name.c_str(), value);
    std::fflush(stdout);
}

}  // namespace Quellon::ZULDesktopSDK::Bench
