// The subset of Google Benchmark's interface that our benchmarks use, for the
// Windows build, where Google Benchmark is not available. The bodies are the
// same in both builds; run_shim.cpp drives them with a plain timing loop.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

// A figure a benchmark reports; kAvgIterations divides it by the iterations.
class Counter {
public:
    enum Flags { kDefaults = 0, kAvgIterations = 1 };
    Counter(double value = 0, Flags flags = kDefaults) : value(value), flags(flags) {}
    double value;
    Flags flags;
};

// The loop state handed to a benchmark body: `for (auto _ : state)` runs the
// body's measured part iterations() times.
class State {
public:
    struct Value {
        ~Value() {}  // not trivial, so an unused loop variable draws no warning
    };
    class Iterator {
    public:
        explicit Iterator(std::int64_t left) : left_(left) {}
        bool operator!=(const Iterator& other) const { return left_ != other.left_; }
        void operator++() { --left_; }
        Value operator*() const { return Value(); }

    private:
        std::int64_t left_;
    };

    explicit State(std::int64_t iterations) : iterations_(iterations) {}
    Iterator begin() const { return Iterator(iterations_); }
    Iterator end() const { return Iterator(0); }
    std::int64_t iterations() const { return iterations_; }
    void SkipWithError(const char* message) { error = message; }

    std::map<std::string, Counter> counters;
    std::string error;

private:
    std::int64_t iterations_;
};

using Function = void (*)(State&);

// A registered benchmark; Unit only records the unit of the table.
class Benchmark {
public:
    Benchmark(const char* name, Function function) : name(name), function(function) {}
    Benchmark* Unit(TimeUnit unit) {
        timeUnit = unit;
        return this;
    }
    // Runs the body this many times with the same iteration count.
    Benchmark* Repetitions(int count) {
        repetitions = count;
        return this;
    }
    std::string name;
    Function function;
    TimeUnit timeUnit = kNanosecond;
    int repetitions = 1;
};

// Registers a body under a name; the registry lives for the whole program.
Benchmark* RegisterBenchmark(const char* name, Function function);

// Keeps the compiler from dropping the computation of value.
template <class T>
inline void DoNotOptimize(T&& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}
inline void ClobberMemory() { asm volatile("" : : : "memory"); }

}  // namespace benchmark

#define ZUL_BENCHMARK_CONCAT2(a, b) a##b
#define ZUL_BENCHMARK_CONCAT(a, b) ZUL_BENCHMARK_CONCAT2(a, b)
#define BENCHMARK(function)                                                          \
    static ::benchmark::Benchmark* ZUL_BENCHMARK_CONCAT(zul_benchmark_, __LINE__) = \
        ::benchmark::RegisterBenchmark(#function, function)
