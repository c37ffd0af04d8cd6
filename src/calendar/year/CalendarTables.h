// The stored names of the calendar's tables. Their layouts are declared with
// every other table's in the layout registry (schema/Layouts.h): the year
// calendars and their work copies, the module map, the work-station
// registrations and the closing status in the set-up database, and the
// one-row date parameter in the current database.
#pragma once

#include "schema/Layouts.h"

#include <QString>

namespace cc::calendar {

// Stored names. The year is written in four digits ("Year2006").
QString yearTableName(int year);
QString yearWorkCopyName(int year);
QString connectionMapTableName(const QString &dataSuffix);
QString closingStatusTableName(const QString &dataSuffix);
// Never created or read; only carried into the current database by the copy
// of the calendar tables when the set-up database holds one.
QString lastClosingWeekGroupTableName(const QString &dataSuffix);

} // namespace cc::calendar
