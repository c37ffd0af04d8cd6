#include "platform/os/HeapGiveBack.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <iterator>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define CC_HEAP_GIVE_BACK 1
#endif

namespace cc::os {

namespace {

#if defined(CC_HEAP_GIVE_BACK)
// The start of the heap the program break ends ("[heap]" in the process's
// map); 0 when there is none.
std::uintptr_t brkHeapStart()
{
    // The file reports no size: read to its end, not up to its size.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (line.trimmed().endsWith("[heap]"))
            return std::uintptr_t(line.left(line.indexOf('-')).toULongLong(nullptr, 16));
    }
    return 0;
}

// Gives back a piece the allocator mapped apart (no free stretch of its size
// was left in the heap) without moving the allocator's thresholds. Freeing a
// mapped block larger than the mmap threshold raises that threshold to the
// block's size, and the trim threshold to twice that, for the rest of the
// process: after a 2 MB piece, every buffer of 128 KB to 2 MB would be taken
// from the heap and its top kept, where before they were mapped apart and
// unmapped when freed. Shrunk to one page first (the allocator remaps it
// smaller where it lies), it is below any threshold the allocator moves to
// (128 KB at the least), and its free changes nothing.
void freeMappedApart(void *piece)
{
    if (void *const shrunk = std::realloc(piece, 1))
        piece = shrunk;
    std::free(piece);
}
#endif

} // namespace

HeapGiveBack::HeapGiveBack()
{
#if defined(CC_HEAP_GIVE_BACK)
    heapStart_ = brkHeapStart();
    most_ = mallinfo2().fordblks + kPieceSizes[0];
#endif
    if (!heapStart_)
        size_ = std::size(kPieceSizes);
}

HeapGiveBack::~HeapGiveBack()
{
    finish();
}

bool HeapGiveBack::done() const
{
    return size_ >= std::size(kPieceSizes);
}

bool HeapGiveBack::step(std::chrono::microseconds budget, std::size_t mostBytes)
{
    QElapsedTimer clock;
    clock.start();
    std::size_t takenNow = 0;
    while (!done()) {
        const std::size_t before = taken_;
        if (takePiece())
            takenNow += taken_ - before;
        if (takenNow >= mostBytes || clock.nsecsElapsed() >= budget.count() * 1000)
            break;
    }
    return !done();
}

// One piece of the current size: its whole pages released when it came from a
// free stretch of the heap; the size done when it did not. False when the
// size is done.
bool HeapGiveBack::takePiece()
{
#if defined(CC_HEAP_GIVE_BACK)
    if (taken_ >= most_) { // as much as there was free: what follows was freed since
        size_ = std::size(kPieceSizes);
        return false;
    }
    const std::size_t size = kPieceSizes[size_];
    const auto heapEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
    void *const piece = std::malloc(size);
    if (!piece) {
        ++size_;
        return false;
    }
    // Not from the heap as it was (the piece was mapped apart, or the heap
    // grew for it): no free stretch of this size is left.
    const auto from = reinterpret_cast<std::uintptr_t>(piece);
    const auto heapNow = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (from < heapStart_ || from + size > heapNow) {
        freeMappedApart(piece);
        ++size_;
        return false;
    }
    pieces_.push_back(piece);
    if (heapNow != heapEnd) {
        ++size_;
        return false;
    }
    taken_ += size;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (from + page - 1) & ~(page - 1);
    const std::uintptr_t end = (from + size) & ~(page - 1);
    if (end > first && madvise(reinterpret_cast<void *>(first), end - first, MADV_DONTNEED) == 0)
        released_ += end - first;
    return true;
#else
    size_ = std::size(kPieceSizes);
    return false;
#endif
}

void HeapGiveBack::finish()
{
    for (void *piece : pieces_)
        std::free(piece);
    pieces_.clear();
    size_ = std::size(kPieceSizes);
}

} // namespace cc::os

#undef CC_HEAP_GIVE_BACK
