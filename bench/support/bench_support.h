// What every benchmark program shares: running the registered benchmarks, the
// figures they print, interleaved rounds for ratios, and a count of heap
// allocations.
//
// Output: the figure lines, and nothing else, go to stdout; the benchmark
// tables and the programs' own notes go to stderr (./run bench keeps them in
// its log). A figure line is "name: value unit", and a figure that is a goal
// ends with its goal and verdict: "name: value unit (goal ≤ 1.5: met)".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace Quellon::ZULDesktopSDK::Bench {

// One benchmark's outcome: wall time per iteration and its counters, each
// already divided by the iterations where it was registered as kAvgIterations.
// Of a benchmark's repetitions, the fastest run.
struct Result {
    double nanoseconds = 0;
    std::map<std::string, double> counters;
};

// How often a benchmark repeats its run (registered with
// ->Repetitions(kRepetitions)); the tables show every repetition.
constexpr int kRepetitions = 5;

// Runs every registered benchmark (Google Benchmark natively, our own loop on
// Windows), with their tables on stderr, and returns the results by name.
std::map<std::string, Result> RunAll(int argc, char** argv);

// Sides measured in rounds: each round runs every side in turn, each for
// about roundSeconds, so that all of them meet the same load. For each side
// the median time per call over the rounds; for each side after the first, the
// median over the rounds of that round's ratio of the first side's time to it.
struct Interleaved {
    std::vector<double> nanoseconds;     // per side
    std::vector<double> ratioOfFirstTo;  // per side; element 0 is 1
};
Interleaved MeasureInterleaved(const std::vector<void (*)()>& sides, int rounds = 21, double roundSeconds = 0.04);

// The median of values (the upper one of an even count); 0 for none.
double Median(std::vector<double> values);

// What a figure is judged against: a value must be at most, or at least, the limit.
struct Goal {
    enum Kind { kAtMost, kAtLeast };
    Kind kind;
    double limit;

    static Goal AtMost(double limit) { return Goal{kAtMost, limit}; }
    static Goal AtLeast(double limit) { return Goal{kAtLeast, limit}; }
    [[nodiscard]] bool MetBy(double value) const { return kind == kAtMost ? value <= limit : value >= limit; }
    // "(goal ≤ 1.5: met)" for value.
    [[nodiscard]] std::string Verdict(double value) const;
};

// The value as the figure lines show it: no exponent; whole numbers from 100
// up, three decimals below.
std::string FormatValue(double value);

// Prints "name: value unit" on a line of its own.
void PrintFigure(const std::string& name, double value, const std::string& unit);
// Prints "name: value unit (goal ≤ limit: met)" (or "not met"), judged at the
// precision shown.
void PrintFigure(const std::string& name, double value, const std::string& unit, const Goal& goal);
// Prints "name ratio: value times", with the goal when there is one.
void PrintRatio(const std::string& name, double value);
void PrintRatio(const std::string& name, double value, const Goal& goal);
// Prints a note to stderr, where the tables go.
void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Heap allocations (operator new, malloc, calloc and realloc) made by this
// program so far. Counted only in programs linked with zul_bench_counters,
// exactly while one thread allocates (the measured code runs on one).
std::uint64_t HeapAllocations();

#ifdef _WIN32
// Calls on Win32 kernel objects (mutexes, events and semaphores: creating,
// waiting, signalling; closing and duplicating handles) made by this program
// so far. Counted only in programs linked with zul_bench_counters.
std::uint64_t KernelObjectCalls();
// True when the count sees calls: an event created, waited on and closed here
// adds exactly three.
[[nodiscard]] bool KernelObjectCallsAreCounted();

// This program's folder; "" when its path does not fit in MAX_PATH units.
[[nodiscard]] std::wstring ProgramFolder();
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
