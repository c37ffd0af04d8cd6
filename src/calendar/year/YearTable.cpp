/*
 * Moves week rows between the engine's tables and WeekRow values. Each read and write passes
 * through one pair of column functions at the end, so the row format is settled there. Readers
 * take snapshots, appending opens the table itself, and editing uses a dynaset. Some readers turn
 * an engine error into an empty result and others let it reach the caller, so the choice of
 * function decides how a failure shows.
 */
#include "calendar/year/YearTable.h"

#include "calendar/year/CalendarColumns.h"
#include "calendar/year/CalendarFiles.h"
#include "calendar/year/CalendarTables.h"
#include "schema/TableCreation.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"

#include <QRegularExpression>

namespace cc::calendar {

std::optional<int> yearOfTableName(const QString &name)
{
    // The anchors keep work copies out: "Year2013" gives 2013, but "tmpYear2013" does not match.
    static const QRegularExpression pattern(QStringLiteral("^year(\\d{4})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

std::optional<std::vector<WeekRow>> readWeekRows(engine::Database &db, const QString &table)
{
    std::shared_ptr<engine::Recordset> set;
    // Only the opening is guarded. An error while stepping through the rows still reaches the
    // caller, so a partly read table is not returned as if it were whole.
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
        // A table that cannot be opened is left out, while an empty one is added with no rows;
        // callers can tell the two apart by the null pointer from the table lookup.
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
    // The test comes first because creating a table that already exists fails.
    if (!db.tableExists(name))
        CreateYearTable(db, name);
}

void appendWeekRows(engine::Database &db, const QString &table, const std::vector<WeekRow> &rows)
{
    // The step spans all the rows and is marked done only after the last one is stored and the set
    // is closed. An exception on the way leaves by skipping done().
    engine::JoinedStep step(QStringLiteral("calendar weeks"));
    const auto set = db.openRecordset(table, engine::RecordsetType::Table);
    for (const WeekRow &row : rows) {
        set->addNew();
        writeWeekColumns(*set, row);
        set->update();
    }
    set->close();
    step.done();
}

namespace {

constexpr qsizetype kWorkCopyPrefix = 3;  // "tmp"

std::shared_ptr<engine::Recordset> openWeek(engine::Database &db, const QString &table, int internationalWeek,
                                        engine::RecordsetType type)
{
    // A table name cannot be a query parameter, so it is bracketed into the text, while the week
    // number is bound to the question mark.
    return db.openRecordset(QStringLiteral("SELECT * FROM ") + bracketed(table) +
                                QStringLiteral(" WHERE InternationalWeek = ?"),
                            type, {internationalWeek});
}

} // namespace

std::optional<WeekRow> weekRow(engine::Database &db, const QString &table, int internationalWeek)
{
    const auto set = openWeek(db, table, internationalWeek, engine::RecordsetType::Snapshot);
    std::optional<WeekRow> row;
    // The columns may be read only when there is a current row, so an empty result leaves the
    // optional without a value.
    if (!set->eof())
        row = readWeekColumns(*set);
    set->close();
    return row;
}

std::vector<WeekRow> periodWeeks(engine::Database &db, const QString &table, int period)
{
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
        // A result of 0 also stands for a row that exists but is unassigned, so callers cannot
        // tell that from a missing row or an unreadable table.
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
    // The whole row is read and changed before edit() begins, so an exception from the callback
    // leaves no edit open. All the week columns are then written back, including the week number
    // if the callback altered it.
    WeekRow row = readWeekColumns(*set);
    change(row);
    set->edit();
    writeWeekColumns(*set, row);
    set->update();
    set->close();
    return true;
}

WeekRow unassignedWeek(int internationalWeek, const QDate &date)
{
    // The fields not set here keep their zero defaults, which mark the week as unassigned and not
    // closing.
    WeekRow row;
    row.startDate = date;
    row.endDate = date;
    row.internationalWeek = internationalWeek;
    return row;
}

QString yearTableOfWorkCopy(const QString &workCopy)
{
    // Cuts three characters without looking at them: "tmpYear2013" gives "Year2013". The caller
    // must pass a work-copy name.
    return workCopy.mid(kWorkCopyPrefix);
}

WeekRow readWeekColumns(const engine::Recordset &set)
{
    WeekRow row;
    row.startDate = dateColumn(set, "StartDate");
    row.endDate = dateColumn(set, "EndDate");
    row.closingReport = numberColumn(set, "ClosingReport");
    row.localPeriodWeek = numberColumn(set, "LocalPeriodWeek");
    row.localPeriodMonth = numberColumn(set, "LocalPeriodMonth");
    row.internationalWeek = numberColumn(set, "InternationalWeek");
    return row;
}

void writeWeekColumns(engine::Recordset &set, const WeekRow &row)
{
    // These columns must match those in readWeekColumns, or an edit would silently drop a changed
    // field. The caller must have called addNew() or edit() before this and must call update()
    // after it.
    set.setValue(QStringLiteral("StartDate"), dateValue(row.startDate));
    set.setValue(QStringLiteral("EndDate"), dateValue(row.endDate));
    set.setValue(QStringLiteral("ClosingReport"), row.closingReport);
    set.setValue(QStringLiteral("LocalPeriodWeek"), row.localPeriodWeek);
    set.setValue(QStringLiteral("LocalPeriodMonth"), row.localPeriodMonth);
    set.setValue(QStringLiteral("InternationalWeek"), row.internationalWeek);
}

} // namespace cc::calendar
