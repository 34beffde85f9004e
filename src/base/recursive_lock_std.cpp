#include "base/recursive_lock.h"

#include <algorithm>
#include <chrono>

namespace Quellon::ZULDesktopSDK {

RecursiveLock::RecursiveLock() { ZUL_COUNT_LOCK(creates); }
RecursiveLock::~RecursiveLock() = default;

bool RecursiveLock::Valid() const { return true; }

bool RecursiveLock::Acquire(std::int64_t timeoutMs) {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> hold(state_);
    if (owner_ == self) {
        ++depth_;
        ZUL_COUNT_LOCK(acquires);
        return true;
    }
    const auto unowned = [this] { return owner_ == std::thread::id(); };
    // wait_for counts in nanoseconds from now, which overflows for limits beyond
    // about 292 years; a century is as good as any longer limit.
    constexpr std::int64_t kLongestWaitMs = std::int64_t{100} * 365 * 24 * 60 * 60 * 1000;
    if (timeoutMs < 0) {
        released_.wait(hold, unowned);
    } else if (!released_.wait_for(hold, std::chrono::milliseconds(std::min(timeoutMs, kLongestWaitMs)), unowned)) {
        return false;
    }
    owner_ = self;
    depth_ = 1;
    ZUL_COUNT_LOCK(acquires);
    return true;
}

bool RecursiveLock::Release() {
    std::unique_lock<std::mutex> hold(state_);
    if (owner_ != std::this_thread::get_id()) {
        return false;
    }
    ZUL_COUNT_LOCK(releases);
    if (--depth_ == 0) {
        owner_ = std::thread::id();
        hold.unlock();
        released_.notify_one();
    }
    return true;
}

}  // namespace Quellon::ZULDesktopSDK
