/*
 * Keeps two tables of a database: the connection map, whose rows are reached by position, and the
 * computer registrations, whose rows are reached by trimmed name. Reads go through readRows, which
 * tells an absent table (empty list) from a failed read (no value). The functions that store a
 * value first create a missing table, then work inside a JoinedStep that is marked done only after
 * the recordset is closed. LoadConnectionMapLinks ties the map to the program by opening the main
 * file and refilling the links of the shared calendar state.
 */
#include "calendar/ModuleMapTables.h"

#include "calendar/CalendarState.h"
#include "calendar/CalendarTableCreation.h"
#include "calendar/CalendarTables.h"

#include "db/DatabaseFiles.h"
#include "db/OpenFailure.h"
#include "db/Openers.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/WriteStep.h"
#include "platform/text/Padding.h"

namespace cc::calendar {

namespace {

// Built anew at each call, because the name depends on the data suffix in force at that moment.
QString mapTable()
{
    return connectionMapTableName(dbaccess::dataSuffix());
}

const QString kRegistrationTable = QLatin1String(kComputerRegistrationTable);

QString trimmedValue(const db::Recordset &row, const char *column)
{
    return text::trimBlanks(row.value(QLatin1String(column)).toString());
}

// The rows of a table through `readRow`, as the readers above describe.
template <class Row, class ReadRow>
std::optional<std::vector<Row>> readRows(db::Database &db, const QString &table, ReadRow readRow)
{
    std::vector<Row> rows;
    // An absent table counts as one without rows, so callers can tell it from a read that failed.
    if (!db.tableExists(table))
        return rows;
    try {
        const auto set = db.openRecordset(table, db::RecordsetType::Snapshot);
        for (; !set->eof(); set->moveNext())
            rows.push_back(readRow(*set));
        set->close();
    } catch (const db::DbError &) {
        // Rows collected before the error are dropped; a caller gets the whole table or no value.
        return std::nullopt;
    }
    return rows;
}

void addMapRow(db::Recordset &set, int linkNumber)
{
    set.addNew();
    set.setValue(QStringLiteral("TCPIP"), storedText({}));
    set.setValue(QStringLiteral("TCPEncript"), storedText({}));
    set.setValue(QStringLiteral("LinkNumber"), linkNumber);
    set.update();
}

} // namespace

std::optional<std::vector<ConnectionMapRow>> readConnectionMap(db::Database &db)
{
    return readRows<ConnectionMapRow>(db, mapTable(), [](const db::Recordset &set) {
        return ConnectionMapRow{trimmedValue(set, "TCPIP"), trimmedValue(set, "TCPEncript"),
                                set.value(QStringLiteral("LinkNumber")).toInt()};
    });
}

std::optional<std::vector<RegistrationRow>> readRegistrations(db::Database &db)
{
    return readRows<RegistrationRow>(db, kRegistrationTable, [](const db::Recordset &set) {
        return RegistrationRow{trimmedValue(set, "ComputerTCPIP"), trimmedValue(set, "ComputerPassword")};
    });
}

// Table and starting rows are made in one step. When storeModuleMapItem calls this, the step nests
// inside the one already begun there.
void CreateConnectionMapTable(db::Database &db)
{
    db::JoinedStep step(QStringLiteral("module map"));
    CreateConnectionMapWithoutRows(db);
    const auto set = db.openRecordset(mapTable(), db::RecordsetType::Table);
    for (const ConnectionMapRow &row : newConnectionMapRows())
        addMapRow(*set, row.linkNumber);
    set->close();
    step.done();
}

void CreateConnectionMapWithoutRows(db::Database &db)
{
    createCalendarTable(db, connectionMapLayout(), mapTable());
}

void CreateComputerRegistrationTable(db::Database &db)
{
    createCalendarTable(db, computerRegistrationLayout(), kRegistrationTable);
}

// Uses the same table name as CreateComputerRegistrationTable with another layout, so a database
// holds one or the other, not both.
void CreateWorkStationRegistrationTable(db::Database &db)
{
    createCalendarTable(db, workStationRegistrationLayout(), kRegistrationTable);
}

bool storeModuleMapItem(db::Database &db, int moduleNumber, QStringView address, QStringView password)
{
    if (!isModuleNumber(moduleNumber))
        return false;
    db::JoinedStep step(QStringLiteral("module map"));
    if (!db.tableExists(mapTable()))
        CreateConnectionMapTable(db);
    // For example, with 3 rows present and module 5 wanted, the loop adds rows with link numbers
    // 3, 4 and 5; when the row already exists it adds none.
    const auto set = db.openRecordset(mapTable(), db::RecordsetType::Table);
    // A map made without rows gets them up to this module's row.
    for (int k = set->recordCount(); k <= moduleNumber; ++k)
        addMapRow(*set, k);
    // The row is found by position, not by its LinkNumber: module 0 is the first row and module 2
    // is two moves further. Rows must therefore stay stored in link order without gaps.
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

bool storeRegistration(db::Database &db, QStringView name, QStringView password)
{
    const QString trimmedName = text::trimBlanks(name);
    if (trimmedName.isEmpty())
        return false;
    db::JoinedStep step(QStringLiteral("module map"));
    if (!db.tableExists(kRegistrationTable))
        CreateComputerRegistrationTable(db);
    const auto set = db.openRecordset(kRegistrationTable, db::RecordsetType::Table);
    // Compares trimmed names, case-sensitively, and stops at the first match; a later duplicate
    // would keep its old password.
    while (!set->eof() && trimmedValue(*set, "ComputerTCPIP") != trimmedName)
        set->moveNext();
    // Reaching the end, which an empty table does at once, means the name is new. Both branches
    // leave a row open for the password and the update below.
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

// Names in `keep` must already be trimmed, since they are compared with trimmed column values. An
// empty set removes every registration.
int removeRegistrationsNotIn(db::Database &db, const QSet<QString> &keep)
{
    if (!db.tableExists(kRegistrationTable))
        return 0;
    int removed = 0;
    db::JoinedStep step(QStringLiteral("module map"));
    const auto set = db.openRecordset(kRegistrationTable, db::RecordsetType::Table);
    // The loop moves on after a removal too, which relies on remove() leaving the cursor on the
    // deleted row and not on its successor.
    for (; !set->eof(); set->moveNext()) {
        if (!keep.contains(trimmedValue(*set, "ComputerTCPIP"))) {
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
    // Cleared before the wait, so the old links are gone while the file opens and stay gone if the
    // opening or the read fails.
    links = LinkTables{};
    try {
        co_await dbaccess::OpenMainFile();
    } catch (const dbaccess::DatabaseOpenError &) {
        co_return;
    }
    if (const auto rows = readConnectionMap(*dbaccess::programDatabases().SetupDatabase))
        links = LinkTables::fromConnectionMap(*rows);
}

} // namespace cc::calendar
