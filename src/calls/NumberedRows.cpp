#include "calls/NumberedRows.h"

#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/QuotedName.h"

#include <QStringList>

namespace cc::calls {

double addNumberedRow(engine::Database &db, const QString &table, const CallRow &row, const schema::TableMaker &make)
{
    const QString quoted = schema::quotedName(table);
    const auto count = schema::openCreatingTable(db, QStringLiteral("Select Count(*) As N From ") + quoted, make,
                                                 engine::RecordsetType::Snapshot);
    const double number = count->value(0).toDouble() + 1;
    count->close();

    QStringList columns{QStringLiteral("NoUrut")};
    QStringList marks{QStringLiteral("?")};
    QVariantList values{number};
    for (const ColumnValue &c : row.values()) {
        columns << c.column;
        marks << QStringLiteral("?");
        values << c.value;
    }
    db.execute(QStringLiteral("Insert Into %1 (%2) Values (%3)")
                   .arg(quoted, columns.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
               values);
    return number;
}

} // namespace cc::calls
