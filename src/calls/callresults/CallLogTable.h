// The week's call log, "CallsCycleServerLog" + YYYYPPWW + suffix in the history
// database of the week's year: the rows call-result recording adds (layout:
// schema callsCycleServerLogLayout()).
#pragma once

#include "calls/CallRow.h"

namespace cc::engine {
class Database;
}

namespace cc::calls {

QString callLogTableName(const QString &periodCode);

// Adds the row under the next NoUrut, making the week's table when it is missing.
double addCallLogRow(engine::Database &db, const QString &periodCode, const CallRow &row);

} // namespace cc::calls
