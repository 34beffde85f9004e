#include "base/internal/lock_platform.h"
#include "base/recursive_lock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Quellon::ZULDesktopSDK {

namespace {

// The last token handed out; 64 bits never wrap, so no two threads share one.
std::atomic<std::uint64_t> lastToken{0};

// Where sleepers wait: a fixed table of mutexes and condition variables that
// locks share by their address, so that no lock needs one of its own (as a
// Windows lock keeps only two zeroed pointers). A release wakes every sleeper
// of its entry, each of which looks at its own lock again: one that belongs to
// another lock sleeps on.
struct Sleepers {
    std::mutex state;
    std::condition_variable released;
};
constexpr std::size_t kSleeperEntries = 64;
Sleepers sleepers[kSleeperEntries];

Sleepers& SleepersOf(const void* lock) noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(lock);
    return sleepers[(address >> 4 ^ address >> 10) % kSleeperEntries];
}

}  // namespace

thread_local std::uint64_t LockPlatform::threadToken = 0;

std::uint64_t LockPlatform::FirstOwnerToken() noexcept {
    threadToken = lastToken.fetch_add(1, std::memory_order_relaxed) + 1;
    return threadToken;
}

RecursiveLock::RecursiveLock() { ZUL_COUNT_LOCK(creates); }
RecursiveLock::~RecursiveLock() = default;

bool RecursiveLock::AcquireWaiting(std::uint64_t self, std::int64_t timeoutMs) {
    if (SpinToTake(self)) {
        return true;
    }
    // wait_until counts in nanoseconds, which overflows for limits beyond
    // about 292 years; a century is as good as any longer limit.
    constexpr std::int64_t kLongestWaitMs = std::int64_t{100} * 365 * 24 * 60 * 60 * 1000;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(std::min(std::max<std::int64_t>(timeoutMs, 0), kLongestWaitMs));
    Sleepers& entry = SleepersOf(this);
    std::unique_lock<std::mutex> hold(entry.state);
    // Counted before the owner is looked at again: a release that stores 0
    // after that look then sees the count and wakes this thread (sequentially
    // consistent, so neither side can miss the other).
    waiters_.fetch_add(1);
    bool acquired = false;
    for (;;) {
        if (TryTake(self)) {
            acquired = true;
            break;
        }
        if (timeoutMs < 0) {
            entry.released.wait(hold);
        } else if (entry.released.wait_until(hold, deadline) == std::cv_status::timeout) {
            acquired = TryTake(self);  // freed at the limit
            break;
        }
    }
    waiters_.fetch_sub(1);
    return acquired;
}

void RecursiveLock::WakeOneSleeper() noexcept {
    // A sleeper holds the entry's mutex from its count until it sleeps, so once
    // this thread has held it the sleeper is asleep and the notification
    // reaches it. Every sleeper of the entry is woken, since they may wait for
    // other locks.
    Sleepers& entry = SleepersOf(this);
    { const std::lock_guard<std::mutex> hold(entry.state); }
    entry.released.notify_all();
}

}  // namespace Quellon::ZULDesktopSDK
