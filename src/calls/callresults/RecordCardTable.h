// The sales record card of a year's history database, "RecordCard" + yyyy +
// suffix: the rows call-result recording adds (layout: schema salesRecordCardLayout()).
#pragma once

#include "calls/CallRow.h"

namespace cc::engine {
class Database;
}

namespace cc::calls {

QString recordCardTableName(const QString &year);

// Adds the row under the next NoUrut, making the year's table when it is missing.
double addRecordCardRow(engine::Database &db, const QString &year, const CallRow &row);

} // namespace cc::calls
