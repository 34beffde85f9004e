#include "base/recursive_lock.h"

#include <gtest/gtest.h>

#include <atomic>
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

#ifdef _WIN32
TEST(RecursiveLock, AbandonedByADeadOwnerCountsAsAcquiredAndIsReleased) {
    RecursiveLock lock;
    std::thread owner([&] { ASSERT_TRUE(lock.Acquire()); });  // ends without releasing
    owner.join();

    ASSERT_TRUE(lock.Acquire(1000)) << "WAIT_ABANDONED must hand the lock to the waiter";
    {
        RecursiveLock::Guard reentry(&lock);
        EXPECT_TRUE(reentry.Acquired());
    }
    EXPECT_TRUE(lock.Release());
    EXPECT_TRUE(OtherThreadCanAcquire(lock, 1000)) << "no acquisition may stay behind";
}
#endif

}  // namespace
