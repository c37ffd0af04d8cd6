// The year tables `Year<yyyy>` of MainZOTA (and their copies in the current
// database) and their work copies `tmpYear<yyyy>`, read and written through the
// engine: one row per week, in the order they are stored, reached whole, by
// week number or by period. Every statement on them, and the only spelling of
// their columns, is here (their layout: schema::yearTableLayout()).
#pragma once

#include "calendar/year/YearCalendar.h"

#include <QDate>
#include <QString>

#include <functional>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
class Recordset;
} // namespace cc::engine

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

// The week columns that the year tables and the date parameter share
// (StartDate, EndDate, ClosingReport, LocalPeriodWeek, LocalPeriodMonth,
// InternationalWeek), read from the current row or written into the row
// being edited.
WeekRow readWeekColumns(const engine::Recordset &set);
void writeWeekColumns(engine::Recordset &set, const WeekRow &row);

} // namespace cc::calendar
