// The whole road of one workdata event, as the framework drives it: the
// framework's event (the stand-in framework's, in the Microsoft C++ ABI)
// reaches OnWorkdataEvent of the plug-in's listener through its vtable, the
// listener hands it across the narrow interface to the work behind it, which
// builds the facets and sends "TrackEvent" through the registry's core sender
// into the stand-in core library and reads the answer's return code.
//
// Against three baselines that send the same bytes into the same library
// function:
// - the fair one (road_baseline.h) is a listener of its own that the same
//   framework delivers the same event to; it reads the event with the same
//   framework calls, converts the texts to UTF-8 and orders the attributes, as
//   any listener must, writes the request with RapidJSON's writer and parses
//   the answer with RapidJSON;
// - the minimal one (road_minimal.h) is a listener written for speed: the same
//   framework calls, every byte of the request written straight into one
//   buffer, the return code read from the answer's text;
// - the direct one is given the event's texts ready, reads no event, and
//   writes and parses as the fair one does.
// The whole road's goals are judged against the fair and the minimal ones.
// Then the road's parts one by one, to show where its time goes.
//
// The program runs in an installation folder of its own (road_setup.h). The
// first event runs the configuration start-up: with nothing shipped to mirror
// and no mirror in the SDK data folder it only probes the data folder for
// write access (one probe file, made and deleted); the program refuses to run
// when the start-up would change a mirror. Heap allocations and kernel-object
// calls are those of this program's own code, the plug-in's and the
// baselines' included (the plug-in's framework side and the work behind it
// are linked in, as in the DLL); the framework's library and the stand-in
// library count their own, which the counts do not see.
#include "base/windows_first.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/recursive_lock.h"
#include "json/json_text.h"
#include "json/internal/rapidjson_config.h"
#include "libraries/library_registry.h"
#include "libraries/sdk_api_version.h"
#include "mor/framework_standin.h"
#include "road_setup.h"
#include "support/bench_support.h"

namespace {

using namespace Quellon::ZULDesktopSDK;

constexpr char kCommand[] = "TrackEvent";

// The goals: the whole road at most one and a half times the fair baseline
// and the minimal listener, at most 4 heap blocks of ours per event, and no
// kernel-object call.
constexpr double kRoadGoal = 1.5;
constexpr double kMinimalGoal = 1.5;
constexpr double kHeapBlockGoal = 4;

// The sides, made once.
struct Sides {
    Bench::FrameworkEvent event;
    Bench::PlugInListener listener;
    Bench::BaselineListener baseline;
    Bench::BaselineListener minimal{Bench::BaselineKind::kMinimal};
};

Sides& TheSides() {
    static Sides sides;
    return sides;
}

void RoadEvent() { TheSides().listener.Deliver(TheSides().event); }
void FairBaselineEvent() { TheSides().baseline.Deliver(TheSides().event); }
void DirectBaselineEvent() { benchmark::DoNotOptimize(Bench::SendDirectly()); }
void MinimalListenerEvent() { TheSides().minimal.Deliver(TheSides().event); }

benchmark::Counter PerEvent(std::uint64_t count) {
    return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
}

void BM_WorkdataRoad(benchmark::State& state) {
    Bench::HeapAllocationCounter heap;
    const std::uint64_t creates = RecursiveLockCounters::creates.load();
    const std::uint64_t acquires = RecursiveLockCounters::acquires.load();
    const std::uint64_t kernelCalls = Bench::KernelObjectCalls();
    for (auto _ : state) {
        RoadEvent();
    }
    state.counters["allocations"] = PerEvent(heap.Count());
    state.counters["lock_creates"] = PerEvent(RecursiveLockCounters::creates.load() - creates);
    state.counters["lock_acquires"] = PerEvent(RecursiveLockCounters::acquires.load() - acquires);
    state.counters["kernel_object_calls"] = PerEvent(Bench::KernelObjectCalls() - kernelCalls);
}
BENCHMARK(BM_WorkdataRoad)->Repetitions(Bench::kRepetitions);

void BM_FairBaseline(benchmark::State& state) {
    Bench::HeapAllocationCounter heap;
    const std::uint64_t kernelCalls = Bench::KernelObjectCalls();
    for (auto _ : state) {
        FairBaselineEvent();
    }
    state.counters["allocations"] = PerEvent(heap.Count());
    state.counters["kernel_object_calls"] = PerEvent(Bench::KernelObjectCalls() - kernelCalls);
}
BENCHMARK(BM_FairBaseline)->Repetitions(Bench::kRepetitions);

void BM_DirectBaseline(benchmark::State& state) {
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        DirectBaselineEvent();
    }
    state.counters["allocations"] = PerEvent(heap.Count());
}
BENCHMARK(BM_DirectBaseline)->Repetitions(Bench::kRepetitions);

