/*
 * Finds a column or index of a layout by name, giving a pointer into the layout's own vectors, or
 * null when none fits.
 */
#include "schema/TableLayout.h"

namespace cc::schema {

const ColumnLayout *TableLayout::column(const QString &name) const
{
    for (const ColumnLayout &c : columns)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const IndexLayout *TableLayout::index(const QString &name) const
{
    // Declared indexes are searched first.
    for (const std::vector<IndexLayout> *list : {&indexes, &ownIndexes})
        for (const IndexLayout &i : *list)
            if (name.compare(QLatin1String(i.name), Qt::CaseInsensitive) == 0)
                return &i;
    return nullptr;
}

} // namespace cc::schema
