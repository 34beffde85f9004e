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
    const auto event = results.find("BM_WorkdataEvent");
    const auto baseline = results.find("BM_WriterBaseline");
    if (event == results.end() || baseline == results.end()) {
        return 1;
    }
    const auto counter = [](const Bench::Result& result, const char* name) {
        const auto found = result.counters.find(name);
        return found != result.counters.end() ? found->second : 0.0;
    };
    Bench::PrintFigure("workdata event size", static_cast<double>(BuildEventText(Event()).size()), "bytes");
    Bench::PrintFigure("workdata event", event->second.nanoseconds, "ns");
    Bench::PrintFigure("workdata event heap allocations", counter(event->second, "allocations"), "per event");
    Bench::PrintFigure("workdata event lock creates", counter(event->second, "lock_creates"), "per event");
    Bench::PrintFigure("workdata event lock acquires", counter(event->second, "lock_acquires"), "per event");
    Bench::PrintFigure("workdata event lock releases", counter(event->second, "lock_releases"), "per event");
#ifdef _WIN32
    Bench::PrintFigure("workdata event kernel object calls", counter(event->second, "kernel_object_calls"), "per event");
#endif
    Bench::PrintFigure("workdata writer baseline", baseline->second.nanoseconds, "ns");
    Bench::PrintFigure("workdata writer baseline heap allocations", counter(baseline->second, "allocations"),
                       "per event");
    Bench::PrintFigure("workdata event to baseline, fastest runs", event->second.nanoseconds / baseline->second.nanoseconds,
                       "");
    Bench::PrintRatio("workdata event", Bench::InterleavedRatio(
                                            [] { benchmark::DoNotOptimize(BuildEventText(Event()).size()); },
                                            [] { benchmark::DoNotOptimize(WriteEventDirectly(Event()).size()); }));
    return 0;
}
