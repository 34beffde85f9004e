#include "base/windows_first.h"

#include "base/internal/lock_platform.h"
#include "base/recursive_lock.h"

#include <atomic>
#include <cstdint>

namespace Quellon::ZULDesktopSDK {

namespace {

static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*),
              "the lock keeps each in one pointer");

using LockPlatform::tokenSlot;

// The last token handed out; 64 bits never wrap, so no two threads share one.
std::atomic<std::uint64_t> lastToken{0};

// The slot, taken on first use; TLS_OUT_OF_INDEXES when none is left.
DWORD TokenSlot() noexcept {
    return SlotTakenOnce(tokenSlot, TLS_OUT_OF_INDEXES, [] { return TlsAlloc(); }, [](DWORD s) { TlsFree(s); });
}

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

// The TLS slot that holds each thread's owner token. Taken once per load of the
// library and given back only after its statics are torn down (a lock may be
// used until then), when a host frees it: a process has about a thousand, and
// a host may load and free the plug-in many more times than that. TlsAlloc
// needs no kernel object; reading and writing the slot are user mode.
std::atomic<DWORD> LockPlatform::tokenSlot{TLS_OUT_OF_INDEXES};

void GiveBackLockSlot() noexcept {
    GiveBackSlot(tokenSlot, TLS_OUT_OF_INDEXES, [](DWORD s) { TlsFree(s); });
}

// A thread's slot starts out null, so nothing is kept per thread beyond the
// slot value and nothing needs releasing when a thread ends.
std::uint64_t LockPlatform::FirstOwnerToken() noexcept {
    const LastErrorKeeper keepLastError;
    const DWORD taken = TokenSlot();
    if (taken == TLS_OUT_OF_INDEXES) {
        return 0;
    }
    const std::uint64_t token = lastToken.fetch_add(1, std::memory_order_relaxed) + 1;
    // Cannot fail for a slot we hold.
    static_cast<void>(TlsSetValue(taken, reinterpret_cast<void*>(static_cast<std::uintptr_t>(token))));
    return token;
}

RecursiveLock::RecursiveLock() : valid_(TokenSlot() != TLS_OUT_OF_INDEXES) { ZUL_COUNT_LOCK(creates); }

RecursiveLock::~RecursiveLock() = default;  // SRW locks and condition variables own nothing to free

bool RecursiveLock::AcquireWaiting(std::uint64_t self, std::int64_t timeoutMs) {
    if (SpinToTake(self)) {
        return true;
    }
    const LastErrorKeeper keepLastError;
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
        if (TryTake(self)) {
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

void RecursiveLock::WakeOneSleeper() noexcept {
    const LastErrorKeeper keepLastError;
    // A sleeper holds the SRW lock from its count until it sleeps, so once this
    // thread has held it the sleeper is asleep and the wake reaches it.
    { const ExclusiveHold hold(reinterpret_cast<SRWLOCK*>(&state_)); }
    WakeConditionVariable(reinterpret_cast<CONDITION_VARIABLE*>(&released_));
}

}  // namespace Quellon::ZULDesktopSDK
