/*
 * Builds insert and update statements from a CallRow, quoting the table name and using column
 * names as given. A keyed change tries its update first; only when that changes nothing does it
 * insert the starting row and run the same update again.
 */
#include "calls/KeyedRows.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "schema/QuotedName.h"

#include <QStringList>

namespace cc::calls {

void insertRow(engine::Database &db, const QString &table, const CallRow &row)
{
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (const ColumnValue &c : row.values()) {
        columns << c.column;
        marks << QStringLiteral("?");
        values << c.value;
    }
    db.execute(QStringLiteral("Insert Into %1 (%2) Values (%3)")
                   .arg(schema::quotedName(table), columns.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
               values);
}

void changeOrAddKeyedRow(engine::Database &db, const KeyedChange &change, const CallRow &fresh,
                         const schema::TableMaker &make)
{
    const QString quoted = schema::quotedName(change.table);
    QStringList where;
    // Marks bind by position, so the assignment values come before the key values, as Set precedes
    // Where.
    QVariantList values = change.values;
    for (const ColumnValue &c : change.key.values()) {
        where << c.column + QStringLiteral(" = ?");
        values << c.value;
    }
    const QString update = QStringLiteral("Update %1 Set %2 Where %3")
                               .arg(quoted, change.assignments, where.join(QLatin1String(" And ")));
    int changed = 0;
    try {
        changed = db.execute(update, values);
    } catch (const engine::DbError &error) {
        if (!engine::isMissingTable(error))
            throw;
        // The count is still 0 here, so control goes on to the insert.
        make(db);
    }
    if (changed > 0)
        return;
    insertRow(db, change.table, fresh);
    // A counter inserted as 0 and raised by one ends at 1.
    db.execute(update, values);
}

} // namespace cc::calls
