// Freed memory given back in steps at the loop's next turns: the pages of a
// freed stretch go back over several turns, with other events in between,
// not in one go, and all of them by the end.
#include "platform/os/FreedMemory.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace freed_memory_test {

namespace {

// Blocks small enough that the allocator takes them from the heap, never
// from memory mapped apart; freed together they form one free stretch.
constexpr std::size_t kBlock = 100 * 1024;
constexpr int kBlocks = 640; // 64 MB, four steps' worth of pieces at least

// The share of the whole pages inside `blocks` (each kBlock long) that are
// resident.
double residentShare(const std::vector<char *> &blocks)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    std::size_t pages = 0;
    std::size_t resident = 0;
    std::vector<unsigned char> flags(kBlock / page + 1);
    for (char *block : blocks) {
        const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
        const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(block) + kBlock) & ~(page - 1);
        const std::size_t count = (to - from) / page;
        if (mincore(reinterpret_cast<void *>(from), to - from, flags.data()) != 0)
            return -1;
        for (std::size_t i = 0; i < count; ++i)
            resident += flags[i] & 1;
        pages += count;
    }
    return pages ? double(resident) / double(pages) : -1;
}

} // namespace

TEST(FreedMemory, AFreedStretchGoesBackOverSeveralTurnsOfTheLoopAndWhole)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own memory";
#endif
    // 64 MB written, then freed, with a block in use after it so that it
    // does not end the heap (which the allocator would trim by itself).
    std::vector<char *> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(static_cast<char *>(std::malloc(kBlock)));
        std::memset(blocks.back(), 1, kBlock);
    }
    void *after = std::malloc(kBlock);
    for (char *block : blocks)
        std::free(block);
    ASSERT_GT(residentShare(blocks), 0.9);

    // A call at every turn of the loop watches the stretch while the give-back
    // goes on, and ends the wait once it is done.
    QObject context;
    QEventLoop loop;
    std::vector<double> seen;
    std::function<void()> watch = [&] {
        seen.push_back(residentShare(blocks));
        if (!cc::os::giveBackUnderWay()) {
            loop.quit();
            return;
        }
        QMetaObject::invokeMethod(&context, watch, Qt::QueuedConnection);
    };
    cc::os::giveBackFreedMemory();
    EXPECT_TRUE(cc::os::giveBackUnderWay());
    QMetaObject::invokeMethod(&context, watch, Qt::QueuedConnection);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit); // a guard, not the event awaited
    loop.exec();
    std::free(after);

    ASSERT_FALSE(cc::os::giveBackUnderWay()) << "the give-back never ended";
    // All but the pages the allocator writes its own marks on are back.
    EXPECT_LT(seen.back(), 0.1);
    // Not in one go: the loop turned while some of it was back and some not.
    int partly = 0;
    for (const double share : seen)
        partly += share > 0.1 && share < 0.9;
    EXPECT_GE(partly, 2) << "seen " << seen.size() << " turns";
}

} // namespace freed_memory_test
