// The Windows build's runner: each body runs with a growing iteration count
// until one run takes long enough to time; that run and any further
// repetitions with the same count go into the table on stderr, and the
// fastest is reported.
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

namespace {

constexpr double kMinimumSeconds = 0.5;

// One run of iterations; false (with the error printed) when the body failed.
[[nodiscard]] bool RunOnce(const benchmark::Benchmark& bench, std::int64_t iterations, double& seconds, Result& result) {
    benchmark::State state(iterations);
    const auto start = std::chrono::steady_clock::now();
    bench.function(state);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!state.error.empty()) {
        std::fprintf(stderr, "%-40s ERROR: %s\n", bench.name.c_str(), state.error.c_str());
        return false;
    }
    result.nanoseconds = seconds * 1e9 / static_cast<double>(iterations);
    result.counters.clear();
    for (const auto& counter : state.counters) {
        result.counters[counter.first] = counter.second.flags == benchmark::Counter::kAvgIterations
                                             ? counter.second.value / static_cast<double>(iterations)
                                             : counter.second.value;
    }
    return true;
}

}  // namespace

std::map<std::string, Result> RunAll(int, char**) {
    std::map<std::string, Result> results;
    std::fprintf(stderr, "%-40s %15s %12s\n", "Benchmark", "Time (ns)", "Iterations");
    for (const auto& bench : benchmark::Registry()) {
        // The iteration count grows until one run takes long enough to time.
        std::int64_t iterations = 1;
        double seconds = 0;
        Result run;
        bool failed = false;
        for (;;) {
            if (!RunOnce(*bench, iterations, seconds, run)) {
                failed = true;
                break;
            }
            if (seconds >= kMinimumSeconds || iterations >= (std::int64_t{1} << 40)) {
                break;
            }
            // Aim past the minimum, growing at least twice and at most tenfold.
            double factor = seconds > 0 ? kMinimumSeconds * 1.4 / seconds : 10;
            factor = factor < 2 ? 2 : (factor > 10 ? 10 : factor);
            iterations = static_cast<std::int64_t>(static_cast<double>(iterations) * factor);
        }
        if (failed) {
            continue;
        }
        // That run is the first repetition; of all of them the fastest counts,
        // since the others met other load.
        Result best = run;
        std::fprintf(stderr, "%-40s %15.1f %12lld\n", bench->name.c_str(), run.nanoseconds, static_cast<long long>(iterations));
        for (int repetition = 1; repetition < bench->repetitions && !failed; ++repetition) {
            failed = !RunOnce(*bench, iterations, seconds, run);
            if (!failed) {
                std::fprintf(stderr, "%-40s %15.1f %12lld\n", bench->name.c_str(), run.nanoseconds, static_cast<long long>(iterations));
                if (run.nanoseconds < best.nanoseconds) {
                    best = run;
                }
            }
        }
        if (!failed) {
            results[bench->name] = best;
        }
    }
    std::fflush(stderr);
    return results;
}

}  // namespace Quellon::ZULDesktopSDK::Bench
