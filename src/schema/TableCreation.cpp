#include "schema/TableCreation.h"

#include "platform/engine/Database.h"

namespace cc::schema {

TableNameRefused::TableNameRefused(const QString &name)
    : std::runtime_error(QStringLiteral("No table of this system is named '%1'.").arg(name).toStdString()),
      name_(name)
{
}

engine::TableDef tableDefOf(const TableLayout &layout, const QString &name)
{
    engine::TableDef def(name);
    for (const ColumnLayout &column : layout.columns) {
        const bool text = column.type == engine::FieldType::Text;
        def.addField(engine::FieldDef{QLatin1String(column.name), column.type, text ? column.size : 0,
                                      text && layout.zeroLengthText});
    }
    for (const IndexLayout &index : layout.indexes)
        def.addIndex(QLatin1String(index.name), QLatin1String(index.column), index.primary, index.unique);
    return def;
}

void createTable(engine::Database &db, const TableLayout &layout, const QString &name)
{
    if (name.trimmed().isEmpty())
        throw TableNameRefused(name);
    db.appendTableDef(tableDefOf(layout, name));
}

} // namespace cc::schema
