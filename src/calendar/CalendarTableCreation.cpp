#include "calendar/CalendarTableCreation.h"

#include "platform/db/Database.h"
#include "platform/db/TableDef.h"

namespace cc::calendar {

void createCalendarTable(db::Database &db, const schema::TableLayout &layout, const QString &name)
{
    db::TableDef def(name);
    for (const schema::ColumnLayout &column : layout.columns)
        def.addField(QLatin1String(column.name), column.type, column.size);
    for (const schema::IndexLayout &index : layout.indexes)
        def.addIndex(QLatin1String(index.name), QLatin1String(index.column), index.primary, index.unique);
    db.appendTableDef(def);
}

} // namespace cc::calendar
