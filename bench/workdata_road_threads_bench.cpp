// The whole road on many threads of one process: 1, 2, 4, 8, 16 and 32
// threads deliver workdata events of their own (road_setup.h) through the
// plug-in's listeners, the registry's core sender and the stand-in core
// library (journal and script off), first each thread to a listener of its
// own, then all of them to one shared listener. Beside it, as the control, the
// same threads deliver the same events to the fair baseline's listeners (own,
// then shared): what the machine, Wine's heap and the library give such work
// on that many threads. The goal: at every thread count the road's speed-up
// over one thread is at least 0.8 times the control's.
//
// Each point is measured in rounds that run the road on one thread and on
// that many, then the control on one and on that many, so that all four meet
// the same load; the speed-ups and their ratio are the medians of the rounds.
// A further run of each side records where its threads wait
// (support/wait_profile.h): the registry's lock and the rest of its accessor,
// the other locks (the facets' and the sender's), and this program's heap
// calls (the plug-in's and the baseline's; the framework's and the stand-in
// library's heap calls are their own modules' and not seen), each as a share
// of the threads' time, and the lock waits that went to sleep. Last, the
// registry's accessor alone on as many threads: its lock under the most
// contention a caller can give it.
#include "base/windows_first.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "libraries/library_registry.h"
#include "road_setup.h"
#include "support/bench_support.h"
#include "support/wait_profile.h"

namespace {

using namespace Quellon::ZULDesktopSDK;

constexpr unsigned kThreadCounts[] = {1, 2, 4, 8, 16, 32};
constexpr unsigned kMostThreads = 32;
constexpr double kSecondsPerRun = 0.2;
constexpr int kRounds = 5;
constexpr double kGoal = 0.8;

// One thread's count on a cache line of its own, so that counting shares nothing.
struct alignas(64) ThreadCount {
    std::uint64_t events = 0;
};

// Everything the threads deliver to and with, made before any thread runs.
struct Actors {
    std::vector<std::unique_ptr<Bench::FrameworkEvent>> events;  // one per thread
    std::vector<std::unique_ptr<Bench::PlugInListener>> listeners;
    std::vector<std::unique_ptr<Bench::BaselineListener>> baselines;
    Bench::PlugInListener sharedListener;
    Bench::BaselineListener sharedBaseline;
};

// kRegistry: the registry's accessor alone, which every event of the road
// calls once with the registry's lock: that lock under the most contention
// any caller can give it.
enum class Side { kRoad, kControl, kRegistry };
enum class Sharing { kOwn, kShared };

// What thread t delivers its events to.
void Deliver(const Actors& actors, Side side, Sharing sharing, unsigned t) {
    const Bench::FrameworkEvent& event = *actors.events[t];
    if (side == Side::kRegistry) {
        benchmark::DoNotOptimize(CoreSender());
    } else if (side == Side::kRoad) {
        (sharing == Sharing::kShared ? actors.sharedListener : *actors.listeners[t]).Deliver(event);
    } else {
        (sharing == Sharing::kShared ? actors.sharedBaseline : *actors.baselines[t]).Deliver(event);
    }
}

struct Run {
    double eventsPerSecond = 0;
    double threadSeconds = 0;  // the threads' time together
    std::uint64_t events = 0;
};

// threads deliver events for about kSecondsPerRun; with profile, their waits
// are recorded into profile.
Run RunOnce(const Actors& actors, Side side, Sharing sharing, unsigned threads, Bench::WaitProfile* profile) {
    std::vector<ThreadCount> counts(threads);
    std::atomic<unsigned> ready{0};
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            const Bench::ProfileThread recorded(t);
            ready.fetch_add(1);
            while (!go.load(std::memory_order_acquire)) {
                std::this_thread::yield();
            }
            std::uint64_t events = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                Deliver(actors, side, sharing, t);
                ++events;
            }
            counts[t].events = events;
        });
    }
    while (ready.load() != threads) {
        std::this_thread::yield();
    }
    if (profile != nullptr) {
        Bench::StartWaitProfile();
    }
    const auto start = std::chrono::steady_clock::now();
    go.store(true, std::memory_order_release);
    std::this_thread::sleep_for(std::chrono::duration<double>(kSecondsPerRun));
    stop.store(true, std::memory_order_relaxed);
    for (auto& worker : workers) {
        worker.join();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (profile != nullptr) {
        *profile = Bench::StopWaitProfile();
    }
    Run run;
    for (const ThreadCount& count : counts) {
        run.events += count.events;
    }
    run.eventsPerSecond = static_cast<double>(run.events) / seconds;
    run.threadSeconds = seconds * threads;
    return run;
}

struct Point {
    double roadRate = 0;     // the median rate on that many threads
    double controlRate = 0;
    double roadSpeedUp = 0;  // medians of the rounds
    double controlSpeedUp = 0;
    double ratio = 0;        // of the road's speed-up to the control's
};

