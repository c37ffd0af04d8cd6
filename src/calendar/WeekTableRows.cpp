/*
 * Finds week rows in a year table or its work copy by week number or by period, and converts them
 * to and from WeekRow through the shared column helpers. Reads use snapshots; editWeekRow opens a
 * dynaset because it writes the row back. Engine errors pass to the caller except in
 * committedPeriod, which turns them into 0.
 */
#include "calendar/WeekTableRows.h"

#include "calendar/CalendarColumns.h"
#include "calendar/CalendarFiles.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"

namespace cc::calendar {

namespace {

constexpr qsizetype kWorkCopyPrefix = 3;  // "tmp"

// The week number is bound as a parameter, but a table name cannot be, so it is bracketed and
// joined into the statement.
std::shared_ptr<engine::Recordset> openWeek(engine::Database &db, const QString &table, int internationalWeek,
                                        engine::RecordsetType type)
{
    return db.openRecordset(QStringLiteral("SELECT * FROM ") + bracketed(table) +
                                QStringLiteral(" WHERE InternationalWeek = ?"),
                            type, {internationalWeek});
}

} // namespace

std::optional<WeekRow> weekRow(engine::Database &db, const QString &table, int internationalWeek)
{
    const auto set = openWeek(db, table, internationalWeek, engine::RecordsetType::Snapshot);
    std::optional<WeekRow> row;
    if (!set->eof())
        row = readWeekColumns(*set);
    set->close();
    return row;
}

std::vector<WeekRow> periodWeeks(engine::Database &db, const QString &table, int period)
{
    // The explicit order matters because the stored order of the rows need not follow the week
    // numbers.
    const auto set = db.openRecordset(QStringLiteral("SELECT * FROM ") + bracketed(table) +
                                          QStringLiteral(" WHERE LocalPeriodMonth = ? ORDER BY InternationalWeek"),
                                      engine::RecordsetType::Snapshot, {period});
    std::vector<WeekRow> rows;
    for (; !set->eof(); set->moveNext())
        rows.push_back(readWeekColumns(*set));
    set->close();
    return rows;
}

int committedPeriod(engine::Database &db, const QString &yearTable, int internationalWeek)
{
    try {
        const std::optional<WeekRow> row = weekRow(db, yearTable, internationalWeek);
        // A result of 0 covers a missing row, an unreadable table and a row whose own period is 0;
        // callers cannot tell them apart.
        return row ? row->localPeriodMonth : 0;
    } catch (const engine::DbError &) {
        return 0;
    }
}

bool editWeekRow(engine::Database &db, const QString &table, int internationalWeek,
                 const std::function<void(WeekRow &)> &change)
{
    const auto set = openWeek(db, table, internationalWeek, engine::RecordsetType::Dynaset);
    if (set->eof()) {
        set->close();
        return false;
    }
    WeekRow row = readWeekColumns(*set);
    // The callback works on a copy before edit() begins, so if it throws, the stored row is
    // untouched.
    change(row);
    set->edit();
    writeWeekColumns(*set, row);
    set->update();
    set->close();
    return true;
}

// Fields not set here keep the defaults of WeekRow.
WeekRow unassignedWeek(int internationalWeek, const QDate &date)
{
    WeekRow row;
    row.startDate = date;
    row.endDate = date;
    row.internationalWeek = internationalWeek;
    return row;
}

QString yearTableOfWorkCopy(const QString &workCopy)
{
    // "tmpYear2013" becomes "Year2013". The prefix is cut by length without being checked, so a
    // plain "Year2013" would come out as "r2013".
    return workCopy.mid(kWorkCopyPrefix);
}

} // namespace cc::calendar
