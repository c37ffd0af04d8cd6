// A give-back in pieces releases only the pages of pieces it took itself: the
// memory in use keeps every byte, the freed stretches are used again as
// before, each step stays within the bytes it was given, and the allocator
// maps large blocks apart afterwards as it did before (checked in a process
// of its own, whose allocator is as at the program's start).
#include "platform/os/HeapGiveBack.h"

#include "support/ServerWaits.h"
#include "support/ThisTestInAChild.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

#include <cstdint>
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

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
const char *const kFreshProcess = "CC_HEAP_GIVE_BACK_FRESH_PROCESS";

// True in a process of the test program that runs this test alone: the test
// goes on. Elsewhere false, once the test has run in such a child and taken
// its outcome. The allocator's thresholds move for the rest of a process
// whenever a block it mapped apart is freed (any earlier test may have done
// so), and only a new process has them as at the program's start.
bool inAFreshProcess()
{
    if (qEnvironmentVariableIsSet(kFreshProcess))
        return true;
    QProcessEnvironment variables;
    variables.insert(QLatin1String(kFreshProcess), QStringLiteral("1"));
    cc::test::passesInAChild(variables, cc::test::serverWait(60000), "in a process of its own");
    return false;
}

// Holds a block of `bytes` in every free stretch of the heap that has room for
// one, up to and with the first block the heap has to grow for (or that lies
// outside it): the heap then keeps no free stretch of `bytes` or more but its
// top, which the growth leaves at the allocator's pad (128 KB at the program's
// start). What the process freed before is taken so, and a larger block the
// allocator keeps in the heap afterwards shows its thresholds, not free room
// left behind.
void holdFreeStretches(std::vector<void *> &held, std::size_t bytes)
{
    for (;;) {
        const auto heapEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
        void *const block = std::malloc(bytes);
        if (!block)
            return;
        held.push_back(block);
        const auto from = reinterpret_cast<std::uintptr_t>(block);
        if (reinterpret_cast<std::uintptr_t>(sbrk(0)) != heapEnd || from + bytes > heapEnd)
            return;
    }
}
#endif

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

TEST(HeapGiveBack, LeavesTheAllocatorMappingLargeBlocksApartAsBefore)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the give-back works on the C library's own heap only";
#else
    if (!inAFreshProcess())
        return;
    // Blocks the allocator maps apart while its thresholds are those of the
    // program's start: between the two largest pieces, and below the largest.
    // Each is held to the end, so that none of them moves a threshold itself.
    // The free stretches the process has left in the heap so far are held
    // first, so that none of them serves such a block.
    const std::size_t sizes[] = {std::size_t(160) << 10, std::size_t(512) << 10, std::size_t(1536) << 10};
    constexpr std::size_t kBlock = 100 * 1024;
    std::vector<void *> held;
    holdFreeStretches(held, kBlock);
    const auto mappedApart = [&held](std::size_t bytes) {
        const std::size_t before = mallinfo2().hblks;
        held.push_back(std::malloc(bytes));
        return mallinfo2().hblks == before + 1;
    };
    for (const std::size_t bytes : sizes)
        ASSERT_TRUE(mappedApart(bytes)) << bytes << " bytes kept in the heap before any give-back";

    // A free stretch of 4 MB for the pieces, a block in use after it. Once it
    // is taken, no free stretch is left for a piece of 2 MB or 256 KB: the
    // allocator maps the next one apart.
    constexpr int kBlocks = 40;
    std::vector<void *> stretch;
    for (int i = 0; i < kBlocks; ++i)
        stretch.push_back(std::malloc(kBlock));
    void *const after = std::malloc(kBlock);
    for (void *block : stretch)
        std::free(block);
    {
        cc::os::HeapGiveBack heap;
        while (heap.step(std::chrono::microseconds(1000), std::size_t(16) << 20)) { }
        heap.finish();
        EXPECT_GE(heap.releasedBytes(), std::size_t(2) << 20);
    }
    // The stretch taken again, as the program takes what it freed: a large
    // block finds no free stretch, as before.
    for (void *&block : stretch)
        block = std::malloc(kBlock);

    for (const std::size_t bytes : sizes)
        EXPECT_TRUE(mappedApart(bytes)) << bytes << " bytes kept in the heap after a give-back";
    for (void *block : stretch)
        std::free(block);
    std::free(after);
    for (void *block : held)
        std::free(block);
#endif
}

} // namespace heap_give_back_test
