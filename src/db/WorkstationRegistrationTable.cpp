/*
 * Reads and changes the table of registered workstations, each a name with its password. Names are
 * compared in trimmed form, with letter case counting, by walking the rows; only
 * registeredPassword leaves the comparison to a query. The functions that serve the window create
 * a missing table in the workstation form, while storeRegistration creates it in the computer
 * form. Both forms are then read and written through the same two columns.
 */
#include "db/WorkstationRegistrationTable.h"

#include "db/RowCopy.h"
#include "db/StoredText.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"

namespace cc::db {

namespace {

using Row = WorkstationRegistration;

// The columns both forms share.
const RowCopy<Row> &registrationColumns()
{
    static const RowCopy<Row> columns(schema::workStationRegistrationLayout(),
                                      {{"ComputerTCPIP", &Row::computerTcpIp},
                                       {"ComputerPassword", &Row::computerPassword}});
    return columns;
}

// The password alone, of a registration that is there already.
const RowCopy<Row> &passwordColumn()
{
    static const RowCopy<Row> column(schema::workStationRegistrationLayout(),
                                     {{"ComputerPassword", &Row::computerPassword}});
    return column;
}

// Works on its own copy, so the row in the table keeps its blanks; a password stored as one blank
// comes back empty.
Row trimmed(Row row)
{
    row.computerTcpIp = text::trimBlanks(row.computerTcpIp);
    row.computerPassword = text::trimBlanks(row.computerPassword);
    return row;
}

// The table opened for editing, made in the window's form when missing.
std::shared_ptr<engine::Recordset> openForWindow(engine::Database &db)
{
    if (!db.tableExists(registrationTableName()))
        CreateWorkStationRegistrationTable(db);
    return db.openRecordset(registrationTableName(), engine::RecordsetType::Table);
}

QString storedName(const engine::Recordset &set)
{
    return trimmed(registrationColumns().read(set)).computerTcpIp;
}

} // namespace

QString registrationTableName()
{
    return QLatin1String(schema::kComputerRegistrationTable);
}

void CreateComputerRegistrationTable(engine::Database &db)
{
    schema::createTable(db, schema::computerRegistrationLayout(), registrationTableName());
}

void CreateWorkStationRegistrationTable(engine::Database &db)
{
    schema::createTable(db, schema::workStationRegistrationLayout(), registrationTableName());
}

std::optional<std::vector<WorkstationRegistration>> readRegistrations(engine::Database &db)
{
    // Nothing means the table could not be read, and is passed on as it is; a missing table gives
    // an empty list.
    std::optional<std::vector<Row>> rows = registrationColumns().readAll(db, registrationTableName());
    if (rows)
        for (Row &row : *rows)
            row = trimmed(row);
    return rows;
}

std::vector<WorkstationRegistration> storedRegistrations(engine::Database &db)
{
    // Unlike readRegistrations, this keeps the texts as they are stored, blanks included, creates
    // a missing table, and lets an engine error reach the caller.
    std::vector<Row> rows;
    const auto set = openForWindow(db);
    for (; !set->eof(); set->moveNext())
        rows.push_back(registrationColumns().read(*set));
    set->close();
    return rows;
}

std::optional<QString> registeredPassword(engine::Database &db, const QString &identity)
{
    const auto rows = db.openRecordset(QStringLiteral("Select ComputerPassword from %1 where ComputerTCPIP = ?")
                                           .arg(registrationTableName()),
                                       engine::RecordsetType::Snapshot, {identity});
    // No row means not registered, which differs from a registration whose password is empty or
    // null: that one answers an empty text.
    if (rows->eof())
        return std::nullopt;
    QString password = rows->value(0).toString();
    rows->close();
    return password;
}

bool storeRegistration(engine::Database &db, QStringView name, QStringView password)
{
    const QString trimmedName = text::trimBlanks(name);
    // Refused before the step begins, so a blank name neither creates the table nor touches a row.
    if (trimmedName.isEmpty())
        return false;
    engine::JoinedStep step(QStringLiteral("module map"));
    if (!db.tableExists(registrationTableName()))
        CreateComputerRegistrationTable(db);
    const auto set = db.openRecordset(registrationTableName(), engine::RecordsetType::Table);
    // Stops on the matching row, which edit() below then changes; reaching the end means the name
    // is new.
    while (!set->eof() && storedName(*set) != trimmedName)
        set->moveNext();
    // "  PC1 " is stored as "PC1", and an empty password as one blank.
    const Row row{storedText(trimmedName), storedText(password)};
    if (set->eof()) {
        set->addNew();
        registrationColumns().write(row, *set);
    } else {
        set->edit();
        // Only the password is written, so the name keeps the form in which it was first stored.
        passwordColumn().write(row, *set);
    }
    set->update();
    set->close();
    // Reached only when the table creation and the row change both went through; an engine error
    // leaves the function before it.
    step.done();
    return true;
}

bool addRegistration(engine::Database &db, const QString &name, const QString &stored, const QString &password)
{
    const auto set = openForWindow(db);
    for (; !set->eof(); set->moveNext()) {
        // `name` has to arrive trimmed to match, since the stored side is trimmed; `stored` is the
        // form that gets written. A name already there keeps its password.
        if (storedName(*set) == name) {
            set->close();
            return false;
        }
    }
    set->addNew();
    registrationColumns().write({stored, password}, *set);
    set->update();
    set->close();
    return true;
}

bool removeRegistration(engine::Database &db, const QString &name)
{
    const auto set = openForWindow(db);
    // False stands for an empty table only; a name that is not found among existing rows still
    // answers true.
    if (set->recordCount() == 0) {
        set->close();
        return false;
    }
    for (; !set->eof(); set->moveNext()) {
        if (storedName(*set) == name) {
            set->remove();
            // Ends at the first match, so one call removes at most one row.
            break;
        }
    }
    set->close();
    return true;
}

int removeRegistrationsNotIn(engine::Database &db, const QSet<QString> &keep)
{
    // A missing table has nothing to remove and is not created here.
    if (!db.tableExists(registrationTableName()))
        return 0;
    int removed = 0;
    engine::JoinedStep step(QStringLiteral("module map"));
    const auto set = db.openRecordset(registrationTableName(), engine::RecordsetType::Table);
    for (; !set->eof(); set->moveNext()) {
        // `keep` has to hold trimmed names in the same letter case: with "PC1" in it, a stored
        // "PC1 " stays and "pc1" goes. An empty set removes every row.
        if (!keep.contains(storedName(*set))) {
            set->remove();
            ++removed;
        }
    }
    set->close();
    step.done();
    return removed;
}

} // namespace cc::db
