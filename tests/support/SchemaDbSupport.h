// Shared set-up of the schema tests that work on real (encrypted) files: the
// engine-layer fixture, tables built in an older shape, a whole-file snapshot
// for "a second run changes nothing", and a comparison of a stored table with
// its declared layout.
#pragma once

#include "support/DbTestSupport.h"
#include "schema/LayoutText.h"
#include "schema/TableCreation.h"
#include "schema/TableLayout.h"

#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

namespace cc::schema::test {

inline const QString kSuffix = QStringLiteral("ZDU");

inline QString fieldText(const engine::FieldDef &f)
{
    return columnText(ColumnLayout{"", f.type, f.size}).prepend(f.name);
}

inline QString indexText(const engine::IndexDef &i)
{
    return QStringLiteral("%1:%2%3%4%5")
        .arg(i.name, i.fields().join(QLatin1Char('+')), i.primary ? QStringLiteral(":primary") : QString(),
             i.unique ? QStringLiteral(":unique") : QString(), i.ascending ? QString() : QStringLiteral(":desc"));
}

// "columns | indexes" of a definition, in stored order.
inline QString definitionText(const engine::TableDef &def)
{
    QStringList fields, indexes;
    for (const engine::FieldDef &f : def.fields())
        fields << fieldText(f);
    for (const engine::IndexDef &i : def.indexes())
        indexes << indexText(i);
    return fields.join(QLatin1Char(' ')) + QStringLiteral(" | ") + indexes.join(QLatin1Char(' '));
}

// The layout's definition under `name` with the given columns left out, and
// with the indexes on them (and the indexes named in `withoutIndexes`).
inline engine::TableDef olderShape(const TableLayout &layout, const QString &name, const QStringList &withoutColumns,
                               const QStringList &withoutIndexes = {})
{
    const engine::TableDef full = tableDefOf(layout, name);
    engine::TableDef def(name);
    for (const engine::FieldDef &f : full.fields())
        if (!withoutColumns.contains(f.name, Qt::CaseInsensitive))
            def.addField(f);
    for (const engine::IndexDef &i : full.indexes()) {
        const QStringList fields = i.fields();
        const bool onMissing = std::any_of(fields.begin(), fields.end(), [&](const QString &field) {
            return withoutColumns.contains(field, Qt::CaseInsensitive);
        });
        if (!onMissing && !withoutIndexes.contains(i.name))
            def.addIndex(i);
    }
    return def;
}

// Every table of the file: its definition and its rows, as text.
inline QString snapshot(engine::Database &db)
{
    QStringList out;
    for (const QString &table : db.tableNames()) {
        out << table + QStringLiteral(": ") + definitionText(db.tableDef(table));
        auto set = db.openRecordset(table, engine::RecordsetType::Snapshot);
        for (; !set->eof(); set->moveNext()) {
            QStringList row;
            for (int i = 0; i < set->fieldCount(); ++i) {
                const QVariant v = set->value(i);
                row << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            out << QStringLiteral("  ") + row.join(QLatin1Char('|'));
        }
        set->close();
    }
    return out.join(QLatin1Char('\n'));
}

// Values as text for comparisons: "<null>" for null, doubles in their
// shortest exact form.
inline QStringList texts(const QVariantList &values)
{
    QStringList out;
    for (const QVariant &v : values) {
        if (v.isNull())
            out << QStringLiteral("<null>");
        else if (v.typeId() == QMetaType::Double)
            out << QString::number(v.toDouble(), 'g', 15);
        else
            out << v.toString();
    }
    return out;
}

// The values of one column of a table, in stored order.
inline QVariantList columnValues(engine::Database &db, const QString &table, const QString &column)
{
    QVariantList values;
    auto set = db.openRecordset(table, engine::RecordsetType::Snapshot);
    for (; !set->eof(); set->moveNext())
        values << set->value(column);
    set->close();
    return values;
}

// The values of one column of the table base + suffix, as text.
inline QStringList valuesOf(engine::Database &db, const char *base, const char *column)
{
    return texts(columnValues(db, QLatin1String(base) + kSuffix, QLatin1String(column)));
}

} // namespace cc::schema::test
