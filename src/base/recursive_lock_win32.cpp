#include "base/windows_first.h"

#include "base/recursive_lock.h"

namespace Quellon::ZULDesktopSDK {

RecursiveLock::RecursiveLock() : mutex_(CreateMutexW(nullptr, FALSE, nullptr)) { ZUL_COUNT_LOCK(creates); }

RecursiveLock::~RecursiveLock() {
    if (mutex_ != nullptr) {
        CloseHandle(mutex_);
    }
}

bool RecursiveLock::Valid() const { return mutex_ != nullptr; }

bool RecursiveLock::Acquire(std::int64_t timeoutMs) {
    if (mutex_ == nullptr) {
        return false;
    }
    DWORD wait = INFINITE;
    if (timeoutMs >= 0) {
        // INFINITE itself is reserved for the unbounded wait.
        wait = timeoutMs >= static_cast<std::int64_t>(INFINITE) ? INFINITE - 1 : static_cast<DWORD>(timeoutMs);
    }
    const DWORD result = WaitForSingleObject(mutex_, wait);
    const bool acquired = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    if (acquired) {
        ZUL_COUNT_LOCK(acquires);
    }
    return acquired;
}

bool RecursiveLock::Release() {
    const bool released = mutex_ != nullptr && ReleaseMutex(mutex_) != FALSE;
    if (released) {
        ZUL_COUNT_LOCK(releases);
    }
    return released;
}

}  // namespace Quellon::ZULDesktopSDK
