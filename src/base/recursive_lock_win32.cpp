#include "base/windows_first.h"

#include "base/recursive_lock.h"

#include <atomic>
#include <cstdint>

namespace Quellon::ZULDesktopSDK {

namespace {

static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*),
              "the lock keeps each in one pointer");

// The TLS slot that holds each thread's owner token. Taken once per load of the
// library and never given back: a lock may still be used while the statics are
// torn down, and a slot freed by then could already belong to someone else.
// TlsAlloc needs no kernel object; reading and writing the slot are user mode.
std::atomic<DWORD> tokenSlot{TLS_OUT_OF_INDEXES};
// The last token handed out; 64 bits never wrap, so no two threads share one.
std::atomic<std::uint64_t> lastToken{0};

// The slot, taken on first use; TLS_OUT_OF_INDEXES when none is left.
DWORD TokenSlot() noexcept {
    const DWORD slot = tokenSlot.load(std::memory_order_acquire);
    if (slot != TLS_OUT_OF_INDEXES) {
        return slot;
    }
    const DWORD fresh = TlsAlloc();
    if (fresh == TLS_OUT_OF_INDEXES) {
        return fresh;
    }
    DWORD expected = TLS_OUT_OF_INDEXES;
    if (!tokenSlot.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) {
        TlsFree(fresh);  // another thread was first; nothing was stored in ours
        return expected;
    }
    return fresh;
}

// The calling thread's token, given on its first use of any lock; 0 when there
// is no slot. A thread's slot starts out null, so nothing is kept per thread
// beyond the slot value and nothing needs releasing when a thread ends.
std::uint64_t CurrentToken() noexcept {
    const DWORD slot = TokenSlot();
    if (slot == TLS_OUT_OF_INDEXES) {
        return 0;
    }
    auto token = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(TlsGetValue(slot)));
    if (token == 0) {
        token = lastToken.fetch_add(1, std::memory_order_relaxed) + 1;
        static_cast<void>(TlsSetValue(slot, reinterpret_cast<void*>(static_cast<std::uintptr_t>(token))));  // cannot fail for a slot we hold
    }
    return token;
}

// Restores the thread's last error when the scope ends: TlsGetValue clears it,
// and a timed-out wait sets it.
class LastErrorKeeper {
public:
    LastErrorKeeper() noexcept : error_(GetLastError()) {}
    ~LastErrorKeeper() { SetLastError(error_); }
    LastErrorKeeper(const LastErrorKeeper&) = delete;
    LastErrorKeeper& operator=(const LastErrorKeeper&) = delete;

private:
    DWORD error_;
};

// Holds an SRW lock exclusively for one scope.
class ExclusiveHold {
public:
    explicit ExclusiveHold(SRWLOCK* lock) noexcept : lock_(lock) { AcquireSRWLockExclusive(lock_); }
    ~ExclusiveHold() { ReleaseSRWLockExclusive(lock_); }
    ExclusiveHold(const ExclusiveHold&) = delete;
    ExclusiveHold& operator=(const ExclusiveHold&) = delete;

private:
    SRWLOCK* lock_;
};

}  // namespace

RecursiveLock::RecursiveLock() : valid_(TokenSlot() != TLS_OUT_OF_INDEXES) { ZUL_COUNT_LOCK(creates); }

RecursiveLock::~RecursiveLock() = default;  // SRW locks and condition variables own nothing to free

bool RecursiveLock::Valid() const { return valid_; }

bool RecursiveLock::Acquire(std::int64_t timeoutMs) {
    if (!valid_) {
        return false;
    }
    const LastErrorKeeper keepLastError;
    const std::uint64_t self = CurrentToken();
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
    std::uint64_t unowned = 0;
    if (!owner_.compare_exchange_strong(unowned, self, std::memory_order_acquire, std::memory_order_relaxed)) {
        if (timeoutMs == 0 || !AcquireWaiting(self, timeoutMs)) {
            return false;
        }
    }
    depth_ = 1;
    ZUL_COUNT_LOCK(acquires);
    return true;
}

bool RecursiveLock::AcquireWaiting(std::uint64_t self, std::int64_t timeoutMs) {
    auto* state = reinterpret_cast<SRWLOCK*>(&state_);
    auto* released = reinterpret_cast<CONDITION_VARIABLE*>(&released_);
    // Waits are measured against a deadline, since a wake-up may be spurious or
    // lose the race to a thread that takes the lock on its fast path.
    const ULONGLONG start = GetTickCount64();
    const ULONGLONG limit = timeoutMs < 0 ? 0 : static_cast<ULONGLONG>(timeoutMs);
    const ExclusiveHold hold(state);
    // Counted before the owner is looked at again: a release that stores 0
    // after that look then sees the count and wakes this thread (sequentially
    // consistent, so neither side can miss the other).
    waiters_.fetch_add(1);
    bool acquired = false;
    for (;;) {
        std::uint64_t unowned = 0;
        if (owner_.compare_exchange_strong(unowned, self)) {
            acquired = true;
            break;
        }
        DWORD wait = INFINITE;
        if (timeoutMs >= 0) {
            const ULONGLONG elapsed = GetTickCount64() - start;
            if (elapsed >= limit) {
                break;
            }
            const ULONGLONG left = limit - elapsed;
            wait = left >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(left);  // INFINITE itself is unbounded
        }
        // False on a timeout; the loop then looks at the owner and the clock again.
        static_cast<void>(SleepConditionVariableSRW(released, state, wait, 0));
    }
    waiters_.fetch_sub(1);
    return acquired;
}

bool RecursiveLock::Release() {
    if (!valid_) {
        return false;
    }
    const LastErrorKeeper keepLastError;
    const std::uint64_t self = CurrentToken();
    if (self == 0 || owner_.load(std::memory_order_relaxed) != self) {
        return false;
    }
    ZUL_COUNT_LOCK(releases);
    if (--depth_ != 0) {
        return true;
    }
    owner_.store(0);
    if (waiters_.load() != 0) {
        // A waiter holds the SRW lock from its count until it sleeps, so once
        // this thread has held it the waiter is asleep and the wake reaches it.
        { const ExclusiveHold hold(reinterpret_cast<SRWLOCK*>(&state_)); }
        WakeConditionVariable(reinterpret_cast<CONDITION_VARIABLE*>(&released_));
    }
    return true;
}

}  // namespace Quellon::ZULDesktopSDK
