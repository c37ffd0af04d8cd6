// Memory the program has freed, given back to the system. The C library keeps
// what a program frees for its later allocations: after a burst of connections
// or a request that held hundreds of megabytes in many small pieces (a whole
// period's order lines), the process would go on holding them while it serves
// requests that need a fraction of that. Such work asks for the give-back once
// it has freed its memory; the give-back then goes on, whatever the clients
// do, in short steps (os::HeapGiveBack) at the next turns of the event loop,
// one step a turn, so that a client's request waits behind one step at most,
// not behind the whole give-back. A step takes at most kGiveBackStep and
// kGiveBackStepBytes (and one piece); a burst's 130 MB goes back within a
// fraction of a second.
#pragma once

#include <chrono>
#include <cstddef>

namespace cc::os {

inline constexpr std::chrono::microseconds kGiveBackStep{1000};
inline constexpr std::size_t kGiveBackStepBytes = std::size_t(16) << 20;

// Frees that do their own tidying: the C library otherwise keeps small freed
// pieces aside and sorts them all out at the next large allocation, some tens
// of milliseconds in one go after a request freed hundreds of thousands of
// them, with every client waiting. Called once, at the program's start.
void keepFreesShort();

// Gives the free pages of the heap back to the system, a step at each of the
// next turns of the thread's event loop (all at once without one). Asked
// again while a give-back is under way, another follows it, for what was
// freed after it began.
void giveBackFreedMemory();

// True from a give-back's asking until the last of its steps.
bool giveBackUnderWay();

// How many times this thread has asked for a give-back.
int giveBacksAsked();

} // namespace cc::os
