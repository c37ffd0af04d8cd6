/*
 * Reads row values so that a missing column and a null end up alike: valueAt turns an absent
 * column into an invalid QVariant, and hasValue rejects both.
 */
#include "reports/history/RowValues.h"

#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"

#include <QDateTime>

namespace cc::reports::history {

bool hasValue(const QVariant &value)
{
    return value.isValid() && !value.isNull();
}

QVariant valueAt(const cc::engine::Recordset &rows, const QString &column)
{
    const int index = rows.fieldIndex(column);
    return index >= 0 ? rows.value(index) : QVariant();
}

QString storedAt(const cc::engine::Recordset &rows, const QString &column)
{
    const QVariant value = valueAt(rows, column);
    return hasValue(value) ? value.toString() : QString();
}

double dayNumberOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return cc::text::dayNumber(value.toDateTime());
    if (value.metaType().id() == QMetaType::QDate)
        return cc::text::dayNumber(value.toDate());
    return value.toDouble();
}

} // namespace cc::reports::history
