#include "bench_support.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The value as shown, read back: what a verdict is judged on.
double Shown(double value) { return std::strtod(FormatValue(value).c_str(), nullptr); }

}  // namespace

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

Interleaved MeasureInterleaved(const std::vector<void (*)()>& sides, int rounds, double roundSeconds) {
    std::vector<std::int64_t> calls;
    for (void (*side)() : sides) {
        calls.push_back(CallsFor(side, roundSeconds));
    }
    std::vector<std::vector<double>> times(sides.size());
    std::vector<std::vector<double>> ratios(sides.size());
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> perCall(sides.size());
        for (std::size_t side = 0; side < sides.size(); ++side) {
            perCall[side] = Time(sides[side], calls[side]) / static_cast<double>(calls[side]);
            times[side].push_back(perCall[side]);
        }
        for (std::size_t side = 0; side < sides.size(); ++side) {
            ratios[side].push_back(perCall[0] / perCall[side]);
        }
    }
    Interleaved result;
    for (std::size_t side = 0; side < sides.size(); ++side) {
        result.nanoseconds.push_back(Median(times[side]) * 1e9);
        result.ratioOfFirstTo.push_back(Median(ratios[side]));
    }
    return result;
}

std::string Goal::Verdict(double value) const {
    char shownLimit[32];
    std::snprintf(shownLimit, sizeof shownLimit, "%g", limit);
    return std::string("(goal ") + (kind == kAtMost ? "\u2264 " : "\u2265 ") + shownLimit + ": " +
           (MetBy(Shown(value)) ? "met" : "not met") + ")";
}

std::string FormatValue(double value) {
    // Plain decimals, so that a reader never meets an exponent; whole numbers
    // lose their decimals.
    char text[64];
    if (value >= 100 || value <= -100) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else if (value == static_cast<double>(static_cast<long long>(value))) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    } else {
        std::snprintf(text, sizeof text, "%.3f", value);
    }
    return text;
}

void PrintFigure(const std::string& name, double value, const std::string& unit) {
    std::printf("%s: %s %s\n", name.c_str(), FormatValue(value).c_str(), unit.c_str());
    std::fflush(stdout);
}

void PrintFigure(const std::string& name, double value, const std::string& unit, const Goal& goal) {
    std::printf("%s: %s %s %s\n", name.c_str(), FormatValue(value).c_str(), unit.c_str(), goal.Verdict(value).c_str());
    std::fflush(stdout);
}

void PrintRatio(const std::string& name, double value) { PrintFigure(name + " ratio", value, "times"); }

void PrintRatio(const std::string& name, double value, const Goal& goal) {
    PrintFigure(name + " ratio", value, "times", goal);
}

void Note(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace Quellon::ZULDesktopSDK::Bench
