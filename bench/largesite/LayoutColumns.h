// A check of the columns a benchmark writes straight into a table.
#pragma once

#include "schema/TableLayout.h"

#include <QLatin1String>
#include <QStringList>

#include <stdexcept>

namespace cc::bench {

// Raises std::runtime_error at the first of `columns` that the layout does not declare.
inline void requireDeclared(const schema::TableLayout &layout, const QStringList &columns)
{
    for (const QString &column : columns)
        if (!layout.column(column))
            throw std::runtime_error(QStringLiteral("the layout of %1 declares no column %2")
                                         .arg(QLatin1String(layout.baseName), column)
                                         .toStdString());
}

} // namespace cc::bench