void BM_MinimalListener(benchmark::State& state) {
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        MinimalListenerEvent();
    }
    state.counters["allocations"] = PerEvent(heap.Count());
}
BENCHMARK(BM_MinimalListener)->Repetitions(Bench::kRepetitions);

// The parts of the road, each on its own. The payload is the request the road
// sends, as a value.
const JsonValue& ThePayload() {
    static const JsonValue payload = [] {
        JsonValue value;
        static_cast<void>(ParseJsonText(Bench::WriteRequestDirectly(), value));  // checked by PrepareTheRoad
        return value;
    }();
    return payload;
}

// What the framework's own calls cost the listener: the component name, the
// pairs copied out of the event, and each pair read (made by the stand-in
// framework, in the framework's ABI, as the listener makes them).
void BM_PartFrameworkEvent(benchmark::State& state) {
    MorStandInEvent* event = TheSides().event.Get();
    for (auto _ : state) {
        MorStandInReadEvent(event);
    }
}
BENCHMARK(BM_PartFrameworkEvent);

// The registry's accessor, taken once per command with its lock.
void BM_PartRegistry(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(CoreSender());
    }
}
BENCHMARK(BM_PartRegistry);

// The version stamp on a payload (replacing the stamp it already has).
void BM_PartStamp(benchmark::State& state) {
    JsonValue payload = ThePayload();
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        StampSdkApiVersion(payload);
    }
    state.counters["allocations"] = PerEvent(heap.Count());
}
BENCHMARK(BM_PartStamp);

// The payload's JSON text, as the sender writes it for the library.
void BM_PartRequestText(benchmark::State& state) {
    const JsonValue& payload = ThePayload();
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        const JsonText text(payload);
        benchmark::DoNotOptimize(text.CStr());
    }
    state.counters["allocations"] = PerEvent(heap.Count());
}
BENCHMARK(BM_PartRequestText);

// The library call through the sender: the answer copied and freed.
void BM_PartLibraryCall(benchmark::State& state) {
    LibraryMessageSenderZULSDKWrapper& sender = *CoreSender();
    const std::string request = ToJsonText(ThePayload());
    std::string answer;
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sender.SendText(kCommand, request, answer));
    }
    state.counters["allocations"] = PerEvent(heap.Count());
}
BENCHMARK(BM_PartLibraryCall);

// The answer's return code read from its text, as the sender's exchange of a
// command whose answer is released unread does it.
void BM_PartAnswer(benchmark::State& state) {
    const std::string text = "{\"_returnCode\": 0}";
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        std::int32_t code = -1;
        benchmark::DoNotOptimize(ReadMemberAsInt(text.c_str(), "_returnCode", code));
        benchmark::DoNotOptimize(code);
    }
    state.counters["allocations"] = PerEvent(heap.Count());
}
BENCHMARK(BM_PartAnswer);

// The same answer through RapidJSON alone, as the baseline reads it.
void BM_PartDirectAnswer(benchmark::State& state) {
    const std::string text = "{\"_returnCode\": 0}";
    for (auto _ : state) {
        JsonDetail::Document document;
        document.Parse(text.c_str());
        benchmark::DoNotOptimize(document["_returnCode"].GetInt());
    }
}
BENCHMARK(BM_PartDirectAnswer);

// The direct baseline's request text alone.
void BM_PartDirectRequestText(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Bench::WriteRequestDirectly().size());
    }
}
BENCHMARK(BM_PartDirectRequestText);

// What one heap allocation costs here: a batch of blocks of the sizes the
// road allocates (tree nodes, map nodes, texts), allocated and then freed, per block.
constexpr int kHeapBatch = 50;
void BM_PartHeapBlock(benchmark::State& state) {
    void* blocks[kHeapBatch];
    for (auto _ : state) {
        for (int i = 0; i < kHeapBatch; ++i) {
            blocks[i] = ::operator new(static_cast<std::size_t>(32 + (i * 37) % 160));
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = 0; i < kHeapBatch; ++i) {
            ::operator delete(blocks[i]);
        }
    }
}
BENCHMARK(BM_PartHeapBlock);

}  // namespace

