// The one-minute report tables of a year's history database (OneMinuteReport and
// OneMinuteProgressReport with the year and the data suffix): one row per customer
// and report code, replaced when the same pair comes again.
#pragma once

#include "calls/oneminute/OneMinuteReportRecords.h"

namespace cc::engine {
class Database;
}

namespace cc::calls {

enum class OneMinuteTable { Report, Progress };

QString oneMinuteTableName(OneMinuteTable table, const QString &dataSuffix, const QString &year);

// Stores the row (inside the caller's write step): the row of the same customer and
// report code is edited, else one is added. A missing table is created once; a
// value its column cannot take raises and nothing is stored.
void saveOneMinuteRow(cc::engine::Database &history, OneMinuteTable table, const QString &dataSuffix,
                      const OneMinuteRow &row, const ReportStamp &stamp);

} // namespace cc::calls
