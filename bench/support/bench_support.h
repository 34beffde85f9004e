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
struct Result {
    double nanoseconds = 0;
    std::map<std::string, double> counters;
};

// Runs every registered benchmark (Google Benchmark natively, our own loop on
// Windows) and returns the results by benchmark name.
std::map<std::string, Result> RunAll(int argc, char** argv);

// Prints "name: value unit" on a line of its own.
void PrintFigure(const std::string& name, double value, const std::string& unit);
// Prints "name ratio: value".
void PrintRatio(const std::string& name, double value);

// Heap allocations (operator new, malloc, calloc and realloc) made by this
// program so far. Counted only in programs linked with zul_bench_support.
std::uint64_t HeapAllocations();

// Counts the heap allocations of one scope.
class HeapAllocationCounter {
public:
    HeapAllocationCounter() : start_(HeapAllocations()) {}
    std::uint64_t Count() const { return HeapAllocations() - start_; }

private:
    std::uint64_t start_;
};

}  // namespace Quellon::ZULDesktopSDK::Bench
