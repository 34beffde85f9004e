// Workdata events per second on 1, 2, 4 and 8 threads and on every core, each
// thread building its own events (workdata_event.h), and the speed-up over one
// thread. Natively the goal is at least 0.8 times the thread count; under Wine
// the process heap serialises threads, so its figures are reported only (the
// whole road's threads benchmark judges them against a control instead).
// Beside each point, the same for the baseline that writes the same bytes with
// RapidJSON's writer and shares nothing either: what the machine itself gives
// such work on that many threads, against which our figure is read.
// Rates are the best of several runs; each speed-up is the median of rounds
// that measure one thread and then many, side by side. This program counts
// nothing: a shared counter would itself limit scaling.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/bench_support.h"
#include "workdata_event.h"

namespace {

using namespace Quellon::ZULDesktopSDK;

constexpr double kSecondsPerRun = 0.3;
constexpr int kRunsPerPoint = 7;

// One thread's count on a cache line of its own, so that counting shares nothing.
struct alignas(64) ThreadCount {
    std::uint64_t events = 0;
};

// What each thread does with the event: our build or the writer baseline.
using Build = std::string (*)(const Bench::EventData&);

// Events per second, all threads together, while threads each build events
// for about kSecondsPerRun.
double EventsPerSecondOnce(Build build, unsigned threads) {
    std::vector<ThreadCount> counts(threads);
    std::atomic<unsigned> ready{0};
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            const Bench::EventData& event = Bench::Event();
            ready.fetch_add(1);
            while (!go.load(std::memory_order_acquire)) {
                std::this_thread::yield();
            }
            std::uint64_t events = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                std::string text = build(event);
                benchmark::DoNotOptimize(text.data());
                ++events;
            }
            counts[t].events = events;
        });
    }
    while (ready.load() != threads) {
        std::this_thread::yield();
    }
    const auto start = std::chrono::steady_clock::now();
    go.store(true, std::memory_order_release);
    std::this_thread::sleep_for(std::chrono::duration<double>(kSecondsPerRun));
    stop.store(true, std::memory_order_relaxed);
    for (auto& worker : workers) {
        worker.join();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::uint64_t total = 0;
    for (const ThreadCount& count : counts) {
        total += count.events;
    }
    return static_cast<double>(total) / seconds;
}

// One point's figures: the best rate on that many threads, and the speed-up
// as the median of kRunsPerPoint rounds that each run one thread and then
// that many, so that both sides of every ratio meet the same load.
struct Point {
    double bestRate = 0;
    double speedUp = 0;
};

Point Measure(Build build, unsigned threads) {
    Point point;
    std::vector<double> ratios;
    for (int run = 0; run < kRunsPerPoint; ++run) {
        const double one = threads > 1 ? EventsPerSecondOnce(build, 1) : 0;
        const double many = EventsPerSecondOnce(build, threads);
        point.bestRate = std::max(point.bestRate, many);
        if (one > 0) {
            ratios.push_back(many / one);
        }
    }
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        point.speedUp = ratios[ratios.size() / 2];
    }
    return point;
}

}  // namespace

int main() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<unsigned> points = {1, 2, 4, 8, cores};
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());

    static_cast<void>(Bench::BuildEventText(Bench::Event()));  // first-use costs stay out of the figures
    Bench::PrintFigure("cores", cores, "cores");
    for (unsigned threads : points) {
        const Point event = Measure(Bench::BuildEventText, threads);
        const Point baseline = Measure(Bench::WriteEventDirectly, threads);
        const std::string plural = threads == 1 ? "" : "s";
        const std::string name = "workdata events on " + std::to_string(threads) + " thread" + plural;
        const std::string baselineName = "writer baseline on " + std::to_string(threads) + " thread" + plural;
        Bench::PrintFigure(name, event.bestRate, "per second");
        Bench::PrintFigure(baselineName, baseline.bestRate, "per second");
        if (threads > 1) {
#ifdef _WIN32
            // Wine's heap serialises threads, so this is reported only.
            Bench::PrintFigure(name + " speed-up", event.speedUp, "times one thread");
#else
            Bench::PrintFigure(name + " speed-up", event.speedUp, "times one thread", Bench::Goal::AtLeast(0.8 * threads));
#endif
            Bench::PrintFigure(baselineName + " speed-up", baseline.speedUp,
                               "times one thread (control: the same bytes, no tree and no lock)");
        }
    }
    return 0;
}
