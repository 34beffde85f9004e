#include "json/block_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "json/json_text.h"
#include "json/json_value.h"

#ifdef _WIN32
#include "base/windows_first.h"
#include <psapi.h>
#else
#include <fstream>
#include <unistd.h>
#endif

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace Quellon::ZULDesktopSDK::JsonDetail;

// Blocks of the heap of one class's full size, given back at the end.
class HeapBlocks {
public:
    HeapBlocks(std::size_t count, std::size_t sizeClass) {
        for (std::size_t i = 0; i < count; ++i) {
            blocks_.push_back(::operator new(BlockBytes(sizeClass)));
        }
    }
    ~HeapBlocks() {
        for (void* block : blocks_) {
            ::operator delete(block);
        }
    }
    HeapBlocks(const HeapBlocks&) = delete;
    HeapBlocks& operator=(const HeapBlocks&) = delete;
    void* operator[](std::size_t i) const { return blocks_[i]; }

private:
    std::vector<void*> blocks_;
};

TEST(BlockCache, SizesFallIntoClassesOfSixteenBytes) {
    struct Case {
        std::size_t size;
        std::size_t sizeClass;
    };
    for (const Case& c : {Case{1, 0}, Case{16, 0}, Case{17, 1}, Case{136, 8}, Case{255, 15}, Case{256, 15}}) {
        EXPECT_EQ(BlockClass(c.size), c.sizeClass) << c.size;
        EXPECT_GE(BlockBytes(BlockClass(c.size)), c.size) << c.size;
    }
    EXPECT_EQ(BlockClass(kLargestCachedBlock), kBlockClasses - 1);
}

TEST(BlockCache, GivesBackTheBlocksOfAClassLastKeptFirstAndOnlyOfThatClass) {
    BlockCache cache;
    HeapBlocks blocks(3, 2);
    EXPECT_EQ(cache.Take(2), nullptr) << "an empty cache";
    ASSERT_TRUE(cache.Keep(blocks[0], 2));
    ASSERT_TRUE(cache.Keep(blocks[1], 2));
    EXPECT_EQ(cache.KeptBytes(), 2 * BlockBytes(2));
    EXPECT_EQ(cache.Take(3), nullptr) << "another class";
    EXPECT_EQ(cache.Take(1), nullptr) << "another class";
    EXPECT_EQ(cache.Take(2), blocks[1]);
    EXPECT_EQ(cache.Take(2), blocks[0]);
    EXPECT_EQ(cache.Take(2), nullptr);
    EXPECT_EQ(cache.KeptBytes(), 0u);
}

TEST(BlockCache, KeepsNoMoreThanItsLimitAndReleasesEverythingItKept) {
    BlockCache cache;
    const std::size_t sizeClass = kBlockClasses - 1;
    const std::size_t fits = kCachedBytesPerThread / BlockBytes(sizeClass);
    std::vector<void*> kept;
    for (std::size_t i = 0; i < fits; ++i) {
        kept.push_back(::operator new(BlockBytes(sizeClass)));
        ASSERT_TRUE(cache.Keep(kept.back(), sizeClass)) << i;
    }
    EXPECT_EQ(cache.KeptBytes(), fits * BlockBytes(sizeClass));
    void* beyond = ::operator new(BlockBytes(0));
    EXPECT_FALSE(cache.Keep(beyond, 0)) << "full: not even the smallest block";
    ::operator delete(beyond);
    cache.Release();  // the blocks go back to the heap (a leak checker would see any left)
    EXPECT_EQ(cache.KeptBytes(), 0u);
    EXPECT_EQ(cache.Take(sizeClass), nullptr);
}

// A block of a class holds the class's full size, whatever size was asked for:
// a later request of the same class may get it.
TEST(BlockCache, AllocatedBlocksHoldTheirClassesFullSize) {
    for (std::size_t size : {std::size_t{1}, std::size_t{24}, std::size_t{136}, kLargestCachedBlock,
                             kLargestCachedBlock + 1, std::size_t{4096}}) {
        void* block = AllocateBlock(size);
        const std::size_t usable = size <= kLargestCachedBlock ? BlockBytes(BlockClass(size)) : size;
        std::memset(block, 0xA5, usable);  // the sanitizer build checks every byte
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
        FreeBlock(block, size);
    }
    FreeBlock(nullptr, 16);  // nothing to free
}

// Reuse through the thread's cache; absent where no thread has one.
class ThreadCacheTest : public testing::Test {
protected:
    void SetUp() override {
        BlockCache* cache = ThreadBlockCache();
        if (cache == nullptr) {
            GTEST_SKIP() << "this build keeps no thread cache: under AddressSanitizer every block comes from the "
                            "heap, which keeps freed memory away from reuse so that a use after free shows";
        }
        cache->Release();  // what earlier tests left there goes
    }
};

