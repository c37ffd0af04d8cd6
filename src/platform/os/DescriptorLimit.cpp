/*
 * Lifts the soft limit to the hard one, which needs no privilege, and answers the limit in force.
 */
#include "platform/os/DescriptorLimit.h"

#include <sys/resource.h>

namespace cc::os {

long raiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // If this is refused, limit keeps the old values and the answer stays true.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? -1 : static_cast<long>(limit.rlim_cur);
}

} // namespace cc::os
