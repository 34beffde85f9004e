// What every benchmark program shares: running the registered benchmarks, the
// figures they print, and a count of heap allocations.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

namespace Quellon::ZULDesktopSDK::Bench {

// One benchmark's outcome: wall time per iteration and its counters, each
// already divided by the iterations where it was registered as kAvgIterations.
// Of a benchmark's repetitions, the fastest run.
struct Result {
    double nanoseconds = 0;
    std::map<std::string, double> counters;
};

// How often a benchmark whose figures are goals repeats its run (registered
// with ->Repetitions(kRepetitions)); the machines are shared, and the fastest
// repetition is the one least disturbed.
constexpr int kRepetitions = 5;

// Runs every registered benchmark (Google Benchmark natively, our own loop on
// Windows) and returns the results by benchmark name.
std::map<std::string, Result> RunAll(int argc, char** argv);

// The ratio of the time per call of a to that of b, measured in rounds that
// run a and then b for about roundSeconds each, so that both meet the same
// load; the median of the rounds' ratios. For ratios that are goals: on a
// shared machine the load changes from one second to the next.
double InterleavedRatio(void (*a)(), void (*b)(), int rounds = 21, double roundSeconds = 0.04);

// Prints "name: value unit" on a line of its own.
void PrintFigure(const std::string& name, double value, const std::string& unit);
// Prints "name ratio: value".
void PrintRatio(const std::string& name, double value);

// Heap allocations (operator new, malloc, calloc and realloc) made by this
// program so far. Counted only in programs linked with zul_bench_counters.
std::uint64_t HeapAllocations();

#ifdef _WIN32
// Calls on Win32 kernel objects (mutexes, events and semaphores: creating,
// waiting, signalling; closing and duplicating handles) made by this program
// so far. Counted only in programs linked with zul_bench_counters.
std::uint64_t KernelObjectCalls();
// True when the count sees calls: an event created, waited on and closed here
// adds exactly three.
[[nodiscard]] bool KernelObjectCallsAreCounted();
#endif

// Counts the heap allocations of one scope.
class HeapAllocationCounter {
public:
    HeapAllocationCounter() : start_(HeapAllocations()) {}
    std::uint64_t Count() const { return HeapAllocations() - start_; }

private:
    std::uint64_t start_;
};

}  // namespace Quellon::ZULDesktopSDK::Bench
