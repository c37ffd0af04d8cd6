// Small helpers of the price-list tables for values as the engine holds them:
// an empty text is stored as no value (the columns take no zero-length text),
// and a text column without value reads as an empty text.
#pragma once

#include "master/pricelist/PriceItem.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"

#include <QString>
#include <QVariant>

#include <vector>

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

// Code, Description, Price1 to Price10 and TaxPersen: the columns the price
// list and its change logs share (Row is PriceItem or PriceLogRow).
template <class Row>
void readSharedColumns(const engine::Recordset &set, Row &row)
{
    row.code = textOf(set, QStringLiteral("Code"));
    row.description = textOf(set, QStringLiteral("Description"));
    for (int i = 0; i < kPriceCount; ++i)
        row.prices[i] = set.value(priceColumn(i)).toDouble();
    row.taxPersen = set.value(QStringLiteral("TaxPersen")).toDouble();
}

template <class Row>
void writeSharedColumns(engine::Recordset &set, const Row &row)
{
    set.setValue(QStringLiteral("Code"), row.code);  // an empty code is refused by the engine
    setText(set, QStringLiteral("Description"), row.description);
    for (int i = 0; i < kPriceCount; ++i)
        set.setValue(priceColumn(i), row.prices[i]);
    set.setValue(QStringLiteral("TaxPersen"), row.taxPersen);
}

// Every row of a read-only selection, each made by `read`.
template <class Read>
auto readRows(engine::Database &db, const QString &source, const QVariantList &params, Read read)
{
    const auto set = db.openRecordset(source, engine::RecordsetType::Snapshot, params);
    std::vector<decltype(read(*set))> rows;
    for (; !set->eof(); set->moveNext())
        rows.push_back(read(*set));
    set->close();
    return rows;
}

} // namespace cc::master::pricelist
