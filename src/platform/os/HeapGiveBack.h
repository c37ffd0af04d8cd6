// One give-back of the heap's free pages to the system, in pieces of bounded
// work, so that the thread that asked goes on serving in between.
//
// The C library's own give-back (malloc_trim) walks every free stretch of
// the heap and releases its pages in one go that cannot be cut short. The
// system's cost is per page and per call (where measured, 0.5-3 us a page and
// 80-200 us a call), so the 130 MB a burst of connections leaves held the
// thread 13-25 ms, once 131 ms on a loaded machine, and 600 MB freed between
// pieces still in use 0.8 s (docs/benchmarks.md). Calling it on another
// thread does not help: it holds the heap's lock all along, and the serving
// thread waits in its next allocation for as long.
//
// So the free memory is taken in pieces through the allocator itself: a piece
// the allocator hands out from a free stretch is this program's to do with,
// so its whole pages are released (madvise MADV_DONTNEED) and the piece is
// kept, so that the next request gets another free stretch. Pieces are asked
// from large (the large stretches a burst leaves go in few calls) to small
// (what lies between pieces in use); a size is done once the allocator has to
// grow the heap or map new memory for it. A piece it mapped apart goes back at
// once, in a way that leaves the allocator's thresholds as they were (which
// blocks it maps apart, when it trims the heap). Once every size is done, the
// pieces are freed: their stretches are free again, their pages with the system
// until they are used again. Nothing is read or written of memory that is not a
// piece's, so it is as safe as any allocation. While the pieces are held,
// the program's own allocations are served from elsewhere (the heap grows,
// without touching the pages of the held ones); a give-back is over within
// a fraction of a second.
//
// A stretch smaller than the smallest piece keeps its pages: memory that small
// allocations take again first.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cc::os {

class HeapGiveBack {
public:
    // The sizes of the pieces, largest first. The largest bounds the pages one
    // call releases; the smallest holds at least three whole pages.
    static constexpr std::size_t kPieceSizes[] = {std::size_t(2) << 20, std::size_t(256) << 10,
                                                  std::size_t(64) << 10, std::size_t(16) << 10};

    // Takes no more, in all, than the heap had free at the start (and a piece).
    HeapGiveBack();
    // Frees the pieces still held.
    ~HeapGiveBack();
    HeapGiveBack(const HeapGiveBack &) = delete;
    HeapGiveBack &operator=(const HeapGiveBack &) = delete;

    // Takes and releases pieces until `budget` has passed or `mostBytes` have
    // been taken in this step (at least one piece either way). True while
    // pieces are still to be taken; once false, finish() ends the give-back.
    bool step(std::chrono::microseconds budget, std::size_t mostBytes);
    // Frees the pieces held: their stretches go back to the heap.
    void finish();

    // The bytes of the pages released so far (resident or not).
    std::size_t releasedBytes() const { return released_; }
    // True when nothing is left to do (every size is done).
    bool done() const;

private:
    bool takePiece();

    std::vector<void *> pieces_;
    std::size_t size_ = 0; // index into kPieceSizes
    std::size_t taken_ = 0;
    std::size_t most_ = 0;
    std::size_t released_ = 0;
    std::uintptr_t heapStart_ = 0;
};

} // namespace cc::os
