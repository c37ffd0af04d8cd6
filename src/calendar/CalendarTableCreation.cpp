/*
 * Builds a calendar table's definition from its layout and appends it to the database.
 */
#include "calendar/CalendarTableCreation.h"

#include "platform/engine/Database.h"
#include "platform/engine/TableDef.h"

namespace cc::calendar {

void createCalendarTable(engine::Database &db, const schema::TableLayout &layout, const QString &name)
{
    engine::TableDef def(name);
    for (const schema::ColumnLayout &column : layout.columns)
        def.addField(QLatin1String(column.name), column.type, column.size);
    // Indexes name their columns, so the columns come first; nothing reaches the database before
    // appendTableDef.
    for (const schema::IndexLayout &index : layout.indexes)
        def.addIndex(QLatin1String(index.name), QLatin1String(index.column), index.primary, index.unique);
    db.appendTableDef(def);
}

} // namespace cc::calendar
