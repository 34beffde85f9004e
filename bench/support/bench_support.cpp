#include "bench_support.h"

#include <cstdio>

namespace Quellon::ZULDesktopSDK::Bench {

void PrintFigure(const std::string& name, double value, const std::string& unit) {
    std::printf("%s: %.6g %s\n", name.c_str(), value, unit.c_str());
    std::fflush(stdout);
}

void PrintRatio(const std::string& name, double value) {
    std::printf("%s ratio: %.3f\n", name.c_str(), value);
    std::fflush(stdout);
}

}  // namespace Quellon::ZULDesktopSDK::Bench
