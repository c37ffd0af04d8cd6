// Memory the program has freed, given back to the system. The C library keeps
// what a program frees for its later allocations: after a request that held
// hundreds of megabytes in many small pieces (a whole period's order lines),
// the process would go on holding them while it serves requests that need a
// fraction of that. Giving them back costs a walk over the free lists, a few
// milliseconds: call it once after such a request, not after every free.
#pragma once

namespace cc::os {

// Gives the unused pages of the heap back to the system; nothing where the C
// library has no such call.
void giveBackFreedMemory();

} // namespace cc::os
