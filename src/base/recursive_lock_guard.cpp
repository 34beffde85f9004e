#include "base/recursive_lock.h"

namespace Quellon::ZULDesktopSDK {

#ifdef ZULCONNECTION_LOCK_COUNTERS
std::atomic<std::uint64_t> RecursiveLockCounters::creates{0};
std::atomic<std::uint64_t> RecursiveLockCounters::acquires{0};
std::atomic<std::uint64_t> RecursiveLockCounters::releases{0};
#endif

RecursiveLock::Guard::Guard(RecursiveLock* lock, std::int64_t timeoutMs)
    : lock_(lock), acquired_(lock != nullptr && lock->Acquire(timeoutMs)) {}

RecursiveLock::Guard::~Guard() {
    if (acquired_) {
        static_cast<void>(lock_->Release());  // cannot fail: this thread acquired it
    }
}

}  // namespace Quellon::ZULDesktopSDK
