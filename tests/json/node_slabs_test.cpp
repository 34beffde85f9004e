#include "json/internal/node_slabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "json/json_text.h"
#include "json/json_value.h"
#include "json_test_support.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace Quellon::ZULDesktopSDK::JsonDetail;

struct Block {
    unsigned char* bytes;
    std::size_t size;
    unsigned char mark;
};

void Fill(const Block& block) { std::memset(block.bytes, block.mark, block.size); }
bool Holds(const Block& block) {
    return std::all_of(block.bytes, block.bytes + block.size, [&](unsigned char b) { return b == block.mark; });
}

// Blocks of many sizes over several slabs, each filled with its own mark.
std::vector<Block> MakeBlocks(SlabArena& arena, std::size_t count) {
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t size = 1 + (i * 37) % kLargestSlabBlock;
        blocks.push_back({static_cast<unsigned char*>(arena.Allocate(size)), size, static_cast<unsigned char>(i)});
        Fill(blocks.back());
    }
    return blocks;
}

TEST(SlabArena, BlocksAreAlignedApartAndPackedIntoSlabs) {
    SlabArena arena;
    const std::vector<Block> blocks = MakeBlocks(arena, 5000);  // about ten slabs
    std::vector<std::uintptr_t> slabs;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(blocks[i].bytes);
        EXPECT_EQ(address % 8, 0u) << i;
        slabs.push_back(address & ~(kSlabBytes - 1));
        if (i > 0 && slabs[i] == slabs[i - 1]) {
            EXPECT_GE(address, reinterpret_cast<std::uintptr_t>(blocks[i - 1].bytes) + blocks[i - 1].size) << i;
        }
    }
    std::sort(slabs.begin(), slabs.end());
    const auto distinct = static_cast<std::size_t>(std::unique(slabs.begin(), slabs.end()) - slabs.begin());
    EXPECT_GT(distinct, 5u);
    EXPECT_LT(distinct, 20u) << "blocks of a slab are packed";
    for (const Block& block : blocks) {
        EXPECT_TRUE(Holds(block));
        FreeSlabBlock(block.bytes);
    }
}

// A slab goes back with its last block, whichever comes last: the arena or
// the blocks, in any order. A slab given back too early shows as a block
// that changed (or, under AddressSanitizer, as a use after free).
TEST(SlabArena, SlabsStayWhileAnyOfTheirBlocksLives) {
    std::mt19937 random(7);
    std::vector<Block> left;
    {
        SlabArena arena;
        std::vector<Block> blocks = MakeBlocks(arena, 4000);
        std::shuffle(blocks.begin(), blocks.end(), random);
        // Half go while the arena still carves.
        for (std::size_t i = 0; i < blocks.size() / 2; ++i) {
            FreeSlabBlock(blocks[i].bytes);
        }
        left.assign(blocks.begin() + static_cast<std::ptrdiff_t>(blocks.size() / 2), blocks.end());
        for (const Block& block : MakeBlocks(arena, 500)) {
            left.push_back(block);
        }
    }
    std::shuffle(left.begin(), left.end(), random);
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_TRUE(Holds(left[i])) << i;
        FreeSlabBlock(left[i].bytes);
        for (std::size_t j = i + 1; j < left.size(); j += 97) {
            ASSERT_TRUE(Holds(left[j])) << j << " after " << i;
        }
    }
}

TEST(SlabFrees, ARunOfFreesCountsAsTheirNumberAcrossSlabs) {
    std::vector<Block> blocks;
    {
        SlabArena arena;
        blocks = MakeBlocks(arena, 3000);
    }
    {
        SlabFrees frees;
        for (std::size_t i = 0; i < blocks.size(); i += 2) {
            ASSERT_TRUE(Holds(blocks[i]));
            frees.Free(blocks[i].bytes);
        }
        frees.Flush();
        for (std::size_t i = 1; i < blocks.size(); i += 2) {
            ASSERT_TRUE(Holds(blocks[i])) << i;
        }
        for (std::size_t i = 1; i < blocks.size(); i += 2) {
            frees.Free(blocks[i].bytes);
        }
    }  // the last run ends here
}

TEST(SlabArena, BlocksMayBeFreedOnOtherThreadsAtOnce) {
    std::vector<Block> blocks;
    {
        SlabArena arena;
        blocks = MakeBlocks(arena, 6000);
    }
    const auto freeEvery = [&](std::size_t first) {
        for (std::size_t i = first; i < blocks.size(); i += 3) {
            FreeSlabBlock(blocks[i].bytes);
        }
    };
    std::thread a(freeEvery, 0);
    std::thread b(freeEvery, 1);
    freeEvery(2);
    a.join();
    b.join();
}

// A large text parses into slabs (where the build caches blocks): a value
// moved out of the document lives on after the document, released on
// another thread, and reads and writes as it did.
TEST(SlabArena, AValueTakenFromALargeParsedDocumentOutlivesIt) {
    std::string text = "{\"keep\": {\"a\": [1, \"two\", {\"three\": 3}], \"b\": \"" + std::string(300, 'b') + "\"}";
    for (int i = 0; text.size() < 4 * kSlabParseTextBytes; ++i) {
        text += ",\"k" + std::to_string(i) + "\": [" + std::to_string(i) + ", \"" + std::string(i % 50, 'x') + "\"]";
    }
    text += "}";
    JsonValue document;
    ASSERT_TRUE(ParseJsonText(SdkString::FromStdString(text), document));
    JsonValue kept;
    MoveAssign(kept, Member(document, "keep"));
    const std::string written = ToJsonText(kept);
    JsonValue copy(kept);
    std::thread([&] { document = JsonValue(); }).join();
    EXPECT_EQ(ToJsonText(kept), written);
    EXPECT_EQ(Compare(kept, copy), 0);
    EXPECT_EQ(JsonTestSupport::Compact(kept), "{\"a\":[1,\"two\",{\"three\":3}],\"b\":\"" + std::string(300, 'b') + "\"}");
    // Changed after its document went: a member added, an element appended.
    Member(kept, "c") = JsonValue::FromNumber(4);
    Element(Member(kept, "a"), -1) = JsonValue::FromText("five");
    EXPECT_EQ(JsonTestSupport::Compact(kept),
              "{\"a\":[1,\"two\",{\"three\":3},\"five\"],\"b\":\"" + std::string(300, 'b') + "\",\"c\":4}");
}

}  // namespace
