#pragma once

#include <atomic>
#include <cstdint>

namespace Quellon::ZULDesktopSDK {

// A recursive lock. Not a Win32 mutex: creating or waiting on one is a kernel
// call (about 40 us under Wine, a system call on Windows), and a workdata
// event takes locks about a dozen times: with a kernel call each, the process
// would top out at a few thousand events a second on any number of threads.
// This one costs nothing to create, and an uncontended acquire makes no system
// call. A thread that finds it taken spins briefly before it sleeps, as the
// platform's own locks do: the locks of the SDK client are held for well under
// a microsecond (a registry lookup, a facet's handle), and a waiter that slept
// at once would pay a sleep and a wake-up, each a system call, for every
// hand-over, while the threads behind it queue up (a convoy). The native build
// has the same design over the standard library.
// Thread safety: every operation may be called from any thread. The owning
// thread may acquire again; each successful Acquire is matched by one Release.
// A thread that ends while holding the lock keeps it: nothing hands it over (no
// WAIT_ABANDONED), and every other thread's Acquire waits until its limit. Our
// own code never ends a thread while holding a lock; only foreign code run
// under a sender's lock (a library's initialisation) could.
class RecursiveLock {
public:
    // Ready to use; Valid() is false (and Acquire fails) only when the Windows
    // form could not get the per-thread slot that names owners.
    RecursiveLock();
    ~RecursiveLock();
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

#ifdef _WIN32
    [[nodiscard]] bool Valid() const { return valid_; }
#else
    [[nodiscard]] bool Valid() const { return true; }
#endif

    // Waits at most timeoutMs milliseconds (a negative value waits without
    // limit). True when the calling thread now owns the lock. On Windows the
    // thread's last error is kept.
    [[nodiscard]] bool Acquire(std::int64_t timeoutMs = -1);

    // Releases one acquisition. False, with nothing changed, when the calling
    // thread does not own the lock. On Windows the thread's last error is kept.
    [[nodiscard]] bool Release();

    // Acquires on construction and, on destruction, releases only what it
    // acquired. A null lock means nothing is acquired.
    class Guard {
    public:
        explicit Guard(RecursiveLock* lock, std::int64_t timeoutMs = -1);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

        [[nodiscard]] bool Acquired() const { return acquired_; }

    private:
        RecursiveLock* lock_;
        bool acquired_;
    };

private:
    // The owner is named by a token that no other thread of the process ever
    // gets, not by its thread id: Wine, and the C library natively, hand the id
    // of an ended thread to a later thread, which would then pass as the owner
    // of a lock the ended thread kept. A free lock is taken by swapping its
    // owner from 0 in user mode; only a thread that must sleep uses the waiting
    // state below.
    std::atomic<std::uint64_t> owner_{0};    // 0: free
    std::uint64_t depth_ = 0;                // read and written by the owner only
    std::atomic<std::uint32_t> waiters_{0};  // threads that sleep or are about to

#ifdef _WIN32
    // An SRW lock and a condition variable, each one pointer whose initial
    // state is zero, kept as void* so that this header needs no windows.h.
    void* state_ = nullptr;     // SRWLOCK: guards the sleeping
    void* released_ = nullptr;  // CONDITION_VARIABLE: a release with sleepers
    bool valid_;
#endif
    // (The native build's sleepers wait in a table of its own, by the lock's
    // address: a lock costs nothing to make or destroy there either.)

    // Tries to take a free lock for self; true when it did.
    [[nodiscard]] bool TryTake(std::uint64_t self) noexcept;
    // The slow path of Acquire: spins while the owner may release soon, then
    // sleeps until the lock is free and takes it, or gives up at the limit
    // (negative: none). True when this thread owns it.
    [[nodiscard]] bool AcquireWaiting(std::uint64_t self, std::int64_t timeoutMs);
    // Spins for a short while; true once this thread took the lock.
    [[nodiscard]] bool SpinToTake(std::uint64_t self) noexcept;
    // Wakes one sleeping waiter; called by a release that freed the lock and
    // saw waiters.
    void WakeOneSleeper() noexcept;
};

#ifdef ZULCONNECTION_LOCK_COUNTERS
// Benchmark builds only (the option is off everywhere else, where this costs
// nothing): process-wide counts of lock creations, successful acquisitions and
// successful releases, for reporting lock traffic per operation. A count is a
// plain read and write rather than an atomic increment, which would cost the
// measured code as much as the lock itself: exact while one thread uses
// locks, as in the programs that count.
struct RecursiveLockCounters {
    static std::atomic<std::uint64_t> creates;
    static std::atomic<std::uint64_t> acquires;
    static std::atomic<std::uint64_t> releases;

    static void Count(std::atomic<std::uint64_t>& counter) noexcept {
        counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
};
#define ZUL_COUNT_LOCK(counter) \
    ::Quellon::ZULDesktopSDK::RecursiveLockCounters::Count(::Quellon::ZULDesktopSDK::RecursiveLockCounters::counter)
#else
#define ZUL_COUNT_LOCK(counter) static_cast<void>(0)
#endif

}  // namespace Quellon::ZULDesktopSDK
