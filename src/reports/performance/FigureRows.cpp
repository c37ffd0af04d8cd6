/*
 * Reads optional tables and columns as plain values, so that callers can count and add without
 * checks of their own. Both query functions run through one place that tells a missing table from
 * a real failure, while the column readers look only at the current row and do not move it. The
 * text builders give the start of a statement, to which a caller adds its conditions.
 */
#include "reports/performance/FigureRows.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Padding.h"

namespace cc::reports::performance {

RowsPtr rowsOrNone(cc::engine::Database &db, const QString &sql, const QVariantList &params)
{
    try {
        return db.openRecordset(sql, cc::engine::RecordsetType::Snapshot, params);
    } catch (const cc::engine::DbError &error) {
        // A null result therefore means a missing table and never hides another failed query.
        if (!cc::engine::isMissingTable(error))
            throw;
    }
    return {};
}

int countOrZero(cc::engine::Database &db, const QString &sql, const QVariantList &params)
{
    const RowsPtr rows = rowsOrNone(db, sql, params);
    if (!rows || rows->eof())
        return 0;
    const int count = rows->value(0).toInt();
    rows->close();
    return count;
}

double numberAt(const cc::engine::Recordset &rows, const QString &column)
{
    const QVariant value = rows.value(column);
    return value.isValid() && !value.isNull() ? value.toDouble() : 0.0;
}

QString textAt(const cc::engine::Recordset &rows, const QString &column)
{
    const QVariant value = rows.value(column);
    return value.isValid() && !value.isNull() ? cc::text::trimBlanks(value.toString()) : QString();
}

QString selectFrom(const QString &table)
{
    return QLatin1String("Select * from [") + table + QLatin1String("]");
}

QString countFrom(const QString &table)
{
    return QLatin1String("Select Count(*) from [") + table + QLatin1String("]");
}

} // namespace cc::reports::performance
