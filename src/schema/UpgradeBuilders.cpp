/*
 * Turns short declarations into the column, index, table and default-value records that the
 * upgrade runner works through. Columns and indexes are copied out of a table layout by name,
 * while tables and defaults are filled in directly. The records keep the character pointers they
 * are given, so names and texts must outlive them, as string literals do.
 */
#include "schema/UpgradeBuilders.h"

#include <stdexcept>
#include <string>

namespace cc::schema::build {

std::vector<ColumnLayout> columnsOf(const TableLayout &layout, std::initializer_list<const char *> names)
{
    std::vector<ColumnLayout> columns;
    // The result follows the order of the names given, not that of the layout, and the runner adds
    // the columns in this order.
    for (const char *name : names) {
        const ColumnLayout *column = layout.column(QLatin1String(name));
        if (!column)
            throw std::logic_error(std::string(layout.baseName) + " has no column " + name);
        columns.push_back(*column);
    }
    return columns;
}

std::vector<IndexLayout> indexesOf(const TableLayout &layout, std::initializer_list<const char *> names)
{
    std::vector<IndexLayout> indexes;
    for (const char *name : names) {
        const IndexLayout *index = layout.index(QLatin1String(name));
        if (!index)
            throw std::logic_error(std::string(layout.baseName) + " has no index " + name);
        indexes.push_back(*index);
    }
    return indexes;
}

UpgradeTable tableOf(const TableLayout &layout, NameSource source)
{
    // The address of the layout is kept, so it must refer to an object that lives on, such as the
    // static ones the layout functions return.
    return {layout.baseName, layout.nameForm, &layout, source};
}

UpgradeTable otherTable(const char *baseName)
{
    // With no layout here, a rebuild of such a table depends on a maker passed by the caller.
    return {baseName, NameForm::Plain, nullptr, NameSource::None};
}

std::vector<ColumnLayout> discountColumns()
{
    return {dbl("Disc1"), dbl("Disc2"), dbl("Disc3"), dbl("Disc4"), dbl("Disc5"), dbl("Disc6"), dbl("Disc7"),
            dbl("Disc8"), dbl("Disc9"), dbl("Disc10"), dbl("Disc11"), dbl("Disc12"), dbl("Disc13"),
            dbl("Disc14")};
}

DefaultValue numberDefault(const char *column, double value, WriteWhen when)
{
    return {column, DefaultValue::Kind::Number, value, nullptr, when};
}

DefaultValue textDefault(const char *column, const char *value)
{
    return {column, DefaultValue::Kind::Text, 0, value, WriteWhen::WhereNull};
}

DefaultValue dayDefault(const char *column, double day)
{
    return {column, DefaultValue::Kind::DayNumber, day, nullptr, WriteWhen::WhereNull};
}

DefaultValue computedDefault(const char *column, DefaultValue::Kind kind)
{
    // Only the kind matters for values worked out at run time; the number and text stay unused.
    return {column, kind, 0, nullptr, WriteWhen::WhereNull};
}

std::vector<DefaultValue> zeros(const std::vector<ColumnLayout> &columns)
{
    std::vector<DefaultValue> values;
    // For columns A and B this gives two defaults of 0, both written only where the cell is null,
    // so values already stored survive.
    for (const ColumnLayout &c : columns)
        values.push_back(numberDefault(c.name, 0));
    return values;
}

} // namespace cc::schema::build
