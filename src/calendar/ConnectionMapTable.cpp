/*
 * Reads and writes two tables through engine recordsets: a module map whose rows are found by
 * position, and registrations found by trimmed name. Both reads go through one template that turns
 * a missing table into an empty list and an engine error while reading into no value. The
 * functions that change rows do so inside a JoinedStep, marked done only after the recordset is
 * closed, so an exception on the way leaves the step unmarked. LoadConnectionMapLinks opens the
 * main file and then rebuilds the shared link tables in calendarState() from the map.
 */
#include "calendar/ConnectionMapTable.h"

#include "calendar/CalendarState.h"
#include "schema/TableCreation.h"
#include "calendar/CalendarTables.h"

#include "db/DatabaseFiles.h"
#include "db/OpenFailure.h"
#include "db/Openers.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Padding.h"

namespace cc::calendar {

namespace {

// Built anew on each call because the name depends on the data suffix; the registration table has
// one fixed name.
QString mapTable()
{
    return connectionMapTableName(db::dataSuffix());
}

const QString kRegistrationTable = QLatin1String(schema::kComputerRegistrationTable);

// An empty text is stored as one blank, so only the trimmed value compares equal to an empty
// string.
QString trimmedValue(const engine::Recordset &row, const char *column)
{
    return text::trimBlanks(row.value(QLatin1String(column)).toString());
}

// The rows of a table through `readRow`, as the readers above describe.
template <class Row, class ReadRow>
std::optional<std::vector<Row>> readRows(engine::Database &db, const QString &table, ReadRow readRow)
{
    std::vector<Row> rows;
    // This test stands before the try block, so an exception from it would reach the caller
    // instead of becoming nullopt.
    if (!db.tableExists(table))
        return rows;
    try {
        const auto set = db.openRecordset(table, engine::RecordsetType::Snapshot);
        for (; !set->eof(); set->moveNext())
            rows.push_back(readRow(*set));
        set->close();
    } catch (const engine::DbError &) {
        // Rows collected before the error are dropped: the caller gets the whole table or no
        // value, not a shortened list.
        return std::nullopt;
    }
    return rows;
}

// Appends a row with both texts blank. Since rows are found by position, the caller passes the
// position the new row will take as `linkNumber`.
void addMapRow(engine::Recordset &set, int linkNumber)
{
    set.addNew();
    set.setValue(QStringLiteral("TCPIP"), storedText({}));
    set.setValue(QStringLiteral("TCPEncript"), storedText({}));
    set.setValue(QStringLiteral("LinkNumber"), linkNumber);
    set.update();
}

} // namespace

std::optional<std::vector<ConnectionMapRow>> readConnectionMap(engine::Database &db)
{
    return readRows<ConnectionMapRow>(db, mapTable(), [](const engine::Recordset &set) {
        return ConnectionMapRow{trimmedValue(set, "TCPIP"), trimmedValue(set, "TCPEncript"),
                                set.value(QStringLiteral("LinkNumber")).toInt()};
    });
}

std::optional<std::vector<RegistrationRow>> readRegistrations(engine::Database &db)
{
    return readRows<RegistrationRow>(db, kRegistrationTable, [](const engine::Recordset &set) {
        return RegistrationRow{trimmedValue(set, "ComputerTCPIP"), trimmedValue(set, "ComputerPassword")};
    });
}

void CreateConnectionMapTable(engine::Database &db)
{
    // Table and rows belong to one step. storeModuleMapItem calls this while its own step of the
    // same name is open.
    engine::JoinedStep step(QStringLiteral("module map"));
    CreateConnectionMapWithoutRows(db);
    const auto set = db.openRecordset(mapTable(), engine::RecordsetType::Table);
    for (const ConnectionMapRow &row : newConnectionMapRows())
        addMapRow(*set, row.linkNumber);
    set->close();
    step.done();
}

// For callers that supply the rows themselves: storeModuleMap appends its own, and
// storeModuleMapItem fills up a map that is too short.
void CreateConnectionMapWithoutRows(engine::Database &db)
{
    schema::createTable(db, schema::connectionMapLayout(), mapTable());
}

void CreateComputerRegistrationTable(engine::Database &db)
{
    schema::createTable(db, schema::computerRegistrationLayout(), kRegistrationTable);
}

// Uses the same table name as CreateComputerRegistrationTable with another layout. Callers create
// only when the table is missing, so whichever runs first decides the table's form.
void CreateWorkStationRegistrationTable(engine::Database &db)
{
    schema::createTable(db, schema::workStationRegistrationLayout(), kRegistrationTable);
}

bool storeModuleMapItem(engine::Database &db, int moduleNumber, QStringView address, QStringView password)
{
    // Tested before the step and the table creation, so a bad number leaves the database
    // untouched.
    if (!isModuleNumber(moduleNumber))
        return false;
    engine::JoinedStep step(QStringLiteral("module map"));
    if (!db.tableExists(mapTable()))
        CreateConnectionMapTable(db);
    const auto set = db.openRecordset(mapTable(), engine::RecordsetType::Table);
    // A map made without rows gets them up to this module's row.
    for (int k = set->recordCount(); k <= moduleNumber; ++k)
        addMapRow(*set, k);
    // Adding rows may leave the cursor elsewhere, so the walk restarts at row 0. With 4 rows and
    // module 6, the loop above adds rows 4, 5 and 6, and six moves from the first row then reach
    // row 6.
    set->moveFirst();
    for (int k = 0; k < moduleNumber; ++k)
        set->moveNext();
    set->edit();
    set->setValue(QStringLiteral("TCPIP"), storedText(address));
    set->setValue(QStringLiteral("TCPEncript"), storedText(password));
    set->update();
    set->close();
    step.done();
    return true;
}

bool storeRegistration(engine::Database &db, QStringView name, QStringView password)
{
    const QString trimmedName = text::trimBlanks(name);
    if (trimmedName.isEmpty())
        return false;
    engine::JoinedStep step(QStringLiteral("module map"));
    if (!db.tableExists(kRegistrationTable))
        CreateComputerRegistrationTable(db);
    const auto set = db.openRecordset(kRegistrationTable, engine::RecordsetType::Table);
    // Stops at the first match, so a later row with the same name keeps its password.
    while (!set->eof() && trimmedValue(*set, "ComputerTCPIP") != trimmedName)
        set->moveNext();
    // End of table means no match, which includes an empty table. The name is written only here; a
    // matching row keeps its stored name and takes just the password below.
    if (set->eof()) {
        set->addNew();
        set->setValue(QStringLiteral("ComputerTCPIP"), storedText(trimmedName));
    } else {
        set->edit();
    }
    set->setValue(QStringLiteral("ComputerPassword"), storedText(password));
    set->update();
    set->close();
    step.done();
    return true;
}

// `keep` must hold trimmed names, since stored names are trimmed before the lookup. An empty set
// deletes every row.
int removeRegistrationsNotIn(engine::Database &db, const QSet<QString> &keep)
{
    if (!db.tableExists(kRegistrationTable))
        return 0;
    int removed = 0;
    engine::JoinedStep step(QStringLiteral("module map"));
    const auto set = db.openRecordset(kRegistrationTable, engine::RecordsetType::Table);
    for (; !set->eof(); set->moveNext()) {
        if (!keep.contains(trimmedValue(*set, "ComputerTCPIP"))) {
            // The loop still calls moveNext() after this, relying on remove() to leave the
            // position at the deleted row so that the next one is not skipped.
            set->remove();
            ++removed;
        }
    }
    set->close();
    step.done();
    return removed;
}

QCoro::Task<> LoadConnectionMapLinks()
{
    LinkTables &links = calendarState().links;
    // Emptied before the first suspension, so links from an earlier load are gone even if opening
    // or reading fails below.
    links = LinkTables{};
    try {
        co_await db::OpenMainFile();
    } catch (const db::DatabaseOpenError &) {
        co_return;
    }
    // The database pointer is dereferenced only after the file has opened. An unreadable map gives
    // no value and leaves the links empty.
    if (const auto rows = readConnectionMap(*db::programDatabases().SetupDatabase))
        links = LinkTables::fromConnectionMap(*rows);
}

} // namespace cc::calendar
