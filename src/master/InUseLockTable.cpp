/*
 * Reads and changes the table of in-use locks with SQL built around one table name and bound
 * values. The yes-or-no lookups share a helper that takes a where clause, while adding and
 * deleting a lock match on all four columns. Lookups, the full list and the single delete treat a
 * missing table as one without rows, adding creates it, and clearing everything lets the error
 * out. The functions work on the database they are handed; the operations in InUseLocks run the
 * changes inside a write step.
 */
#include "master/InUseLockTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/TableNames.h"

namespace cc::master {

namespace {

using cc::engine::RecordsetType;

// The placeholders are filled by position from lockValues(): work-station, sub-route, salesman,
// module. Reordering one without the other would compare values with the wrong columns.
QString whereLock()
{
    return QLatin1String(" Where WorkStationName = ? And SubrouteCodeInUsed = ? And SalesmanCodeInUsed = ?"
                         " And AccessedFromModule = ?");
}

QVariant nullForEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariantList lockValues(const InUseLock &lock)
{
    return {lock.workStation, lock.subRoute, lock.salesman, lock.module};
}

// Whether the statement yields a row; a missing table yields none.
bool anyRow(cc::engine::Database &db, const QString &where, const QVariantList &values)
{
    try {
        // Callers pass the where clause with its leading blank, since it is appended directly to
        // the table name.
        const auto rows = db.openRecordset(QLatin1String("Select * from ") + inUseTableName() + where,
                                           RecordsetType::Snapshot, values);
        const bool found = !rows->eof();
        rows->close();
        return found;
    } catch (const cc::engine::DbError &error) {
        // Other errors are thrown on, so that a failed query cannot pass for "no lock"; the change
        // tests turn them into a refusal.
        if (!cc::engine::isMissingTable(error))
            throw;
    }
    return false;
}

} // namespace

QString inUseTableName()
{
    // Built at each call instead of being kept, so the name follows the data suffix in force at
    // that moment.
    return cc::schema::tableName(cc::schema::subRouteSalesmanInUseLayout(), cc::db::dataSuffix());
}

std::vector<InUseLock> allLocks(cc::engine::Database &db)
{
    std::vector<InUseLock> locks;
    try {
        const auto rows = db.openRecordset(QLatin1String("Select * from ") + inUseTableName()
                                               + QLatin1String(" order by WorkStationName, SubrouteCodeInUsed, SalesmanCodeInUsed"),
                                           RecordsetType::Snapshot);
        // The braces fill InUseLock by position, so the columns must be read in the order of its
        // members.
        for (; !rows->eof(); rows->moveNext())
            locks.push_back({rows->value(QStringLiteral("WorkStationName")).toString(),
                             rows->value(QStringLiteral("SubrouteCodeInUsed")).toString(),
                             rows->value(QStringLiteral("SalesmanCodeInUsed")).toString(),
                             rows->value(QStringLiteral("AccessedFromModule")).toString()});
        rows->close();
    } catch (const cc::engine::DbError &error) {
        if (!cc::engine::isMissingTable(error))
            throw;
    }
    return locks;
}

// Matches on the salesman alone, whichever work-station, sub-route or module the lock names.
bool salesmanLocked(cc::engine::Database &db, const QString &salesman)
{
    return anyRow(db, QStringLiteral(" Where SalesmanCodeInUsed = ?"), {salesman});
}

bool subRouteLocked(cc::engine::Database &db, const QString &subRoute)
{
    return anyRow(db, QStringLiteral(" Where SubrouteCodeInUsed = ?"), {subRoute});
}

bool pairLocked(cc::engine::Database &db, const QString &subRoute, const QString &salesman)
{
    return anyRow(db, QStringLiteral(" Where SubrouteCodeInUsed = ? And SalesmanCodeInUsed = ?"), {subRoute, salesman});
}

void addLockUnlessHeld(cc::engine::Database &db, const InUseLock &lock)
{
    // A Dynaset, where the lookups use a Snapshot, because the new row is added through this same
    // recordset. The callback supplies the table's creation with the suffix that the name in the
    // query also uses.
    const auto rows = cc::schema::openCreatingTable(
        db, QLatin1String("Select * from ") + inUseTableName() + whereLock(),
        [](cc::engine::Database &d) { cc::schema::CreateSubRouteSalesmanInUseTable(d, cc::db::dataSuffix()); },
        RecordsetType::Dynaset, lockValues(lock));
    // No matching row means the lock is not there yet. For W1, R1, M1, ORDER the first call adds a
    // row; a second one finds it and writes nothing.
    if (rows->eof()) {
        rows->addNew();
        rows->setValue(QStringLiteral("WorkStationName"), nullForEmpty(lock.workStation));
        rows->setValue(QStringLiteral("SubrouteCodeInUsed"), nullForEmpty(lock.subRoute));
        rows->setValue(QStringLiteral("SalesmanCodeInUsed"), nullForEmpty(lock.salesman));
        rows->setValue(QStringLiteral("AccessedFromModule"), nullForEmpty(lock.module));
        rows->update();
    }
    rows->close();
}

bool deleteLock(cc::engine::Database &db, const InUseLock &lock)
{
    try {
        // The result of execute() is compared as a number of rows: 0 means that no such lock was
        // there.
        return db.execute(QLatin1String("Delete from ") + inUseTableName() + whereLock(), lockValues(lock)) > 0;
    } catch (const cc::engine::DbError &error) {
        if (!cc::engine::isMissingTable(error))
            throw;
    }
    return false;
}

void deleteAllLocks(cc::engine::Database &db)
{
    db.execute(QLatin1String("Delete from ") + inUseTableName());
}

} // namespace cc::master
