#pragma once

#include <cstdint>

#ifdef ZULCONNECTION_LOCK_COUNTERS
#include <atomic>
#endif

#ifndef _WIN32
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace Quellon::ZULDesktopSDK {

// A recursive lock: on Windows one unnamed Win32 mutex, not initially owned;
// in the native build the same semantics over the standard library.
// Thread safety: every operation may be called from any thread. The owning
// thread may acquire again; each successful Acquire is matched by one Release.
class RecursiveLock {
public:
    // Creates the mutex. When that fails, Valid() is false and Acquire fails.
    RecursiveLock();
    ~RecursiveLock();
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

    [[nodiscard]] bool Valid() const;

    // Waits at most timeoutMs milliseconds (a negative value waits without limit).
    // True when the calling thread now owns the lock. That includes taking over a
    // Win32 mutex whose owner thread ended while holding it (WAIT_ABANDONED): the
    // caller then owns it and must release it, or it would stay held forever.
    [[nodiscard]] bool Acquire(std::int64_t timeoutMs = -1);

    // Releases one acquisition. False, with nothing changed, when the calling
    // thread does not own the lock.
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
#ifdef _WIN32
    void* mutex_;  // HANDLE; null when creation failed
#else
    // Ownership is explicit (rather than a std::recursive_timed_mutex) so that a
    // Release by another thread is refused instead of being undefined behaviour.
    std::mutex state_;
    std::condition_variable released_;
    std::thread::id owner_;    // guarded by state_
    std::uint64_t depth_ = 0;  // guarded by state_
#endif
};

#ifdef ZULCONNECTION_LOCK_COUNTERS
// Benchmark builds only (the option is off everywhere else, where this costs
// nothing): process-wide counts of lock creations, successful acquisitions and
// successful releases, for reporting lock traffic per operation.
struct RecursiveLockCounters {
    static std::atomic<std::uint64_t> creates;
    static std::atomic<std::uint64_t> acquires;
    static std::atomic<std::uint64_t> releases;
};
#define ZUL_COUNT_LOCK(counter) ::Quellon::ZULDesktopSDK::RecursiveLockCounters::counter.fetch_add(1, std::memory_order_relaxed)
#else
#define ZUL_COUNT_LOCK(counter) static_cast<void>(0)
#endif

}  // namespace Quellon::ZULDesktopSDK
