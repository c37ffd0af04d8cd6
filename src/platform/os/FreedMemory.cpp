#include "platform/os/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace cc::os {

void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    // Also the free pages between pieces still in use, not only the heap's end.
    malloc_trim(0);
#endif
}

} // namespace cc::os
