#include "base/recursive_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>
#include <vector>

#ifdef _WIN32
#include "base/windows_first.h"
#endif

namespace {

using Quellon::ZULDesktopSDK::RecursiveLock;

// True when another thread can take the lock within the given time (and gives it back).
[[nodiscard]] bool OtherThreadCanAcquire(RecursiveLock& lock, std::int64_t timeoutMs) {
    bool acquired = false;
    std::thread other([&] {
        acquired = lock.Acquire(timeoutMs);
        if (acquired) {
            static_cast<void>(lock.Release());  // owned: just acquired
        }
    });
    other.join();
    return acquired;
}

TEST(RecursiveLock, OwnerReentersAndHoldsUntilEveryAcquireIsReleased) {
    RecursiveLock lock;
    ASSERT_TRUE(lock.Valid());
    ASSERT_TRUE(lock.Acquire());
    ASSERT_TRUE(lock.Acquire());
    ASSERT_TRUE(lock.Acquire(0));

    EXPECT_TRUE(lock.Release());
    EXPECT_TRUE(lock.Release());
    EXPECT_FALSE(OtherThreadCanAcquire(lock, 20)) << "one acquisition is still outstanding";
    EXPECT_TRUE(lock.Release());
    EXPECT_TRUE(OtherThreadCanAcquire(lock, 1000));
    EXPECT_FALSE(lock.Release()) << "nothing is left to release";
}

TEST(RecursiveLock, TimedAcquireFailsWhileAnotherThreadHoldsIt) {
    RecursiveLock lock;
    ASSERT_TRUE(lock.Acquire());
    for (std::int64_t timeout : {0, 1, 30}) {
        EXPECT_FALSE(OtherThreadCanAcquire(lock, timeout)) << "timeout " << timeout;
    }
    ASSERT_TRUE(lock.Release());
    EXPECT_TRUE(OtherThreadCanAcquire(lock, 0));
}

TEST(RecursiveLock, ReleaseByAThreadThatDoesNotOwnItIsRefused) {
    RecursiveLock lock;
    ASSERT_TRUE(lock.Acquire());
    bool released = true;
    std::thread other([&] { released = lock.Release(); });
    other.join();
    EXPECT_FALSE(released);
    EXPECT_FALSE(OtherThreadCanAcquire(lock, 10)) << "the owner still holds it";
    EXPECT_TRUE(lock.Release());
}

TEST(RecursiveLockGuard, NullLockAcquiresNothing) {
    RecursiveLock::Guard guard(nullptr);
    EXPECT_FALSE(guard.Acquired());
}

TEST(RecursiveLockGuard, ReleasesOnDestruction) {
    RecursiveLock lock;
    {
        RecursiveLock::Guard guard(&lock);
        EXPECT_TRUE(guard.Acquired());
        EXPECT_FALSE(OtherThreadCanAcquire(lock, 10));
    }
    EXPECT_TRUE(OtherThreadCanAcquire(lock, 0));
}

TEST(RecursiveLockGuard, SerialisesConcurrentWriters) {
    RecursiveLock lock;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                RecursiveLock::Guard outer(&lock);
                RecursiveLock::Guard inner(&lock);  // re-entry inside the same scope
                ASSERT_TRUE(outer.Acquired() && inner.Acquired());
                long seen = counter;
                counter = seen + 1;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 4 * 500);
}

