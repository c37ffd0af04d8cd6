// Small helpers of the price-list tables for values as the engine holds them:
// an empty text is stored as no value (the columns take no zero-length text),
// and a text column without value reads as an empty text.
#pragma once

#include "master/pricelist/PriceItem.h"
#include "platform/engine/Recordset.h"

#include <QString>
#include <QVariant>

namespace cc::master::pricelist {

inline void setText(engine::Recordset &set, const QString &column, const QString &text)
{
    set.setValue(column, text.isEmpty() ? QVariant() : QVariant(text));
}

inline QString textOf(const engine::Recordset &set, const QString &column)
{
    return set.value(column).toString();
}

// "Price1" to "Price10".
inline QString priceColumn(int index)
{
    return QStringLiteral("Price%1").arg(index + 1);
}

} // namespace cc::master::pricelist
