// Natively the benchmarks run under Google Benchmark; its table is printed as
// usual and the results are kept for the program's own figure lines.
#include <vector>

#include "bench_support.h"

namespace Quellon::ZULDesktopSDK::Bench {

namespace {

class KeepingReporter : public benchmark::ConsoleReporter {
public:
    // No colour: the figure lines after the table are read by tools.
    explicit KeepingReporter(std::map<std::string, Result>& results) : ConsoleReporter(OO_Tabular), results_(results) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) {
                continue;
            }
            // Of repeated runs the fastest counts: the others met other load.
            const double nanoseconds = run.GetAdjustedRealTime() * NanosecondsPer(run.time_unit);
            const auto kept = results_.find(run.run_name.function_name);
            if (kept != results_.end() && kept->second.nanoseconds <= nanoseconds) {
                continue;
            }
            Result& result = results_[run.run_name.function_name];
            result.nanoseconds = nanoseconds;
            for (const auto& counter : run.counters) {
                result.counters[counter.first] = counter.second.value;
            }
        }
    }

private:
    static double NanosecondsPer(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond:
                return 1;
            case benchmark::kMicrosecond:
                return 1e3;
            case benchmark::kMillisecond:
                return 1e6;
            default:
                return 1e9;
        }
    }

    std::map<std::string, Result>& results_;
};

}  // namespace

std::map<std::string, Result> RunAll(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::map<std::string, Result> results;
    KeepingReporter reporter(results);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return results;
}

}  // namespace Quellon::ZULDesktopSDK::Bench