int main(int argc, char** argv) {
    if (!Bench::KernelObjectCallsAreCounted()) {
        std::fprintf(stderr, "the count of kernel-object calls does not see them\n");
        return 1;
    }
    if (!Bench::ConnectThePlugIn()) {
        return 1;
    }
    Sides& sides = TheSides();
    if (!Bench::PrepareTheRoad(sides.listener, sides.baseline, sides.minimal, sides.event)) {
        return 1;
    }
    const auto results = Bench::RunAll(argc, argv);
    const auto find = [&](const char* name) -> const Bench::Result* {
        const auto found = results.find(name);
        return found != results.end() ? &found->second : nullptr;
    };
    const Bench::Result* road = find("BM_WorkdataRoad");
    const Bench::Result* fair = find("BM_FairBaseline");
    const Bench::Result* direct = find("BM_DirectBaseline");
    const Bench::Result* minimal = find("BM_MinimalListener");
    if (road == nullptr || fair == nullptr || direct == nullptr || minimal == nullptr) {
        return 1;
    }
    const auto counter = [](const Bench::Result* result, const char* name) {
        if (result == nullptr) {
            return 0.0;
        }
        const auto found = result->counters.find(name);
        return found != result->counters.end() ? found->second : 0.0;
    };
    const auto nanoseconds = [](const Bench::Result* result) { return result != nullptr ? result->nanoseconds : 0.0; };
    // Road, fair baseline, direct baseline and minimal listener in turn in every round.
    const Bench::Interleaved whole =
        Bench::MeasureInterleaved({RoadEvent, FairBaselineEvent, DirectBaselineEvent, MinimalListenerEvent});

    Bench::PrintFigure("whole road request size", static_cast<double>(Bench::WriteRequestDirectly().size()), "bytes");
    Bench::PrintFigure("whole road event", whole.nanoseconds[0], "ns");
    Bench::PrintFigure("whole road heap allocations", counter(road, "allocations"), "per event",
                       Bench::Goal::AtMost(kHeapBlockGoal));
    Bench::PrintFigure("whole road lock creates", counter(road, "lock_creates"), "per event");
    Bench::PrintFigure("whole road lock acquires", counter(road, "lock_acquires"), "per event");
    Bench::PrintFigure("whole road kernel object calls", counter(road, "kernel_object_calls"), "per event",
                       Bench::Goal::AtMost(0));
    Bench::PrintFigure("whole road fair baseline", whole.nanoseconds[1], "ns");
    Bench::PrintFigure("whole road fair baseline heap allocations", counter(fair, "allocations"), "per event");
    Bench::PrintFigure("whole road direct baseline (texts given, no event read)", whole.nanoseconds[2], "ns");
    Bench::PrintFigure("whole road direct baseline heap allocations", counter(direct, "allocations"), "per event");
    Bench::PrintFigure("whole road minimal listener", whole.nanoseconds[3], "ns");
    Bench::PrintFigure("whole road minimal listener heap allocations", counter(minimal, "allocations"), "per event");
    Bench::PrintFigure("whole road part framework event", nanoseconds(find("BM_PartFrameworkEvent")), "ns");
    Bench::PrintFigure("whole road part registry", nanoseconds(find("BM_PartRegistry")), "ns");
    Bench::PrintFigure("whole road part stamp", nanoseconds(find("BM_PartStamp")), "ns");
    Bench::PrintFigure("whole road part request text", nanoseconds(find("BM_PartRequestText")), "ns");
    Bench::PrintFigure("whole road part request text heap allocations", counter(find("BM_PartRequestText"), "allocations"),
                       "per event");
    Bench::PrintFigure("whole road part library call", nanoseconds(find("BM_PartLibraryCall")), "ns");
    Bench::PrintFigure("whole road part answer", nanoseconds(find("BM_PartAnswer")), "ns");
    Bench::PrintFigure("whole road part answer heap allocations", counter(find("BM_PartAnswer"), "allocations"),
                       "per event");
    Bench::PrintFigure("whole road part direct baseline answer", nanoseconds(find("BM_PartDirectAnswer")), "ns");
    Bench::PrintFigure("whole road part direct baseline request text", nanoseconds(find("BM_PartDirectRequestText")), "ns");
    Bench::PrintFigure("whole road part heap allocation and release", nanoseconds(find("BM_PartHeapBlock")) / kHeapBatch,
                       "ns per block");
    Bench::PrintRatio("whole road to the direct baseline", whole.ratioOfFirstTo[2]);
    Bench::PrintRatio("whole road", whole.ratioOfFirstTo[1], Bench::Goal::AtMost(kRoadGoal));
    Bench::PrintRatio("whole road to the minimal listener", whole.ratioOfFirstTo[3], Bench::Goal::AtMost(kMinimalGoal));
    return 0;
}
