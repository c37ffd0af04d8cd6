/*
 * Builds a fixed-width answer from one row of an item's own table. customerItemInfo starts with
 * seven unset values, fills those it can read through readAs, and answer prints them in the order
 * of kItemColumns, an unset one as 0. Because a failed lookup leaves values unset instead of
 * raising, the answer has the same shape whether the table, the row or a column is there or not.
 */
#include "calls/oneminute/CustomerItemInfoTable.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "schema/QuotedName.h"
#include "schema/TableNames.h"

#include <QDateTime>
#include <QVariant>

#include <array>
#include <cmath>
#include <optional>

namespace cc::calls {

namespace {

using cc::text::Precision;

enum class Form { Single, Short, Date };

struct ItemColumn {
    const char *name;
    Form form;
};

// The order is that of the fields in the answer, so moving an entry moves its 20 characters; the
// array size must match the value arrays of answer and customerItemInfo.
constexpr std::array<ItemColumn, 7> kItemColumns{{{"TotalVolume", Form::Single},
                                                  {"TotalEffCall", Form::Short},
                                                  {"TotalReturn", Form::Single},
                                                  {"EndingStockInOutlet", Form::Single},
                                                  {"EndingStockDate", Form::Date},
                                                  {"TotalCalls", Form::Short},
                                                  {"TotalTimeOutCall", Form::Short}}};

// The value in its form; nothing when it is empty or cannot be read so.
std::optional<double> readAs(const QVariant &value, Form form)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    double number = 0;
    const int type = value.metaType().id();
    if (type == QMetaType::QDateTime) {
        number = cc::text::dayNumber(value.toDateTime());
    } else if (type == QMetaType::QDate) {
        number = cc::text::dayNumber(value.toDate());
    } else {
        bool ok = false;
        number = value.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (!std::isfinite(number))
        return std::nullopt;
    // Rounded before the range test: 32767.4 becomes 32767 and is kept, while 40000 is out of
    // range and ends as 0 in the answer.
    if (form == Form::Short) {
        const double whole = std::nearbyint(number);
        if (whole < -32768.0 || whole > 32767.0)
            return std::nullopt;
        return whole;
    }
    // The bound is the largest finite single-precision value.
    if (form == Form::Single && std::fabs(number) > 3.4028234663852886e38)
        return std::nullopt;
    return number;
}

QString itemInfoField(std::optional<double> value, Form form)
{
    const double number = value.value_or(0.0);
    const QString text = cc::text::str(number, form == Form::Single ? Precision::Single : Precision::Double);
    return cc::text::padRight(text, 20);
}

QString answer(const std::array<std::optional<double>, 7> &values)
{
    // The tag's 17 characters and 7 fields of 20 make 157.
    QString text = kIntelItemInfo.toString();
    for (std::size_t i = 0; i < kItemColumns.size(); ++i)
        text += itemInfoField(values[i], kItemColumns[i].form);
    return text;
}

} // namespace

QString noItemInfo()
{
    return answer({});
}

QString customerItemInfo(cc::engine::Database &current, const QString &dataSuffix, const QString &itemCode,
                         const QString &customerCode)
{
    std::array<std::optional<double>, 7> values{};
    const QString item = itemCode.trimmed();
    // The code becomes part of a table name, which cannot be a bound value as the customer code
    // is, so it is checked before any SQL is built.
    if (!cc::schema::isAcceptableNodeCode(item))
        return answer(values);
    const QString table = QLatin1String("RecordCardItem") + item + dataSuffix.trimmed();
    try {
        const auto rows = current.openRecordset(QLatin1String("Select * from ") + cc::schema::quotedName(table)
                                                    + QLatin1String(" Where CustCode = ?"),
                                                cc::engine::RecordsetType::Snapshot, {customerCode});
        if (!rows->eof()) {
            for (std::size_t i = 0; i < kItemColumns.size(); ++i) {
                const QString name = QString::fromLatin1(kItemColumns[i].name);
                // A table without this column leaves its value unset, and the others are still
                // read.
                if (rows->fieldIndex(name) >= 0)
                    values[i] = readAs(rows->value(name), kItemColumns[i].form);
            }
        }
        rows->close();
    } catch (const cc::engine::DbError &) {
        // No table for the item, or one without the key column: the zero answer.
    }
    return answer(values);
}

} // namespace cc::calls
