// Memory the program has freed, given back to the system. The C library keeps
// what a program frees for its later allocations: after a request that held
// hundreds of megabytes in many small pieces (a whole period's order lines),
// the process would go on holding them while it serves requests that need a
// fraction of that. Giving them back walks the free lists and hands the
// system every free page, one call per free stretch; on a heap as large as a
// large site's server's that keeps the thread some hundreds of milliseconds,
// all other clients waiting. So a request that freed much asks for it to be
// done once the clients are quiet: once no client has sent anything for
// half a second (kQuietMilliseconds). While clients keep sending, the memory
// stays with the process for the next such request; it does not grow with
// their number, as such requests take the memory in turn.
#pragma once

namespace cc::os {

inline constexpr int kQuietMilliseconds = 500;

// Frees that do their own tidying: the C library otherwise keeps small freed
// pieces aside and sorts them all out at the next large allocation, some tens
// of milliseconds in one go after a request freed hundreds of thousands of
// them, with every client waiting. Called once, at the program's start.
void keepFreesShort();

// Gives the unused pages of the heap back to the system once no client has
// sent anything for kQuietMilliseconds (at once without an event loop);
// nothing where the C library has no such call.
void giveBackFreedMemoryWhenQuiet();

// A client sent something: a give-back waiting for quiet waits on.
void noteClientActivity();

// True while a give-back waits for quiet.
bool giveBackAwaitsQuiet();

} // namespace cc::os
