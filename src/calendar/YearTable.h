// The year tables `Year<yyyy>` of MainZOTA (and their copies in the current
// database) read and written through the engine: one row per week, in the
// order they are stored.
#pragma once

#include "calendar/YearCalendar.h"

#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::calendar {

// The year of a year-table name ("Year2013", any letter case); nothing for
// any other name (a work copy, "Year13", "Year2013x").
std::optional<int> yearOfTableName(const QString &name);

// The rows of a year table or work copy in stored order; nothing when the
// table cannot be opened.
std::optional<std::vector<WeekRow>> readWeekRows(engine::Database &db, const QString &table);

// Every year table of the file that can be read, by year.
YearCalendars readYearCalendars(engine::Database &db);

// `CreateYearTable`: the table with the year layout (year table or work copy);
// a failure, such as an existing table, reaches the caller.
void CreateYearTable(engine::Database &db, const QString &name);

// `EnsureYearTable`: creates the year table of `year` unless the file holds it.
void EnsureYearTable(engine::Database &db, int year);

// Adds the rows to the table, in order, as one transaction.
void appendWeekRows(engine::Database &db, const QString &table, const std::vector<WeekRow> &rows);

} // namespace cc::calendar
