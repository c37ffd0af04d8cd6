/*
 * Turns a layout into the engine's table definition and appends it to the database in one call;
 * columns and indexes keep the layout's order.
 */
#include "schema/TableCreation.h"

#include "platform/engine/Database.h"

namespace cc::schema {

TableNameRefused::TableNameRefused(const QString &name)
    : std::runtime_error(QStringLiteral("No table of this system is named '%1'.").arg(name).toStdString()),
      name_(name)
{
}

engine::IndexDef indexDefOf(const IndexLayout &index)
{
    // A primary index is marked unique as well, whether or not the layout says so.
    engine::IndexDef def{QLatin1String(index.name), QLatin1String(index.column), true, index.primary,
                         index.unique || index.primary};
    for (const char *column : index.thenBy)
        def.thenBy.append(QLatin1String(column));
    return def;
}

engine::TableDef tableDefOf(const TableLayout &layout, const QString &name)
{
    engine::TableDef def(name);
    for (const ColumnLayout &column : layout.columns) {
        // Only Text columns carry a size and the empty-text permission; a size on another type is
        // passed as 0.
        const bool text = column.type == engine::FieldType::Text;
        def.addField(engine::FieldDef{QLatin1String(column.name), column.type, text ? column.size : 0,
                                      text && layout.zeroLengthText});
    }
    for (const IndexLayout &index : layout.indexes)
        def.addIndex(indexDefOf(index));
    for (const IndexLayout &index : layout.ownIndexes)
        def.addIndex(indexDefOf(index));
    return def;
}

void createTable(engine::Database &db, const TableLayout &layout, const QString &name)
{
    // A name of blanks only counts as empty.
    if (name.trimmed().isEmpty())
        throw TableNameRefused(name);
    db.appendTableDef(tableDefOf(layout, name));
}

} // namespace cc::schema
