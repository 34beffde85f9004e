#include "base/lock_platform.h"
#include "base/recursive_lock.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace Quellon::ZULDesktopSDK {

namespace {

// The last token handed out; 64 bits never wrap, so no two threads share one.
std::atomic<std::uint64_t> lastToken{0};
// The calling thread's token; 0 until its first use of any lock.
thread_local std::uint64_t threadToken = 0;

}  // namespace

std::uint64_t LockPlatform::CurrentOwnerToken() noexcept {
    if (threadToken == 0) {
        threadToken = lastToken.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    return threadToken;
}

RecursiveLock::RecursiveLock() { ZUL_COUNT_LOCK(creates); }
RecursiveLock::~RecursiveLock() = default;

bool RecursiveLock::Valid() const { return true; }

bool RecursiveLock::AcquireWaiting(std::uint64_t self, std::int64_t timeoutMs) {
    if (SpinToTake(self)) {
        return true;
    }
    // wait_until counts in nanoseconds, which overflows for limits beyond
    // about 292 years; a century is as good as any longer limit.
    constexpr std::int64_t kLongestWaitMs = std::int64_t{100} * 365 * 24 * 60 * 60 * 1000;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::min(std::max<std::int64_t>(timeoutMs, 0), kLongestWaitMs));
    std::unique_lock<std::mutex> hold(state_);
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
            released_.wait(hold);
        } else if (released_.wait_until(hold, deadline) == std::cv_status::timeout) {
            acquired = TryTake(self);  // freed at the limit
            break;
        }
    }
    waiters_.fetch_sub(1);
    return acquired;
}

void RecursiveLock::WakeOneSleeper() noexcept {
    // A sleeper holds the mutex from its count until it sleeps, so once this
    // thread has held it the sleeper is asleep and the notification reaches it.
    { const std::lock_guard<std::mutex> hold(state_); }
    released_.notify_one();
}

}  // namespace Quellon::ZULDesktopSDK
