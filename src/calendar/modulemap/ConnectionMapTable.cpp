/*
 * Creates the module map table, reads it into rows, and writes one module's link or the whole map.
 * A row's position in stored order identifies its module, so the writers walk from the first row
 * and append in module order. Texts pass through one helper on their way in, which turns empty
 * into one blank, and reading trims that off again. The functions that write rows mark their step
 * done only after the recordset is closed, so an exception on the way leaves it not done.
 */
#include "calendar/modulemap/ConnectionMapTable.h"

#include "calendar/year/CalendarState.h"
#include "calendar/year/CalendarTables.h"

#include "db/DatabaseFiles.h"
#include "db/RowCopy.h"
#include "db/StoredText.h"
#include "db/OpenFailure.h"
#include "db/Openers.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Padding.h"
#include "schema/TableCreation.h"

namespace cc::calendar {

namespace {

QString mapTable()
{
    return connectionMapTableName(db::dataSuffix());
}

const db::RowCopy<ConnectionMapRow> &mapColumns()
{
    static const db::RowCopy<ConnectionMapRow> columns(schema::connectionMapLayout(),
                                                       {{"TCPIP", &ConnectionMapRow::tcpIp},
                                                        {"TCPEncript", &ConnectionMapRow::tcpEncript},
                                                        {"LinkNumber", &ConnectionMapRow::linkNumber}});
    return columns;
}

// The address and the password alone, of a row that is there already.
const db::RowCopy<ConnectionMapRow> &linkColumns()
{
    static const db::RowCopy<ConnectionMapRow> columns(
        schema::connectionMapLayout(),
        {{"TCPIP", &ConnectionMapRow::tcpIp}, {"TCPEncript", &ConnectionMapRow::tcpEncript}});
    return columns;
}

// A row as stored: texts trimmed, an empty one as one blank.
ConnectionMapRow stored(ConnectionMapRow row)
{
    row.tcpIp = storedText(row.tcpIp);
    row.tcpEncript = storedText(row.tcpEncript);
    return row;
}

void addMapRow(engine::Recordset &set, int linkNumber)
{
    set.addNew();
    mapColumns().write(stored({QString(), QString(), linkNumber}), set);
    set.update();
}

} // namespace

std::optional<std::vector<ConnectionMapRow>> readConnectionMap(engine::Database &db)
{
    std::optional<std::vector<ConnectionMapRow>> rows = mapColumns().readAll(db, mapTable());
    if (rows) {
        for (ConnectionMapRow &row : *rows) {
            row.tcpIp = text::trimBlanks(row.tcpIp);
            row.tcpEncript = text::trimBlanks(row.tcpEncript);
        }
    }
    return rows;
}

void CreateConnectionMapTable(engine::Database &db)
{
    engine::JoinedStep step(QStringLiteral("module map"));
    CreateConnectionMapWithoutRows(db);
    const auto set = db.openRecordset(mapTable(), engine::RecordsetType::Table);
    for (const ConnectionMapRow &row : newConnectionMapRows())
        addMapRow(*set, row.linkNumber);
    set->close();
    step.done();
}

void CreateConnectionMapWithoutRows(engine::Database &db)
{
    schema::createTable(db, schema::connectionMapLayout(), mapTable());
}

bool storeModuleMapItem(engine::Database &db, int moduleNumber, QStringView address, QStringView password)
{
    if (!isModuleNumber(moduleNumber))
        return false;
    engine::JoinedStep step(QStringLiteral("module map"));
    if (!db.tableExists(mapTable()))
        CreateConnectionMapTable(db);
    const auto set = db.openRecordset(mapTable(), engine::RecordsetType::Table);
    // A map made without rows gets them up to this module's row.
    for (int k = set->recordCount(); k <= moduleNumber; ++k)
        addMapRow(*set, k);
    // The row is found by counting, not by its LinkNumber. With an empty table and module 3, rows
    // 0 to 3 have just been added, and three steps from the first row reach row 3; without the
    // filling the walk could run off the end.
    set->moveFirst();
    for (int k = 0; k < moduleNumber; ++k)
        set->moveNext();
    set->edit();
    // LinkNumber is not among these columns, so the row keeps the number it has.
    linkColumns().write(stored({address.toString(), password.toString()}), *set);
    set->update();
    set->close();
    step.done();
    return true;
}

void storeModuleMap(engine::Database &db, const std::vector<ConnectionMapRow> &rows)
{
    engine::JoinedStep step(QStringLiteral("module map"));
    if (!db.tableExists(mapTable()))
        CreateConnectionMapWithoutRows(db);
    const auto set = db.openRecordset(mapTable(), engine::RecordsetType::Table);
    std::size_t k = 0;
    // Both loops share k: with twelve rows given and five stored, rows 0 to 4 are overwritten here
    // and 5 to 11 appended below. In a table just made, this loop does nothing and every row is
    // appended.
    for (; k < rows.size() && !set->eof(); ++k, set->moveNext()) {
        set->edit();
        mapColumns().write(stored(rows[k]), *set);
        set->update();
    }
    for (; k < rows.size(); ++k) {
        set->addNew();
        mapColumns().write(stored(rows[k]), *set);
        set->update();
    }
    set->close();
    step.done();
}

QCoro::Task<> LoadConnectionMapLinks()
{
    // The reference is held across the wait below, so calendarState() must keep handing out the
    // same object.
    LinkTables &links = calendarState().links;
    // Emptied before the wait, so a failed open leaves no links from an earlier load; code that
    // runs during the wait sees empty tables too.
    links = LinkTables{};
    try {
        co_await db::OpenMainFile();
    } catch (const db::DatabaseOpenError &) {
        co_return;
    }
    if (const auto rows = readConnectionMap(*db::programDatabases().SetupDatabase))
        links = LinkTables::fromConnectionMap(*rows);
}

} // namespace cc::calendar
