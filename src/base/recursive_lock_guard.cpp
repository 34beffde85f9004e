#include "base/recursive_lock.h"

namespace Quellon::ZULDesktopSDK {

RecursiveLock::Guard::Guard(RecursiveLock* lock, std::int64_t timeoutMs)
    : lock_(lock), acquired_(lock != nullptr && lock->Acquire(timeoutMs)) {}

RecursiveLock::Guard::~Guard() {
    if (acquired_) {
        lock_->Release();
    }
}

}  // namespace Quellon::ZULDesktopSDK
