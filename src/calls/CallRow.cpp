/*
 * Holds one row as an ordered list of named values and fits those values to a table's declared
 * columns before anything is stored. Names match whatever their letter case, so two spellings of a
 * column share one value. fitToLayout reads the row in order and puts changed values back through
 * set. It throws at the first value that cannot be stored, and replacements made before that stay
 * in the row.
 */
#include "calls/CallRow.h"

#include "calls/CallRecord.h"

#include <cmath>

namespace cc::calls {

CallRow &CallRow::set(const QString &column, const QVariant &value)
{
    for (ColumnValue &c : values_) {
        if (c.column.compare(column, Qt::CaseInsensitive) == 0) {
            c.value = value;
            return *this;
        }
    }
    values_.push_back({column, value});
    return *this;
}

QVariant CallRow::value(const char *column) const
{
    for (const ColumnValue &c : values_)
        if (c.column.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return c.value;
    return {};
}

void fitToLayout(CallRow &row, const schema::TableLayout &layout)
{
    for (const ColumnValue &c : row.values()) {
        const schema::ColumnLayout *column = layout.column(c.column);
        if (!column)
            throw std::logic_error(std::string(layout.baseName) + " has no column " + c.column.toStdString());
        // A null passes unchecked for every type, but its column must still exist in the layout.
        if (c.value.isNull())
            continue;
        QVariant fitted = c.value;
        switch (column->type) {
        case engine::FieldType::Text: {
            const QString text = c.value.toString();
            // The length is QString's count of UTF-16 units; a text exactly as long as the column
            // passes.
            if (text.size() > column->size)
                throw CallRecordRefused(QStringLiteral("%1 is longer than %2 characters.").arg(c.column).arg(column->size));
            if (text.isEmpty() && !layout.zeroLengthText)
                fitted = QStringLiteral(" ");
            break;
        }
        case engine::FieldType::Integer: {
            const std::optional<qint16> whole = whole16(c.value.toDouble());
            if (!whole)
                throw CallRecordRefused(QStringLiteral("%1 does not fit its column.").arg(c.column));
            fitted = int(*whole);
            break;
        }
        case engine::FieldType::Date:
            if (!isStorableDay(c.value.toDouble()))
                throw CallRecordRefused(QStringLiteral("%1 is not a date.").arg(c.column));
            break;
        case engine::FieldType::Long:
        case engine::FieldType::Single:
        case engine::FieldType::Double:
            if (!std::isfinite(c.value.toDouble()))
                throw CallRecordRefused(QStringLiteral("%1 is not a number.").arg(c.column));
            break;
        }
        // The column is already in the row, so set assigns in place. Appending here would grow the
        // vector under the running loop.
        if (fitted != c.value)
            row.set(c.column, fitted);
    }
}

} // namespace cc::calls
