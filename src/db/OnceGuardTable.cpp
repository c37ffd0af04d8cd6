/*
 * Keeps the record of finished work in the first row of a table whose name comes from the layout
 * and the data suffix. Reading creates nothing: a missing table, an empty one and a Null Status
 * all come out as 0, meaning not done. Writing makes the table on demand, then edits the first row
 * or adds one, so a repeated call does not add a second row.
 */
#include "db/OnceGuardTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "schema/TableCreation.h"
#include "schema/TableNames.h"

namespace cc::db {

int onceGuardStatus(engine::Database &current, const schema::TableLayout &guard)
{
    const QString table = schema::tableName(guard, dataSuffix());
    if (!current.tableExists(table))
        return 0;
    const auto set = current.openRecordset(QLatin1String("Select * from ") + table, engine::RecordsetType::Snapshot);
    int status = 0;
    if (!set->eof()) {
        const QVariant stored = set->value(QStringLiteral("Status"));
        status = stored.isNull() ? 0 : stored.toInt();
    }
    set->close();
    return status;
}

bool isOnceGuardSet(engine::Database &current, const schema::TableLayout &guard)
{
    return onceGuardStatus(current, guard) != 0;
}

void setOnceGuard(engine::Database &current, const schema::TableLayout &guard, const QDate &day, const QTime &time,
                  int status)
{
    const QString table = schema::tableName(guard, dataSuffix());
    if (!current.tableExists(table))
        schema::createTable(current, guard, table);
    const auto set = current.openRecordset(QLatin1String("Select * from ") + table, engine::RecordsetType::Dynaset);
    if (set->eof()) {
        set->addNew();
    } else {
        set->moveFirst();
        set->edit();
    }
    set->setValue(QStringLiteral("Status"), status);
    // Midnight of the day; the clock time goes into a field of its own, where 18:00 becomes 64800
    // / 86400 = 0.75.
    set->setValue(QStringLiteral("VerifiedDate"), day.startOfDay());
    // A time of day alone: day 0 with the time as its fraction.
    set->setValue(QStringLiteral("VerifiedTime"), text::dateTimeFromDayNumber(QTime(0, 0).secsTo(time) / 86400.0));
    set->update();
    set->close();
}

} // namespace cc::db
