/*
 * Connects the pure closing-status functions to their table in the main file and to the shared
 * calendar state. Reading and saving both open the main file first, then fetch the first row,
 * creating the table if needed. Saving writes the computed row inside one step, updates the state
 * in memory and finally copies the calendar tables to the current database. Open and engine
 * failures in these steps end as a false result instead of an exception.
 */
#include "calendar/closing/ClosingStatusTable.h"

#include "calendar/year/CalendarColumns.h"
#include "calendar/year/CalendarCopies.h"
#include "calendar/year/CalendarState.h"
#include "schema/TableCreation.h"
#include "calendar/year/CalendarTables.h"

#include "db/DatabaseFiles.h"
#include "db/OpenFailure.h"
#include "db/Openers.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"

#include <QDebug>

namespace cc::calendar {

namespace {

QString statusTable()
{
    return closingStatusTableName(db::dataSuffix());
}

// Only fills in columns; the caller must have called addNew() or edit() before, and must call
// update() after.
void writeClosingRow(engine::Recordset &set, const ClosingStatusRow &row)
{
    set.setValue(QStringLiteral("ReportDateStart"), dateValue(row.reportDateStart));
    set.setValue(QStringLiteral("ClosingDateEnd"), dateValue(row.closingDateEnd));
    set.setValue(QStringLiteral("ClosingDateStatus"), row.closingDateStatus);
    set.setValue(QStringLiteral("LastDateRunServer"), dateValue(row.lastDateRunServer));
    set.setValue(QStringLiteral("InstructionToCloseReport"), row.instructionToCloseReport);
    set.setValue(QStringLiteral("LastClosingDateEnd"), dateValue(row.lastClosingDateEnd));
}

// MainZOTA in the program's SetupDatabase; nullptr when it did not open.
QCoro::Task<engine::Database *> openMainZotaOrNothing()
{
    try {
        co_await db::OpenMainFile();
    } catch (const db::DatabaseOpenError &) {
        // The exception is turned into a null pointer, which both callers answer with false. Other
        // exceptions pass through.
        co_return nullptr;
    }
    co_return db::programDatabases().SetupDatabase.get();
}

} // namespace

void CreateClosingStatusTable(engine::Database &db)
{
    schema::createTable(db, schema::closingStatusLayout(), statusTable());
}

// Reading can write: a missing table is created here, and as it is then empty the result is no
// value.
std::optional<ClosingStatusRow> readClosingStatusRow(engine::Database &db)
{
    if (!db.tableExists(statusTable()))
        CreateClosingStatusTable(db);
    const auto set = db.openRecordset(statusTable(), engine::RecordsetType::Snapshot);
    if (set->eof())
        return std::nullopt;
    ClosingStatusRow row;
    row.reportDateStart = dateColumn(*set, "ReportDateStart");
    row.closingDateEnd = dateColumn(*set, "ClosingDateEnd");
    row.closingDateStatus = numberColumn(*set, "ClosingDateStatus");
    row.lastDateRunServer = dateColumn(*set, "LastDateRunServer");
    row.instructionToCloseReport = numberColumn(*set, "InstructionToCloseReport");
    row.lastClosingDateEnd = dateColumn(*set, "LastClosingDateEnd");
    set->close();
    return row;
}

QCoro::Task<bool> ReadClosingStatus()
{
    engine::Database *db = co_await openMainZotaOrNothing();
    if (!db)
        co_return false;
    try {
        ClosingStatus &held = calendarState().closing;
        // The new status is complete before it is assigned, so an engine error while reading
        // leaves the held values as they were.
        held = readClosingStatus(readClosingStatusRow(*db), held);
        co_return true;
    } catch (const engine::DbError &error) {
        qWarning().noquote() << QStringLiteral("Closing status not read: %1").arg(error.description());
        co_return false;
    }
}

QCoro::Task<bool> SaveClosingStatus(QDate lastRunDate, QDate closingEndDate)
{
    engine::Database *db = co_await openMainZotaOrNothing();
    if (!db)
        co_return false;
    CalendarState &state = calendarState();
    try {
        // Begun before the first row is read, so creating the table, choosing between adding and
        // rewriting, and the write itself belong to the same step.
        engine::JoinedStep step(QStringLiteral("closing state"));
        const ClosingStatusSave save =
            saveClosingStatus(readClosingStatusRow(*db), lastRunDate, closingEndDate, state.values.lastClosingDate,
                              state.values.position.closingReport, state.closing);
        const auto set = db->openRecordset(statusTable(), engine::RecordsetType::Table);
        // No move comes before edit(), so the row rewritten is the one the recordset opens on, the
        // first, which is also the row the new values were computed from.
        if (save.addRow)
            set->addNew();
        else
            set->edit();
        writeClosingRow(*set, save.row);
        set->update();
        set->close();
        step.done();
        // Set only after the step is done; when the write fails, memory keeps the earlier status
        // instead of running ahead of the table.
        state.closing = save.values;
    } catch (const engine::DbError &error) {
        qWarning().noquote() << QStringLiteral("Closing status not saved: %1").arg(error.description());
        co_return false;
    }
    // Works from file paths rather than the open handle, and comes after the step so that the row
    // just saved is copied too. A failed save has already returned by here, so it copies nothing.
    CopyCalenderTables(db::databasePath(db::DbFile::Main), db::databasePath(db::DbFile::Current));
    co_return true;
}

} // namespace cc::calendar
