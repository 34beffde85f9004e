// RecursiveLock's portable part: taking, re-entering, spinning and releasing.
// Sleeping and waking are the platform file's.
#include "base/recursive_lock.h"

#include "base/internal/lock_platform.h"

namespace Quellon::ZULDesktopSDK {

namespace {

// How often a waiter looks at the owner before it sleeps: about as long as
// the platform's own locks spin (a few microseconds), many times the hold of
// the locks of the SDK client. The owner is read without writing, so spinners
// share its cache line until it is released.
constexpr int kSpins = 1024;

}  // namespace

bool RecursiveLock::Acquire(std::int64_t timeoutMs) {
    if (!Valid()) {
        return false;
    }
    const std::uint64_t self = LockPlatform::CurrentOwnerToken();
    if (self == 0) {
        return false;
    }
    // Only this thread ever stores its own token, so reading it back means this
    // thread is the owner.
    if (owner_.load(std::memory_order_relaxed) == self) {
        ++depth_;
        ZUL_COUNT_LOCK(acquires);
        return true;
    }
    if (!TryTake(self) && (timeoutMs == 0 || !AcquireWaiting(self, timeoutMs))) {
        return false;
    }
    depth_ = 1;
    ZUL_COUNT_LOCK(acquires);
    return true;
}

bool RecursiveLock::Release() {
    if (!Valid()) {
        return false;
    }
    const std::uint64_t self = LockPlatform::CurrentOwnerToken();
    if (self == 0 || owner_.load(std::memory_order_relaxed) != self) {
        return false;
    }
    ZUL_COUNT_LOCK(releases);
    if (--depth_ != 0) {
        return true;
    }
    // Sequentially consistent, as the sleepers' count and their look at the
    // owner are: either this release sees a sleeper's count and wakes it, or
    // that sleeper's look sees the lock free.
    owner_.store(0);
    if (waiters_.load() != 0) {
        WakeOneSleeper();
    }
    return true;
}

bool RecursiveLock::TryTake(std::uint64_t self) noexcept {
    std::uint64_t unowned = 0;
    return owner_.compare_exchange_strong(unowned, self);
}

bool RecursiveLock::SpinToTake(std::uint64_t self) noexcept {
    for (int spin = 0; spin < kSpins; ++spin) {
        if (owner_.load(std::memory_order_relaxed) == 0 && TryTake(self)) {
            return true;
        }
        LockPlatform::Pause();
    }
    return false;
}

}  // namespace Quellon::ZULDesktopSDK
