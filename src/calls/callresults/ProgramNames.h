// The programme names of a sales record card row. A call-cycle record of the
// success group, or of no known result, gets one blank in each of the five
// columns; a success-group row then takes the names its record carries, from
// 1351 when it names a stock location, else from 1571 (comprehensive) or 1211.
// Not-success, time-out and invoicing rows get none.
#pragma once

#include "calls/CallRow.h"

namespace cc::calls {

// The row with its programme names, checked again against the card's layout
// (a name longer than its column refuses the record).
CallRow withProgramNames(CallRow card, const QString &record, bool invoicing);

} // namespace cc::calls
