/*
 * Creates, lists, reads and extends the year tables through the engine. readYearCalendars picks
 * tables by name with yearOfTableName and loads each through readWeekRows, while appendWeekRows
 * writes rows in the order given, inside one step.
 */
#include "calendar/YearTable.h"

#include "calendar/CalendarColumns.h"
#include "schema/TableCreation.h"
#include "calendar/CalendarTables.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"

#include <QRegularExpression>

namespace cc::calendar {

std::optional<int> yearOfTableName(const QString &name)
{
    // Static, so the pattern is compiled once. The anchors keep work copies out: "Year2013" gives
    // 2013, "tmpYear2013" gives nothing.
    static const QRegularExpression pattern(QStringLiteral("^year(\\d{4})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

std::optional<std::vector<WeekRow>> readWeekRows(engine::Database &db, const QString &table)
{
    // Declared outside the try so that only a failed open yields no value; an error while walking
    // the rows reaches the caller.
    std::shared_ptr<engine::Recordset> set;
    try {
        set = db.openRecordset(table, engine::RecordsetType::Snapshot);
    } catch (const engine::DbError &) {
        return std::nullopt;
    }
    std::vector<WeekRow> rows;
    for (; !set->eof(); set->moveNext())
        rows.push_back(readWeekColumns(*set));
    set->close();
    return rows;
}

YearCalendars readYearCalendars(engine::Database &db)
{
    YearCalendars calendars;
    for (const QString &name : db.tableNames()) {
        const std::optional<int> year = yearOfTableName(name);
        if (!year)
            continue;
        // A table that cannot be opened is left out and the remaining years still load.
        if (std::optional<std::vector<WeekRow>> rows = readWeekRows(db, name))
            calendars.add(YearCalendar(*year, std::move(*rows)));
    }
    return calendars;
}

void CreateYearTable(engine::Database &db, const QString &name)
{
    schema::createTable(db, schema::yearTableLayout(), name);
}

void EnsureYearTable(engine::Database &db, int year)
{
    const QString name = yearTableName(year);
    // Only the name is checked; an existing table is kept whatever its columns are.
    if (!db.tableExists(name))
        CreateYearTable(db, name);
}

void appendWeekRows(engine::Database &db, const QString &table, const std::vector<WeekRow> &rows)
{
    engine::JoinedStep step(QStringLiteral("calendar weeks"));
    const auto set = db.openRecordset(table, engine::RecordsetType::Table);
    for (const WeekRow &row : rows) {
        set->addNew();
        writeWeekColumns(*set, row);
        set->update();
    }
    set->close();
    // Reached only when every row was stored; an exception on the way leaves the step unfinished,
    // so no partial set of weeks is kept.
    step.done();
}

} // namespace cc::calendar