// Short holds hand the lock to waiters that spin; a long hold now and then
// sends them past their spin to sleep, and each release must wake one: no
// waiter may be left asleep (the test would not end), none may own the lock
// beside another, and every acquire counts.
TEST(RecursiveLockGuard, WaitersThatSpinAndWaitersThatSleepAllGetTheLock) {
    RecursiveLock lock;
    constexpr int kThreads = 8;
    constexpr int kRounds = 300;
    long counter = 0;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                RecursiveLock::Guard guard(&lock);
                ASSERT_TRUE(guard.Acquired());
                if (inside.fetch_add(1) != 0) {
                    ++overlaps;
                }
                ++counter;
                if ((i + t) % 50 == 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                inside.fetch_sub(1);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(counter, long{kThreads} * kRounds);
    EXPECT_TRUE(lock.Acquire(0)) << "free again";
    EXPECT_TRUE(lock.Release());
}

// Threads that wait with a limit, or only try, are serialised as well; every
// acquire that reports success owns the lock alone.
TEST(RecursiveLockGuard, BoundedAndTryAcquiresSerialiseWriters) {
    struct Case {
        const char* what;
        std::int64_t timeoutMs;
    };
    for (const Case& c : {Case{"bounded", 10000}, Case{"try", 0}, Case{"short", 1}}) {
        RecursiveLock lock;
        long counter = 0;
        std::atomic<long> acquired{0};
        std::atomic<int> inside{0};
        std::atomic<int> overlaps{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 400; ++i) {
                    RecursiveLock::Guard guard(&lock, c.timeoutMs);
                    if (!guard.Acquired()) {
                        continue;
                    }
                    if (inside.fetch_add(1) != 0) {
                        ++overlaps;
                    }
                    ++acquired;
                    long seen = counter;
                    std::this_thread::yield();
                    counter = seen + 1;
                    inside.fetch_sub(1);
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(overlaps.load(), 0) << c.what;
        EXPECT_EQ(counter, acquired.load()) << c.what;
        if (c.timeoutMs >= 10000) {
            EXPECT_EQ(acquired.load(), 4 * 400) << c.what << ": nobody waits that long here";
        }
        EXPECT_TRUE(lock.Acquire(0)) << c.what << ": free again";
        EXPECT_TRUE(lock.Release());
    }
}

TEST(RecursiveLock, TimedAcquireWaitsForTheOwnersRelease) {
    struct Case {
        const char* what;
        std::int64_t timeoutMs;
    };
    const Case cases[] = {
        {"unbounded", -1},
        {"bounded", 10000},
        {"beyond the range of a Win32 wait", std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases) {
        RecursiveLock lock;
        ASSERT_TRUE(lock.Acquire());
        std::atomic<bool> waiting{false};
        bool acquired = false;
        bool released = false;
        std::thread other([&] {
            waiting = true;
            acquired = lock.Acquire(c.timeoutMs);
            released = acquired && lock.Release();
        });
        while (!waiting) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // let it block
        ASSERT_TRUE(lock.Release());
        other.join();
        EXPECT_TRUE(acquired) << c.what;
        EXPECT_TRUE(released) << c.what;
    }
}

// A thread that ends while holding the lock keeps it: nothing hands it over.
// Every other thread's acquire fails at its limit, nothing is released that
// was not acquired, and nothing crashes.
TEST(RecursiveLock, AnOwnerThatEndsKeepsItAndOthersTimeOut) {
    RecursiveLock lock;
    std::thread owner([&] { ASSERT_TRUE(lock.Acquire()); });  // ends without releasing
    owner.join();

    EXPECT_FALSE(lock.Acquire(0));
    EXPECT_FALSE(lock.Acquire(30));
    EXPECT_FALSE(lock.Release()) << "this thread never owned it";
    {
        RecursiveLock::Guard guard(&lock, 20);
        EXPECT_FALSE(guard.Acquired());
    }
    EXPECT_FALSE(lock.Acquire(0)) << "the failed guard released nothing";
}

// The id the platform gives the calling thread: what a lock that named its
// owner by thread id would compare.
#ifdef _WIN32
using ThreadIdentity = DWORD;
ThreadIdentity CurrentIdentity() { return GetCurrentThreadId(); }
#else
using ThreadIdentity = std::thread::id;
ThreadIdentity CurrentIdentity() { return std::this_thread::get_id(); }
#endif

// Wine hands the id of an ended thread to a later thread (here after a few
// hundred more), and the C library natively does so at once. Such a thread
// never held the lock and must not pass as the owner the ended thread was.
TEST(RecursiveLock, AThreadGivenAnEndedOwnersIdIsNotTheOwner) {
    RecursiveLock lock;
    ThreadIdentity ownerId{};
    std::thread owner([&] {
        ownerId = CurrentIdentity();
        ASSERT_TRUE(lock.Acquire());
    });
    owner.join();

    constexpr int kMostThreads = 5000;
    int strangers = 0;
    int acquired = 0;
    int released = 0;
    bool sameId = false;
    while (!sameId && strangers < kMostThreads) {
        std::thread stranger([&] {
            sameId = CurrentIdentity() == ownerId;
            if (lock.Acquire(0)) {
                ++acquired;
            }
            if (lock.Release()) {
                ++released;
            }
        });
        stranger.join();
        ++strangers;
    }
    EXPECT_EQ(acquired, 0) << "of " << strangers << " threads";
    EXPECT_EQ(released, 0) << "of " << strangers << " threads";
    if (!sameId) {
        GTEST_SKIP() << "none of " << kMostThreads << " new threads got the ended owner's id";
    }
    std::printf("thread %d of the new ones got the ended owner's id\n", strangers);
}

#ifdef _WIN32
TEST(RecursiveLock, KeepsTheThreadsLastError) {
    RecursiveLock lock;
    SetLastError(1234);
    ASSERT_TRUE(lock.Acquire());
    EXPECT_EQ(GetLastError(), 1234u);
    ASSERT_TRUE(lock.Acquire(5));
    EXPECT_EQ(GetLastError(), 1234u);
    ASSERT_TRUE(lock.Release());
    ASSERT_TRUE(lock.Release());
    EXPECT_EQ(GetLastError(), 1234u);
    EXPECT_FALSE(lock.Release());
    EXPECT_EQ(GetLastError(), 1234u);
    std::thread other([&] { EXPECT_TRUE(lock.Acquire()); });  // keeps it: ends holding it
    other.join();
    SetLastError(99);
    EXPECT_FALSE(lock.Acquire(20)) << "a timed-out wait";
    EXPECT_EQ(GetLastError(), 99u);
}
#endif

}  // namespace
