/*
 * Appends one row to the record card of a year, making the table first when it is missing. The
 * running number is read with a query of its own and then written through the opened table, so
 * both have to happen inside the caller's write step. A failure while the row is being filled
 * cancels it and passes the error on.
 */
#include "calls/cardpostings/CardPostingTable.h"

#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/TableNames.h"

namespace cc::calls {

QString recordCardTableName(const QString &dataSuffix, const QString &year)
{
    return cc::schema::tableName(cc::schema::salesRecordCardLayout(), dataSuffix, cc::schema::Year{year});
}

void postCardRow(cc::engine::Database &history, const QString &dataSuffix, const QString &year,
                 const QList<CardColumn> &columns, int periodMonth)
{
    const QString table = recordCardTableName(dataSuffix, year);
    const auto rows = cc::schema::openCreatingTable(
        history, table, [&](cc::engine::Database &db) { cc::schema::CreateRecordCard(db, dataSuffix, {year}); },
        cc::engine::RecordsetType::Table);
    // Max over a table without rows has no value, which reads as 0, so the first row gets number
    // 1; with 41 as the highest stored the new row gets 42.
    double highest = 0;
    {
        const auto top = history.openRecordset(QLatin1String("Select Max(NoUrut) As Highest from ") + table,
                                               cc::engine::RecordsetType::Snapshot);
        if (!top->eof())
            highest = top->value(0).toDouble();
        top->close();
    }
    rows->addNew();
    try {
        rows->setValue(QStringLiteral("NoUrut"), highest + 1);
        for (const CardColumn &column : columns)
            rows->setValue(column.name, column.value);
        if (rows->fieldIndex(QStringLiteral("Periode")) >= 0)
            rows->setValue(QStringLiteral("Periode"), periodMonth);
        rows->update();
    } catch (...) {
        // The half-filled row is dropped and the recordset closed before the error goes on, so the
        // caller's step can end without a pending edit.
        rows->cancelUpdate();
        rows->close();
        throw;
    }
    rows->close();
}

} // namespace cc::calls
