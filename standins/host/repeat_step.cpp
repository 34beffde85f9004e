#include "base/windows_first.h"

#include "repeat_step.h"

#include "mor/framework_standin.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace MOR::Host {

namespace {

using rapidjson::Value;

constexpr int kMaxRepeatDepth = 8;

// Holds every worker until all of them run, so that no thread id is handed on
// from a worker that ended to one that has yet to start.
class StartLine {
public:
    explicit StartLine(int count) : waiting_(count) {}

    void ArriveAndWait() {
        std::unique_lock<std::mutex> hold(mutex_);
        if (--waiting_ == 0) {
            open_.notify_all();
            return;
        }
        open_.wait(hold, [this] { return waiting_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable open_;
    int waiting_;
};

}  // namespace

void RunRepeat(Step& step) {
    int times = 1;
    int threads = 1;
    const Value* steps = step.Member("steps");
    if (!step.IntArg("times", times, 1, 0, 10'000'000) || !step.IntArg("threads", threads, 1, 1, 64)) return;
    if (steps == nullptr || !steps->IsArray()) {
        step.Fail("\"steps\" must be an array of steps");
        return;
    }
    if (step.depth >= kMaxRepeatDepth) {
        step.Fail("repeat blocks nest too deeply");
        return;
    }

    std::atomic<int> failures{0};
    std::atomic<long long> stepsRun{0};
    std::string firstError;
    std::mutex shared;  // firstError and step.workers
    StartLine startLine(threads);
    const size_t callsBefore = MorStandInConnectorCallCount();
    std::chrono::steady_clock::time_point started;

    const auto body = [&](int index) {
        // Each worker works on its own names; the outer ones are borrowed.
        Scope scope = step.scope;
        scope.thread = index;
        for (const auto& listener : step.scope.listeners) scope.borrowed.insert(listener.first);
        {
            std::lock_guard<std::mutex> hold(shared);
            step.workers[GetCurrentThreadId()] = index;
        }
        startLine.ArriveAndWait();
        if (index == 0) started = std::chrono::steady_clock::now();
        for (int run = 0; run < times; ++run) {
            scope.run = run;
            rapidjson::Document scratch;  // per worker: the allocator is not thread-safe
            Value records(rapidjson::kArrayType);
            const int failed =
                step.host.RunSteps(*steps, scope, records, scratch.GetAllocator(), false, step.depth + 1);
            stepsRun += records.Size();
            if (failed != 0) {
                failures += failed;
                std::lock_guard<std::mutex> hold(shared);
                for (const Value& record : records.GetArray()) {
                    if (firstError.empty() && record["error"].IsString()) {
                        firstError = "step " + std::to_string(record["index"].GetUint64()) + ": " +
                                     record["error"].GetString();
                    }
                }
            }
        }
        // The plug-in's listeners made inside the block and still held are released with it
        // (through the registered factory; with none registered they stay).
        for (auto& [name, kept] : scope.listeners) {
            if (scope.borrowed.count(name) == 0 && !kept.foreign && kept.pointer != nullptr) {
                const MorStandInListener* before = kept.pointer;
                static_cast<void>(MorStandInReleaseListener(&kept.pointer));
                if (kept.pointer == nullptr) step.host.Names().Forget(before);
            }
        }
    };
    if (threads == 1) {
        body(0);
    } else {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) workers.emplace_back(body, t);
        for (std::thread& worker : workers) worker.join();
    }
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

    Value calls(rapidjson::kObjectType);
    std::set<std::pair<const void*, const void*>> objectPairs;
    MorStandInConnectorCall call{};
    for (size_t i = callsBefore; MorStandInGetConnectorCall(i, &call); ++i) {
        if (call.kind == MorStandInInitialize) objectPairs.emplace(call.factory, call.sessionManager);
        const char* name = MorStandInConnectorCallName(call.kind);
        auto it = calls.FindMember(name);
        if (it == calls.MemberEnd()) {
            calls.AddMember(Value(rapidjson::StringRef(name)), Value(1), step.allocator);
        } else {
            it->value.SetInt(it->value.GetInt() + 1);
        }
    }
    step.Result("runs", Value(static_cast<int64_t>(times) * threads));
    step.Result("stepsRun", Value(static_cast<int64_t>(stepsRun.load())));
    step.Result("stepsFailed", Value(failures.load()));
    step.Result("milliseconds", Value(elapsedMs));
    step.Result("connectorCalls", std::move(calls));
    // Every Initialize of the block must have received the same two objects.
    step.Result("distinctObjectPairs", Value(static_cast<uint64_t>(objectPairs.size())));
    if (failures != 0) step.Fail(std::to_string(failures.load()) + " steps failed; the first: " + firstError);
}

}  // namespace MOR::Host
