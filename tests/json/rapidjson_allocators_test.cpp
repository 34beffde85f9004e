#include "json/internal/rapidjson_allocators.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "failing_heap.h"

namespace {

using JsonTestSupport::FailingHeap;
using Quellon::ZULDesktopSDK::JsonDetail::HeapAllocator;
using Quellon::ZULDesktopSDK::JsonDetail::ParseStackAllocator;

constexpr std::size_t kRefused = 1 << 20;  // the heap refuses requests from this size on

// Fills size bytes of block with a pattern that Holds can check.
void Fill(void* block, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(block);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    }
}
bool Holds(const void* block, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != static_cast<unsigned char>(i * 7 + 3)) {
            return false;
        }
    }
    return true;
}

TEST(FailingHeap, RefusesRequestsFromItsLimitOnAndOnlyWhileItLives) {
    {
        FailingHeap heap(kRefused);
        EXPECT_EQ(std::malloc(kRefused), nullptr);
        EXPECT_EQ(std::realloc(nullptr, kRefused), nullptr);
        void* small = std::malloc(64);
        EXPECT_NE(small, nullptr);
        std::free(small);
        EXPECT_EQ(heap.Refused(), 2u);
    }
    void* large = std::malloc(kRefused);
    EXPECT_NE(large, nullptr);
    std::free(large);
}

TEST(HeapAllocator, ThrowsBadAllocWhereTheHeapAnswersNull) {
    HeapAllocator allocator;
    FailingHeap heap(kRefused);
    EXPECT_THROW(static_cast<void>(allocator.Malloc(kRefused)), std::bad_alloc);

    void* block = allocator.Malloc(100);
    ASSERT_NE(block, nullptr);
    Fill(block, 100);
    EXPECT_THROW(static_cast<void>(allocator.Realloc(block, 100, kRefused)), std::bad_alloc);
    EXPECT_TRUE(Holds(block, 100)) << "the block is still the caller's";
    block = allocator.Realloc(block, 100, 1000);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(Holds(block, 100));
    HeapAllocator::Free(block);
    EXPECT_EQ(heap.Refused(), 2u);
}

TEST(HeapAllocator, ZeroBytesAreNullAsRapidJsonExpects) {
    HeapAllocator allocator;
    EXPECT_EQ(allocator.Malloc(0), nullptr);
    void* block = allocator.Malloc(16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(allocator.Realloc(block, 16, 0), nullptr) << "the block is freed";
    HeapAllocator::Free(nullptr);
}

class ParseStackAllocatorTest : public ::testing::Test {
protected:
    bool InBuffer(const void* block) const {
        const auto* byte = static_cast<const unsigned char*>(block);
        return byte >= buffer && byte < buffer + sizeof buffer;
    }

    alignas(std::max_align_t) unsigned char buffer[1024];
    ParseStackAllocator allocator{buffer, sizeof buffer};
};

TEST_F(ParseStackAllocatorTest, BlocksComeFromTheLentBufferUntilItIsFullThenFromTheHeap) {
    void* first = allocator.Malloc(256);
    void* second = allocator.Malloc(256);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(InBuffer(first));
    EXPECT_TRUE(InBuffer(second));
    EXPECT_GE(static_cast<unsigned char*>(second) - static_cast<unsigned char*>(first), 256);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % alignof(std::max_align_t), 0u);

    void* third = allocator.Malloc(600);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(InBuffer(third)) << "the buffer has no room for 600 more bytes";
    ParseStackAllocator::Free(first);  // nothing to give back
    ParseStackAllocator::Free(second);
    ParseStackAllocator::Free(third);  // the sanitizers see a heap block that is not freed once
    EXPECT_EQ(allocator.Malloc(0), nullptr);
}

TEST_F(ParseStackAllocatorTest, TheLastBlockGrowsInPlaceThenMovesToTheHeapWithItsContent) {
    void* other = allocator.Malloc(128);
    void* block = allocator.Malloc(256);
    Fill(block, 256);
    EXPECT_EQ(allocator.Realloc(block, 256, 512), block) << "room left after the last block";
    EXPECT_EQ(allocator.Realloc(block, 512, 100), block) << "never shrinks";

    void* moved = allocator.Realloc(block, 512, 4096);
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(InBuffer(moved));
    EXPECT_TRUE(Holds(moved, 256));
    EXPECT_EQ(allocator.Malloc(512), block) << "the buffer space the block left is lent again";

    Fill(moved, 4096);
    void* grown = allocator.Realloc(moved, 4096, 1 << 20);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(Holds(grown, 4096)) << "a heap block keeps its content as it grows";
    ParseStackAllocator::Free(grown);
    ParseStackAllocator::Free(other);
}

TEST_F(ParseStackAllocatorTest, ABlockThatIsNotLastMovesOnInTheBufferWhileThereIsRoomThenToTheHeap) {
    void* block = allocator.Malloc(100);
    Fill(block, 100);
    void* after = allocator.Malloc(100);
    void* moved = allocator.Realloc(block, 100, 200);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(InBuffer(moved));
    EXPECT_GT(moved, after) << "the space of a block that was not last stays used";
    EXPECT_TRUE(Holds(moved, 100));

    void* further = allocator.Malloc(100);  // now moved is not last either
    void* onHeap = allocator.Realloc(moved, 200, 800);
    ASSERT_NE(onHeap, nullptr);
    EXPECT_FALSE(InBuffer(onHeap)) << "no room for 800 more bytes";
    EXPECT_TRUE(Holds(onHeap, 100));
    ParseStackAllocator::Free(onHeap);
    ParseStackAllocator::Free(after);
    ParseStackAllocator::Free(further);
}

TEST_F(ParseStackAllocatorTest, ThrowsBadAllocWhereTheHeapAnswersNullAndKeepsTheOldBlock) {
    FailingHeap heap(kRefused);
    EXPECT_THROW(static_cast<void>(allocator.Malloc(kRefused)), std::bad_alloc);

    void* lent = allocator.Malloc(256);
    Fill(lent, 256);
    EXPECT_THROW(static_cast<void>(allocator.Realloc(lent, 256, kRefused)), std::bad_alloc);
    EXPECT_TRUE(Holds(lent, 256));

    void* onHeap = allocator.Realloc(lent, 256, 4096);
    ASSERT_FALSE(InBuffer(onHeap));
    EXPECT_THROW(static_cast<void>(allocator.Realloc(onHeap, 4096, kRefused)), std::bad_alloc);
    EXPECT_TRUE(Holds(onHeap, 256)) << "the block is still valid, and still the caller's to free";
    ParseStackAllocator::Free(onHeap);
    EXPECT_EQ(heap.Refused(), 3u);
}

TEST(ParseStackAllocator, WithoutALentBufferEveryBlockIsOnTheHeap) {
    ParseStackAllocator allocator;
    void* block = allocator.Malloc(16);
    ASSERT_NE(block, nullptr);
    Fill(block, 16);
    block = allocator.Realloc(block, 16, 1000);
    EXPECT_TRUE(Holds(block, 16));
    EXPECT_EQ(allocator.Realloc(block, 1000, 0), nullptr) << "the block is freed";
    EXPECT_EQ(allocator.Realloc(nullptr, 0, 0), nullptr);
}

}  // namespace
