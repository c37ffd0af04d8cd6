/*
 * Turns a value about to be stored into the type its column holds, or raises the error that
 * refuses it. A null leaves first; text and memo columns then take the value's text form, and
 * every other known kind goes through a double that is checked, rounded and range-tested. The
 * steps share no state, so a value's result depends on it and its column alone.
 */
#include "platform/engine/ValueCoercion.h"

#include "platform/engine/DbError.h"
#include "platform/text/Numbers.h"

#include <QDate>
#include <QDateTime>

#include <cfenv>
#include <cmath>
#include <optional>

namespace cc::engine {

namespace {

// An empty result means the value has no numeric reading, which the caller turns into a conversion
// error.
std::optional<double> numberOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::QDate:
        return text::dayNumber(value.toDate());
    case QMetaType::QDateTime:
        return text::dayNumber(value.toDateTime());
    case QMetaType::QString: {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return number;
        return std::nullopt;
    }
    default: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // Qt would also parse a byte array of digits as a number, so that type is shut out by
        // name.
        if (ok && value.canConvert<double>() && value.typeId() != QMetaType::QByteArray)
            return number;
        return std::nullopt;
    }
    }
}

QString textOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return text::strTrimmed(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    default:
        return value.toString();
    }
}

} // namespace

double roundHalfEven(double value)
{
    return cc::text::roundHalfEven(value);
}

QVariant coerceForColumn(const QVariant &value, const ColumnDecl &column)
{
    // Null passes for every kind, before the zero-length and range checks.
    if (!value.isValid() || value.isNull())
        return {};
    switch (column.kind) {
    case ColumnKind::Unknown:
        return value;
    case ColumnKind::Text:
    case ColumnKind::Memo: {
        const QString text = textOf(value);
        if (text.isEmpty() && !column.allowZeroLength)
            raise(err::ZeroLengthString, column.name);
        // Counts UTF-16 units of the converted text; memo columns have no limit here.
        if (column.kind == ColumnKind::Text && text.size() > column.size)
            raise(err::FieldTooSmall);
        return text;
    }
    default:
        break;
    }
    const std::optional<double> number = numberOf(value);
    // Qt parses "inf" and "nan" as numbers, hence the finite test.
    if (!number || !std::isfinite(*number))
        raise(err::ConversionError);
    if (!isWholeNumberKind(column.kind)) {
        // Keeps four decimals: 0.03125 gives 312.5, rounds to 312 and is stored as 0.0312.
        if (column.kind == ColumnKind::Currency)
            return roundHalfEven(*number * 10000.0) / 10000.0;
        return *number;
    }
    double whole = roundHalfEven(*number);
    // Tested after rounding, so 0.5 becomes 0 (false) and 0.6 becomes -1.
    if (column.kind == ColumnKind::Boolean)
        whole = whole != 0 ? -1 : 0;
    const double low = column.kind == ColumnKind::Byte ? 0
                     : column.kind == ColumnKind::Long ? -2147483648.0 : -32768.0;
    const double high = column.kind == ColumnKind::Byte ? 255
                      : column.kind == ColumnKind::Long ? 2147483647.0 : 32767.0;
    // The rounded value counts: for a Byte, 255.4 fits but 255.5 becomes 256 and overflows.
    // Casting an out-of-range double to int would be undefined.
    if (whole < low || whole > high)
        raise(err::NumericOverflow);
    return int(whole);
}

} // namespace cc::engine
