// The one-time construction of function-local statics (static_guards_win32.cpp),
// which this program links as the plug-in does: every function-local static in
// it, the test framework's included, is guarded by those functions.
#include "base/windows_first.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include <cxxabi.h>

namespace {

// The guard as the C++ ABI declares it (the test framework's headers include that declaration).
using Guard = __cxxabiv1::__guard;
using __cxxabiv1::__cxa_guard_abort;
using __cxxabiv1::__cxa_guard_acquire;
using __cxxabiv1::__cxa_guard_release;

// The compiler's inline check reads only the guard's first byte.
unsigned char FirstByte(const Guard& guard) { return *reinterpret_cast<const unsigned char*>(&guard); }

TEST(StaticGuards, TheFirstByteSaysConstructedOnlyAfterARelease) {
    Guard guard = 0;
    ASSERT_EQ(__cxa_guard_acquire(&guard), 1) << "a fresh guard is the caller's to construct";
    EXPECT_EQ(FirstByte(guard), 0);
    __cxa_guard_abort(&guard);
    EXPECT_EQ(FirstByte(guard), 0) << "an abandoned construction constructed nothing";
    ASSERT_EQ(__cxa_guard_acquire(&guard), 1) << "after an abort the next caller constructs";
    __cxa_guard_release(&guard);
    EXPECT_NE(FirstByte(guard), 0);
    EXPECT_EQ(__cxa_guard_acquire(&guard), 0) << "a constructed static is not constructed again";
}

// Starts count threads that run body(index) at about the same moment, and joins them.
template <typename Body>
void RunTogether(int count, Body body) {
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&go, &body, i] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            body(i);
        });
    }
    go.store(true);
    for (std::thread& thread : threads) {
        thread.join();
    }
}

std::atomic<int> slowConstructions{0};

struct Slow {
    Slow() {
        slowConstructions.fetch_add(1);
        Sleep(50);  // the other threads arrive while it is under construction
        value = 42;
    }
    int value = 0;
};

int SlowValue() {
    static Slow slow;
    return slow.value;
}

TEST(StaticGuards, ConcurrentFirstUsesConstructOnceAndEveryCallerSeesItConstructed) {
    constexpr int kThreads = 16;
    std::vector<int> seen(kThreads, -1);
    RunTogether(kThreads, [&seen](int i) { seen[static_cast<std::size_t>(i)] = SlowValue(); });
    EXPECT_EQ(slowConstructions.load(), 1);
    EXPECT_EQ(seen, std::vector<int>(kThreads, 42));
}

std::atomic<int> flakyAttempts{0};

// The first construction throws, after the others have begun to wait for it.
struct Flaky {
    Flaky() {
        if (flakyAttempts.fetch_add(1) == 0) {
            Sleep(50);
            throw std::runtime_error("the first construction fails");
        }
    }
};

bool UseFlaky() {
    try {
        static Flaky flaky;
        static_cast<void>(flaky);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

TEST(StaticGuards, AConstructionThatThrowsWakesTheWaitersAndTheNextOneConstructs) {
    std::atomic<int> failed{0};
    std::atomic<int> succeeded{0};
    std::thread first([&] { (UseFlaky() ? succeeded : failed).fetch_add(1); });
    while (flakyAttempts.load() == 0) {
        std::this_thread::yield();
    }
    RunTogether(8, [&](int) { (UseFlaky() ? succeeded : failed).fetch_add(1); });
    first.join();
    EXPECT_EQ(failed.load(), 1);
    EXPECT_EQ(succeeded.load(), 8);
    EXPECT_EQ(flakyAttempts.load(), 2) << "one failed construction, then exactly one more";
    EXPECT_TRUE(UseFlaky());
    EXPECT_EQ(flakyAttempts.load(), 2);
}

// Read through a volatile, so that the statics below are constructed at run time.
int Seven() {
    volatile int seven = 7;
    return seven;
}

int InnerValue() {
    static const int inner = Seven();
    static const int derived = inner * 6;  // a static constructed from another static's
    return derived;
}

struct Outer {
    int value = InnerValue();  // constructs the inner statics while the outer one is under construction
};

int OuterValue() {
    static Outer outer;
    return outer.value;
}

TEST(StaticGuards, AStaticConstructedDuringAnothersConstructionNeedsNoWait) {
    RunTogether(8, [](int) { EXPECT_EQ(OuterValue(), 42); });
}

}  // namespace
