// The Windows build's runner: each body runs with a growing iteration count
// until one run takes long enough to time, and that run is reported.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_support.h"

namespace benchmark {

namespace {
std::vector<std::unique_ptr<Benchmark>>& Registry() {
    static std::vector<std::unique_ptr<Benchmark>> registry;
    return registry;
}
}  // namespace

Benchmark* RegisterBenchmark(const char* name, Function function) {
    Registry().push_back(std::make_unique<Benchmark>(name, function));
    return Registry().back().get();
}

}  // namespace benchmark

namespace Quellon::ZULDesktopSDK::Bench {

std::map<std::string, Result> RunAll(int, char**) {
    constexpr double kMinimumSeconds = 0.5;
    std::map<std::string, Result> results;
    std::printf("%-40s %15s %12s\n", "Benchmark", "Time (ns)", "Iterations");
    for (const auto& bench : benchmark::Registry()) {
        std::int64_t iterations = 1;
        for (;;) {
            benchmark::State state(iterations);
            const auto start = std::chrono::steady_clock::now();
            bench->function(state);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!state.error.empty()) {
                std::printf("%-40s ERROR: %s\n", bench->name.c_str(), state.error.c_str());
                break;
            }
            if (seconds >= kMinimumSeconds || iterations >= (std::int64_t{1} << 40)) {
                Result& result = results[bench->name];
                result.nanoseconds = seconds * 1e9 / static_cast<double>(iterations);
                for (const auto& counter : state.counters) {
                    result.counters[counter.first] = counter.second.flags == benchmark::Counter::kAvgIterations
                                                         ? counter.second.value / static_cast<double>(iterations)
                                                         : counter.second.value;
                }
                std::printf("%-40s %15.1f %12lld\n", bench->name.c_str(), result.nanoseconds,
                            static_cast<long long>(iterations));
                break;
            }
            // Aim past the minimum, growing at least twice and at most tenfold.
            double factor = seconds > 0 ? kMinimumSeconds * 1.4 / seconds : 10;
            factor = factor < 2 ? 2 : (factor > 10 ? 10 : factor);
            iterations = static_cast<std::int64_t>(static_cast<double>(iterations) * factor);
        }
    }
    std::fflush(stdout);
    return results;
}

}  // namespace Quellon::ZULDesktopSDK::Bench
