// One workdata event as the plug-in builds it (workdata_event.h). Beside it, a
// baseline that writes the same bytes straight through RapidJSON's writer
// interface, with no tree at all. Lock traffic is counted by the counting
// build of RecursiveLock that this program links; on Windows the calls on
// kernel objects are counted too.
#include <cstdio>
#include <string>

#include "base/recursive_lock.h"
#include "support/bench_support.h"
#include "workdata_event.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
using Bench::BuildEventText;
using Bench::Event;
using Bench::EventData;
using Bench::WriteEventDirectly;

void BM_WorkdataEvent(benchmark::State& state) {
    const EventData& event = Event();
    Bench::HeapAllocationCounter heap;
    const std::uint64_t creates = RecursiveLockCounters::creates.load();
    const std::uint64_t acquires = RecursiveLockCounters::acquires.load();
    const std::uint64_t releases = RecursiveLockCounters::releases.load();
#ifdef _WIN32
    const std::uint64_t kernelCalls = Bench::KernelObjectCalls();
#endif
    for (auto _ : state) {
        std::string text = BuildEventText(event);
        benchmark::DoNotOptimize(text.data());
    }
    const auto perEvent = [](std::uint64_t count) {
        return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
    };
    state.counters["allocations"] = perEvent(heap.Count());
    state.counters["lock_creates"] = perEvent(RecursiveLockCounters::creates.load() - creates);
    state.counters["lock_acquires"] = perEvent(RecursiveLockCounters::acquires.load() - acquires);
    state.counters["lock_releases"] = perEvent(RecursiveLockCounters::releases.load() - releases);
#ifdef _WIN32
    state.counters["kernel_object_calls"] = perEvent(Bench::KernelObjectCalls() - kernelCalls);
#endif
}
BENCHMARK(BM_WorkdataEvent)->Repetitions(Bench::kRepetitions);

void BM_WriterBaseline(benchmark::State& state) {
    const EventData& event = Event();
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        std::string text = WriteEventDirectly(event);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(heap.Count()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WriterBaseline)->Repetitions(Bench::kRepetitions);

// The goals: natively at most twice the writer's time (under Wine, whose heap
// costs more per block, four times), and at most 40 heap blocks per event.
#ifdef _WIN32
constexpr double kRatioGoal = 4;
#else
constexpr double kRatioGoal = 2;
#endif
constexpr double kAllocationGoal = 40;

}  // namespace

int main(int argc, char** argv) {
    if (BuildEventText(Event()) != WriteEventDirectly(Event())) {
        std::fprintf(stderr, "the baseline does not write the bytes of the event\n");
        return 1;
    }
#ifdef _WIN32
    if (!Bench::KernelObjectCallsAreCounted()) {
        std::fprintf(stderr, "the count of kernel-object calls does not see them\n");
        return 1;
    }
#endif
    const auto results = Bench::RunAll(argc, argv);
    const auto built = results.find("BM_WorkdataEvent");
    const auto baseline = results.find("BM_WriterBaseline");
    if (built == results.end() || baseline == results.end()) {
        return 1;
    }
    const auto counter = [](const Bench::Result& result, const char* name) {
        const auto found = result.counters.find(name);
        return found != result.counters.end() ? found->second : 0.0;
    };
    const Bench::Interleaved event = Bench::MeasureInterleaved(
        {[] { benchmark::DoNotOptimize(BuildEventText(Event()).size()); },
         [] { benchmark::DoNotOptimize(WriteEventDirectly(Event()).size()); }});
    Bench::PrintFigure("workdata event size", static_cast<double>(BuildEventText(Event()).size()), "bytes");
    Bench::PrintFigure("workdata event", event.nanoseconds[0], "ns");
    Bench::PrintFigure("workdata event heap allocations", counter(built->second, "allocations"), "per event",
                       Bench::Goal::AtMost(kAllocationGoal));
    Bench::PrintFigure("workdata event lock creates", counter(built->second, "lock_creates"), "per event");
    Bench::PrintFigure("workdata event lock acquires", counter(built->second, "lock_acquires"), "per event");
    Bench::PrintFigure("workdata event lock releases", counter(built->second, "lock_releases"), "per event");
#ifdef _WIN32
    Bench::PrintFigure("workdata event kernel object calls", counter(built->second, "kernel_object_calls"), "per event",
                       Bench::Goal::AtMost(0));
#endif
    Bench::PrintFigure("workdata writer baseline", event.nanoseconds[1], "ns");
    Bench::PrintFigure("workdata writer baseline heap allocations", counter(baseline->second, "allocations"),
                       "per event");
    Bench::PrintRatio("workdata event", event.ratioOfFirstTo[1], Bench::Goal::AtMost(kRatioGoal));
    return 0;
}