TEST_F(ThreadCacheTest, ABlockFreedIsGivenAgainToTheSameThreadForItsClass) {
    void* block = AllocateBlock(100);
    FreeBlock(block, 100);
    EXPECT_EQ(AllocateBlock(112), block) << "the same class (97 to 112 bytes)";
    FreeBlock(block, 112);
    void* other = AllocateBlock(200);
    EXPECT_NE(other, block) << "another class";
    FreeBlock(other, 200);
    EXPECT_EQ(AllocateBlock(97), block);
    FreeBlock(block, 97);
}

TEST_F(ThreadCacheTest, ABlockFreedOnAnotherThreadGoesToThatThreadsCache) {
    void* block = AllocateBlock(64);
    void* takenThere = nullptr;
    std::thread other([&] {
        FreeBlock(block, 64);
        takenThere = AllocateBlock(64);
        FreeBlock(takenThere, 64);
    });
    other.join();
    EXPECT_EQ(takenThere, block);
}

TEST_F(ThreadCacheTest, LargeBlocksAndBlocksFreedWhileCachingIsOffGoToTheHeap) {
    BlockCache& cache = *ThreadBlockCache();
    const std::size_t before = cache.KeptBytes();
    void* large = AllocateBlock(kLargestCachedBlock + 1);
    FreeBlock(large, kLargestCachedBlock + 1);
    EXPECT_EQ(cache.KeptBytes(), before);

    SetBlockCachesEnabled(false);
    void* small = AllocateBlock(32);
    FreeBlock(small, 32);
    const std::size_t whileOff = cache.KeptBytes();
    SetBlockCachesEnabled(true);
    EXPECT_EQ(whileOff, before);
    void* again = AllocateBlock(32);
    FreeBlock(again, 32);
    EXPECT_EQ(cache.KeptBytes(), before + BlockBytes(BlockClass(32))) << "caching again";
}

// The JSON model's nodes and slots: a tree built and released leaves its
// blocks in the cache, and the same tree built again takes them, whole.
TEST_F(ThreadCacheTest, ATreeBuiltAgainTakesTheBlocksOfTheTreeReleasedBefore) {
    const std::string text = "{\"a\": [1, 2, {\"b\": \"c\"}], \"d\": \"e\"}";
    BlockCache& cache = *ThreadBlockCache();
    std::size_t kept = 0;
    {
        JsonValue value;
        ASSERT_TRUE(ParseJsonText(text, value));
        kept = cache.KeptBytes();
    }
    const std::size_t released = cache.KeptBytes();
    EXPECT_GT(released, kept);
    JsonValue again;
    ASSERT_TRUE(ParseJsonText(text, again));
    EXPECT_EQ(cache.KeptBytes(), kept);
    EXPECT_EQ(ToJsonText(again), "{\n    \"a\": [\n        1,\n        2,\n        {\n            \"b\": \"c\"\n"
                                 "        }\n    ],\n    \"d\": \"e\"\n}");
}

// The memory this process holds, in bytes (its working set).
double ResidentBytes() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
               ? static_cast<double>(counters.WorkingSetSize)
               : 0;
#else
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
#endif
}

// Each thread that ends gives its cache back: threads that each left a full
// cache behind would hold kCachedBytesPerThread apiece more than threads that
// cached nothing (the control, which has the same costs of a thread).
TEST_F(ThreadCacheTest, ThreadsThatEndGiveTheirCachesBack) {
    constexpr int kThreads = 1000;
    constexpr int kWarmUpThreads = 256;
    constexpr std::size_t kSize = 128;
    const auto growthOver = [](bool fill) {
        const auto run = [fill] {
            std::vector<void*> blocks;
            for (std::size_t i = 0; fill && i < kCachedBytesPerThread / kSize; ++i) {
                blocks.push_back(AllocateBlock(kSize));
            }
            for (void* block : blocks) {
                FreeBlock(block, kSize);
            }
        };
        // The first threads' costs stay out: an allocator's own per-thread
        // bookkeeping (ThreadSanitizer's grows over the first hundred or so
        // threads that allocate) is no cache left behind.
        for (int t = 0; t < kWarmUpThreads; ++t) {
            std::thread(run).join();
        }
        const double before = ResidentBytes();
        for (int t = 0; t < kThreads; ++t) {
            std::thread(run).join();
        }
        return ResidentBytes() - before;
    };
    if (ResidentBytes() <= 0) {
        GTEST_SKIP() << "the process's memory cannot be read here";
    }
    const double control = growthOver(false);
    const double filled = growthOver(true);
    const double leftBehind = static_cast<double>(kThreads) * static_cast<double>(kCachedBytesPerThread);
    EXPECT_LT(filled - control, leftBehind / 4)
        << "grew by " << filled << " bytes over " << kThreads << " threads, " << control << " without caching";
}

}  // namespace
