/*
 * Builds definitions in memory by appending to lists, in call order and without looking for
 * duplicates. Lookups walk a list and return the first match, as a pointer into it that a later
 * add may invalidate.
 */
#include "platform/engine/TableDef.h"

namespace cc::engine {

QStringList IndexDef::fields() const
{
    return QStringList{field} + thenBy;
}

TableDef &TableDef::addField(const QString &name, FieldType type, int size)
{
    return addField(FieldDef{name, type, size});
}

TableDef &TableDef::addField(const FieldDef &field)
{
    fields_.append(field);
    return *this;
}

TableDef &TableDef::addIndex(const IndexDef &index)
{
    indexes_.append(index);
    return *this;
}

TableDef &TableDef::addIndex(const QString &name, const QString &field, bool primary, bool unique)
{
    // A primary index is stored as unique even when unique is passed as false.
    return addIndex(IndexDef{name, field, true, primary, unique || primary});
}

const FieldDef *TableDef::field(const QString &name) const
{
    for (const auto &f : fields_) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

const IndexDef *TableDef::index(const QString &name) const
{
    for (const auto &i : indexes_) {
        if (i.name.compare(name, Qt::CaseInsensitive) == 0)
            return &i;
    }
    return nullptr;
}

} // namespace cc::engine
