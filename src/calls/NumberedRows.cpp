#include "calls/NumberedRows.h"

#include "calls/KeyedRows.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/QuotedName.h"

namespace cc::calls {

double addNumberedRow(engine::Database &db, const QString &table, const CallRow &row, const schema::TableMaker &make)
{
    const QString quoted = schema::quotedName(table);
    const auto count = schema::openCreatingTable(db, QStringLiteral("Select Count(*) As N From ") + quoted, make,
                                                 engine::RecordsetType::Snapshot);
    const double number = count->value(0).toDouble() + 1;
    count->close();

    CallRow numbered = row;
    numbered.set("NoUrut", number);
    insertRow(db, table, numbered);
    return number;
}

} // namespace cc::calls
