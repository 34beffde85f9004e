#include "bench_support.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Quellon::ZULDesktopSDK::Bench {

namespace {

// Seconds that calls of f take.
double Time(void (*f)(), std::int64_t calls) {
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < calls; ++i) {
        f();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// How many calls of f take about seconds.
std::int64_t CallsFor(void (*f)(), double seconds) {
    std::int64_t calls = 1;
    for (;;) {
        const double took = Time(f, calls);
        if (took >= seconds / 4 || calls >= (std::int64_t{1} << 40)) {
            return std::max<std::int64_t>(1, static_cast<std::int64_t>(static_cast<double>(calls) * seconds / std::max(took, 1e-9)));
        }
        calls *= 4;
    }
}

}  // namespace

double InterleavedRatio(void (*a)(), void (*b)(), int rounds, double roundSeconds) {
    const std::int64_t callsA = CallsFor(a, roundSeconds);
    const std::int64_t callsB = CallsFor(b, roundSeconds);
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        const double perA = Time(a, callsA) / static_cast<double>(callsA);
        const double perB = Time(b, callsB) / static_cast<double>(callsB);
        ratios.push_back(perA / perB);
    }
    std::nth_element(ratios.begin(), ratios.begin() + rounds / 2, ratios.end());
    return ratios[static_cast<std::size_t>(rounds / 2)];
}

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
