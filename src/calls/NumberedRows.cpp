#include "calls/NumberedRows.h"

#include "calls/KeyedRows.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/QuotedName.h"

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

double addNumberedRow(engine::Database &db, const QString &table, const CallRow &row, const schema::TableMaker &make)
{
    const QString quoted = schema::quotedName(table);
    // The highest number so far (its index finds it at once), not the count of
    // rows, so that a number freed by a deleted row is never given twice.
    const auto highest = schema::openCreatingTable(db, QStringLiteral("Select Max(NoUrut) As N From ") + quoted, make,
                                                   engine::RecordsetType::Snapshot);
    const double number = highest->value(0).toDouble() + 1;
    highest->close();

    CallRow numbered = row;
    numbered.set("NoUrut", number);
    insertRow(db, table, numbered);
    return number;
}

} // namespace cc::calls
