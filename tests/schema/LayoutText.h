// Compact text of a column for the schema tests: "Name:T12" Text(12), ":I"
// Integer, ":L" Long, ":S" Single, ":D" Double, ":DT" Date.
#pragma once

#include "schema/TableLayout.h"

#include <QString>

namespace cc::schema::test {

inline QString columnText(const ColumnLayout &c)
{
    const QString name = QLatin1String(c.name);
    switch (c.type) {
    case engine::FieldType::Text: return QStringLiteral("%1:T%2").arg(name).arg(c.size);
    case engine::FieldType::Integer: return name + QLatin1String(":I");
    case engine::FieldType::Long: return name + QLatin1String(":L");
    case engine::FieldType::Single: return name + QLatin1String(":S");
    case engine::FieldType::Double: return name + QLatin1String(":D");
    case engine::FieldType::Date: return name + QLatin1String(":DT");
    }
    return {};
}

} // namespace cc::schema::test
