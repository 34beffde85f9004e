// Natively the benchmarks run under Google Benchmark; its table goes to stderr
// and the results are kept for the program's own figure lines on stdout.
#include <cstdio>
#include <iostream>
#include <vector>

#include "bench_support.h"

namespace Quellon::ZULDesktopSDK::Bench {

namespace {

class KeepingReporter : public benchmark::ConsoleReporter {
public:
    // No colour: the tables are kept in a log.
    explicit KeepingReporter(std::map<std::string, Result>& results) : ConsoleReporter(OO_Tabular), results_(results) {
        SetOutputStream(&std::cerr);
        SetErrorStream(&std::cerr);
    }

    // The machine in one line. The library's own context would add a warning
    // that it was built for debugging: Debian builds libbenchmark without
    // NDEBUG, which concerns the library's own code, not the bodies measured
    // here, which this build optimises; so it is left out.
    bool ReportContext(const Context& context) override {
        name_field_width_ = context.name_field_width;
        printed_header_ = false;
        prev_counters_.clear();
        const benchmark::CPUInfo& cpu = context.cpu_info;
        GetErrorStream() << Context::executable_name << ": " << cpu.num_cpus << " cores at "
                         << static_cast<long>(cpu.cycles_per_second / 1e6) << " MHz, load average";
        for (const double load : cpu.load_avg) {
            GetErrorStream() << ' ' << load;
        }
        GetErrorStream() << '\n';
        return true;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) {
                continue;
            }
            // Of repeated runs the fastest is kept: the others met other load.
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
    std::cerr.flush();
    return results;
}

}  // namespace Quellon::ZULDesktopSDK::Bench
