// A give-back in pieces releases only the pages of pieces it took itself: the
// memory in use keeps every byte, the freed stretches are used again as
// before, and each step stays within the bytes it was given.
#include "platform/os/HeapGiveBack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace heap_give_back_test {

namespace {

struct Block {
    unsigned char *bytes = nullptr;
    std::size_t size = 0;
    unsigned char mark = 0;
};

constexpr std::size_t kLargest = 120000 + 64;

// Every byte of `block` still its mark.
bool intact(const Block &block)
{
    static std::vector<unsigned char> marks(kLargest);
    std::memset(marks.data(), block.mark, block.size);
    return std::memcmp(block.bytes, marks.data(), block.size) == 0;
}

} // namespace

TEST(HeapGiveBack, TheMemoryInUseKeepsItsBytesAndTheFreedIsUsedAgain)
{
    // Pieces of many sizes, each filled with its own mark; every other one
    // freed, so that free stretches of every size lie between pieces in use.
    std::mt19937 random(7);
    std::vector<Block> blocks;
    std::size_t total = 0;
    for (int i = 0; total < (std::size_t(32) << 20); ++i) {
        const std::size_t sizes[] = {48, 900, 5000, 20000, 70000, 120000};
        Block block;
        block.size = sizes[random() % std::size(sizes)] + random() % 64;
        block.bytes = static_cast<unsigned char *>(std::malloc(block.size));
        block.mark = static_cast<unsigned char>(1 + i % 250);
        std::memset(block.bytes, block.mark, block.size);
        blocks.push_back(block);
        total += block.size;
    }
    std::vector<Block> kept;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i % 2 == 0)
            std::free(blocks[i].bytes);
        else
            kept.push_back(blocks[i]);
    }

    {
        cc::os::HeapGiveBack heap;
        constexpr std::size_t kMostBytes = std::size_t(2) << 20;
        int steps = 0;
        while (heap.step(std::chrono::microseconds(1000), kMostBytes))
            ++steps;
#if !defined(__SANITIZE_ADDRESS__)
        // About 16 MB was freed, two thirds of it in stretches of a piece or
        // more: given back, a few MB a step at most.
        EXPECT_GT(heap.releasedBytes(), std::size_t(4) << 20);
        EXPECT_GE(steps, 5);
#endif
        for (const Block &block : kept)
            ASSERT_TRUE(intact(block)) << "a piece of " << block.size << " bytes in use lost its bytes";
        heap.finish();
    }
    for (const Block &block : kept)
        ASSERT_TRUE(intact(block)) << "a piece of " << block.size << " bytes in use lost its bytes";

    // The freed stretches serve new pieces, whose bytes hold.
    std::vector<Block> again;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        Block block{nullptr, kept[i].size, static_cast<unsigned char>(251 - i % 250)};
        block.bytes = static_cast<unsigned char *>(std::malloc(block.size));
        std::memset(block.bytes, block.mark, block.size);
        again.push_back(block);
    }
    for (const Block &block : kept)
        ASSERT_TRUE(intact(block));
    for (const Block &block : again)
        ASSERT_TRUE(intact(block));
    for (const Block &block : kept)
        std::free(block.bytes);
    for (const Block &block : again)
        std::free(block.bytes);
}

} // namespace heap_give_back_test
