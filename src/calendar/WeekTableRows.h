// The week rows of a year table or of its work copy, reached by week number
// or by period, as the calendar window reads and edits them.
#pragma once

#include "calendar/YearCalendar.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::calendar {

// The first stored row with the week number; nothing when there is none.
// A table that cannot be read raises engine::DbError.
std::optional<WeekRow> weekRow(engine::Database &db, const QString &table, int internationalWeek);

// The rows of a period in week-number order. engine::DbError when unreadable.
std::vector<WeekRow> periodWeeks(engine::Database &db, const QString &table, int period);

// The period the year table gives a week: `LocalPeriodMonth` of its row with
// that week number; 0 when there is no such row or the table cannot be read.
int committedPeriod(engine::Database &db, const QString &yearTable, int internationalWeek);

// Changes the first stored row with the week number; false (nothing written)
// when there is none. engine::DbError when the table cannot be read or written.
bool editWeekRow(engine::Database &db, const QString &table, int internationalWeek,
                 const std::function<void(WeekRow &)> &change);

// An unassigned week: both dates `date`, no period, not closing.
WeekRow unassignedWeek(int internationalWeek, const QDate &date);

// The year table of a work copy: its name without "tmp".
QString yearTableOfWorkCopy(const QString &workCopy);

} // namespace cc::calendar
