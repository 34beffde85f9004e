#include "base/windows_first.h"

#include "base/recursive_lock.h"

namespace Quellon::ZULDesktopSDK {

RecursiveLock::RecursiveLock() : mutex_(CreateMutexW(nullptr, FALSE, nullptr)) {}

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
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

bool RecursiveLock::Release() { return mutex_ != nullptr && ReleaseMutex(mutex_) != FALSE; }

}  // namespace Quellon::ZULDesktopSDK
