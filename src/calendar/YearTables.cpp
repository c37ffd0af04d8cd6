/*
 * Handles year tables through the db classes: recognises them by name, loads them into
 * YearCalendars, creates them and appends weeks. A load goes from the table names through
 * yearOfTableName to readWeekRows; tables with other names are passed over.
 */
#include "calendar/YearTables.h"

#include "calendar/CalendarColumns.h"
#include "calendar/CalendarTableCreation.h"
#include "calendar/CalendarTables.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/WriteStep.h"

#include <QRegularExpression>

namespace cc::calendar {

std::optional<int> yearOfTableName(const QString &name)
{
    // Four digits are required and case is ignored, so "YEAR2013" gives 2013 while "Year13" gives
    // nothing. The object is static to avoid compiling the pattern for each table name.
    static const QRegularExpression pattern(QStringLiteral("^year(\\d{4})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

std::optional<std::vector<WeekRow>> readWeekRows(db::Database &db, const QString &table)
{
    std::shared_ptr<db::Recordset> set;
    // The try covers the open alone. An engine error raised later, while rows are read, is not
    // turned into an empty result but passes to the caller.
    try {
        set = db.openRecordset(table, db::RecordsetType::Snapshot);
    } catch (const db::DbError &) {
        return std::nullopt;
    }
    std::vector<WeekRow> rows;
    for (; !set->eof(); set->moveNext())
        rows.push_back(readWeekColumns(*set));
    set->close();
    return rows;
}

YearCalendars readYearCalendars(db::Database &db)
{
    YearCalendars calendars;
    for (const QString &name : db.tableNames()) {
        const std::optional<int> year = yearOfTableName(name);
        if (!year)
            continue;
        // One table that fails to open does not stop the others; its year is simply absent from
        // the result.
        if (std::optional<std::vector<WeekRow>> rows = readWeekRows(db, name))
            calendars.add(YearCalendar(*year, std::move(*rows)));
    }
    return calendars;
}

void CreateYearTable(db::Database &db, const QString &name)
{
    createCalendarTable(db, yearTableLayout(), name);
}

void EnsureYearTable(db::Database &db, int year)
{
    const QString name = yearTableName(year);
    // The check is needed because CreateYearTable fails on a table that already exists.
    if (!db.tableExists(name))
        CreateYearTable(db, name);
}

void appendWeekRows(db::Database &db, const QString &table, const std::vector<WeekRow> &rows)
{
    // Covers all the rows, so they are stored together or not at all; done() comes last, after the
    // recordset is closed.
    db::JoinedStep step(QStringLiteral("calendar weeks"));
    const auto set = db.openRecordset(table, db::RecordsetType::Table);
    for (const WeekRow &row : rows) {
        set->addNew();
        writeWeekColumns(*set, row);
        set->update();
    }
    set->close();
    step.done();
}

} // namespace cc::calendar