Point Measure(const Actors& actors, Sharing sharing, unsigned threads) {
    std::vector<double> roadRates;
    std::vector<double> controlRates;
    std::vector<double> roadSpeedUps;
    std::vector<double> controlSpeedUps;
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        const double roadOne = threads > 1 ? RunOnce(actors, Side::kRoad, sharing, 1, nullptr).eventsPerSecond : 0;
        const double roadMany = RunOnce(actors, Side::kRoad, sharing, threads, nullptr).eventsPerSecond;
        const double controlOne = threads > 1 ? RunOnce(actors, Side::kControl, sharing, 1, nullptr).eventsPerSecond : 0;
        const double controlMany = RunOnce(actors, Side::kControl, sharing, threads, nullptr).eventsPerSecond;
        roadRates.push_back(roadMany);
        controlRates.push_back(controlMany);
        if (threads > 1) {
            roadSpeedUps.push_back(roadMany / roadOne);
            controlSpeedUps.push_back(controlMany / controlOne);
            ratios.push_back(roadSpeedUps.back() / controlSpeedUps.back());
        }
    }
    return Point{Bench::Median(roadRates), Bench::Median(controlRates), Bench::Median(roadSpeedUps),
                 Bench::Median(controlSpeedUps), Bench::Median(ratios)};
}

std::string Percent(double part, double whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", whole > 0 ? 100 * part / whole : 0.0);
    return text;
}

// One profiled run of a side: its waits as shares of the threads' time.
void PrintWaits(const Actors& actors, Side side, Sharing sharing, unsigned threads, const std::string& name) {
    Bench::WaitProfile waits;
    const Run run = RunOnce(actors, side, sharing, threads, &waits);
    const double sleeps = run.events > 0 ? static_cast<double>(waits.sleeps) / static_cast<double>(run.events) : 0;
    std::printf("%s waits: registry lock %s, registry accessor %s, other locks %s, heap %s of the threads' time; "
                "%s lock sleeps per event\n",
                name.c_str(), Percent(waits.registryLock, run.threadSeconds).c_str(),
                Percent(waits.registryAccessor, run.threadSeconds).c_str(),
                Percent(waits.otherLocks, run.threadSeconds).c_str(), Percent(waits.heap, run.threadSeconds).c_str(),
                Bench::FormatValue(sleeps).c_str());
    std::fflush(stdout);
}

}  // namespace

int main() {
    if (!Bench::ConnectThePlugIn()) {
        return 1;
    }
    auto actors = std::make_unique<Actors>();
    for (unsigned t = 0; t < kMostThreads; ++t) {
        actors->events.push_back(std::make_unique<Bench::FrameworkEvent>());
        actors->listeners.push_back(std::make_unique<Bench::PlugInListener>());
        actors->baselines.push_back(std::make_unique<Bench::BaselineListener>());
        if (!actors->listeners.back()->Made()) {
            std::fprintf(stderr, "the plug-in's factory made no listener\n");
            return 1;
        }
    }
    const Bench::BaselineListener minimal(Bench::BaselineKind::kMinimal);
    if (!Bench::PrepareTheRoad(actors->sharedListener, actors->sharedBaseline, minimal, *actors->events[0])) {
        return 1;
    }
    for (const Sharing sharing : {Sharing::kOwn, Sharing::kShared}) {
        const std::string listeners = sharing == Sharing::kOwn ? "own listeners" : "one shared listener";
        for (const unsigned threads : kThreadCounts) {
            const Point point = Measure(*actors, sharing, threads);
            const std::string on = " on " + std::to_string(threads) + (threads == 1 ? " thread, " : " threads, ") + listeners;
            Bench::PrintFigure("whole road" + on, point.roadRate, "events per second");
            Bench::PrintFigure("fair baseline" + on, point.controlRate, "events per second");
            if (threads > 1) {
                Bench::PrintFigure("whole road" + on + " speed-up", point.roadSpeedUp, "times one thread");
                Bench::PrintFigure("fair baseline" + on + " speed-up", point.controlSpeedUp,
                                   "times one thread (control)");
                Bench::PrintFigure("whole road" + on + " speed-up to the control's", point.ratio, "times",
                                   Bench::Goal::AtLeast(kGoal));
            }
            PrintWaits(*actors, Side::kRoad, sharing, threads, "whole road" + on);
            PrintWaits(*actors, Side::kControl, sharing, threads, "fair baseline" + on);
        }
    }
    // The registry's lock alone: every call takes it, so calls cannot scale;
    // what shows is whether its waiters sleep (a convoy) or take it on the fly.
    for (const unsigned threads : kThreadCounts) {
        const std::string on = " on " + std::to_string(threads) + (threads == 1 ? " thread" : " threads");
        Bench::WaitProfile waits;
        const Run run = RunOnce(*actors, Side::kRegistry, Sharing::kOwn, threads, &waits);
        Bench::PrintFigure("registry accessor alone" + on, run.eventsPerSecond, "calls per second");
        std::printf("registry accessor alone%s waits: registry lock %s of the threads' time; %s lock sleeps per call\n",
                    on.c_str(), Percent(waits.registryLock, run.threadSeconds).c_str(),
                    Bench::FormatValue(run.events > 0 ? static_cast<double>(waits.sleeps) / static_cast<double>(run.events)
                                                      : 0.0)
                        .c_str());
        std::fflush(stdout);
    }
    return 0;
}
