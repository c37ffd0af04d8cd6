#include "calls/NumberedRows.h"

#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/QuotedName.h"

#include <QStringList>

namespace cc::calls {

void updateCurrentRow(engine::Recordset &rows, const CallRow &columns)
{
    rows.edit();
    try {
        for (const ColumnValue &c : columns.values())
            rows.setValue(c.column, c.value);
        rows.update();
    } catch (...) {
        rows.cancelUpdate();
        rows.close();
        throw;
    }
    rows.close();
}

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

double addNumberedRow(engine::Database &db, const QString &table, const CallRow &row, const schema::TableMaker &make)
{
    const auto count = schema::openCreatingTable(
        db, QStringLiteral("Select Count(*) As N From ") + schema::quotedName(table), make,
        engine::RecordsetType::Snapshot);
    const double number = count->value(0).toDouble() + 1;
    count->close();

    CallRow numbered;
    numbered.set("NoUrut", number);
    for (const ColumnValue &c : row.values())
        numbered.set(c.column, c.value);
    insertRow(db, table, numbered);
    return number;
}

} // namespace cc::calls
