/*
 * Holds one set-up record per process, built at the first call.
 */
#include "startup/SetupValues.h"

namespace cc::startup {

SetupValues &setup()
{
    static SetupValues values;
    return values;
}

} // namespace cc::startup
