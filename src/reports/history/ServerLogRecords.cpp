/*
 * Turns one row of the weekly call log into fixed-width text, either the full row or the shorter
 * order line, and maps filter codes to column names. The full row is driven by a table of column
 * and conversion pairs whose order is the wire layout. Both texts go through the same conversion
 * function, which settles missing columns, nulls and number formats before the text is placed.
 * Nothing is kept between calls; each reads the record set's current row without moving it.
 */
#include "reports/history/ServerLogRecords.h"

#include "platform/engine/Recordset.h"
#include "platform/engine/ValueCoercion.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "reports/history/RowValues.h"


#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace cc::reports::history {

namespace {

enum class Conversion {
    Stored,      // the text unchanged
    Trimmed,     // without blanks at either end
    DateSerial,  // the day number, no leading blank
    Number,      // the trimmed number text (7 digits for a single-precision column)
    Blank,       // 20 blanks
    Whole32,     // rounded half to even to a 32-bit integer; 0 when missing or out of range
    ZeroDefault, // the trimmed number text; 0 when missing
};

// An entry with an empty name belongs to Blank, which is answered before any column is looked up.
struct LogColumn {
    std::string_view column;
    Conversion conversion;
};

using C = Conversion;
constexpr int kLogColumnWidth = 20;

// An entry's place fixes its characters on the wire: OrderQty, the twelfth, fills 221-240, and the
// unnamed one, the twenty-third, fills 441-460. Moving an entry shifts the fields between its old
// and new place.
constexpr LogColumn kRow[] = {
    {"DateTRN", C::DateSerial},
    {"NumberTRN", C::Stored},
    {"SPDate", C::DateSerial},
    {"SPNumber", C::Stored},
    {"OutletCode", C::Stored},
    {"OutletType", C::Stored},
    {"CallsBy", C::Stored},
    {"CallsType", C::Stored},
    {"CallsResults", C::Stored},
    {"Reason", C::Stored},
    {"ItemCode", C::Stored},
    {"OrderQty", C::Number},
    {"Package", C::Stored},
    {"SatuanPembagi", C::Number},
    {"PriceSet", C::Number},
    {"PriceTax", C::Number},
    {"PersenDiscount", C::Number},
    {"FixDiscount", C::Number},
    {"BonusCode", C::Stored},
    {"BonusPackage", C::Stored},
    {"BonusQty", C::Number},
    {"BonusPricedItem", C::Number},
    {"", C::Blank},
    {"BonusRelateToSalesQty", C::Number},
    {"BonusContainedSmallUnit", C::Number},
    {"TermOfPayment", C::Number},
    {"PaymentMethod", C::Number},
    {"AccessConfirmedNumber", C::Stored},
    {"Disc1", C::Number},
    {"Disc2", C::Number},
    {"Disc3", C::Number},
    {"Disc4", C::Number},
    {"Disc5", C::Number},
    {"Disc6", C::Number},
    {"Disc7", C::Number},
    {"Disc8", C::Number},
    {"Disc9", C::Number},
    {"Disc10", C::Number},
    {"Disc11", C::Number},
    {"Disc12", C::Number},
    {"Disc13", C::Number},
    {"Disc14", C::Number},
    {"DiscBeforeTaxMethod", C::Number},
    {"InvoiceIncludeBonus", C::Number},
    {"IncrementalMethod", C::Number},
    {"BonusPrice", C::Number},
    {"FixQty", C::Whole32},
    {"ProtectProgram", C::ZeroDefault},
    {"RekapStatus", C::ZeroDefault},
    {"StockLocation", C::Trimmed},
    {"Division", C::Trimmed},
};
// 51 columns of 20 characters make the 1020 of the row. This catches an added or dropped entry,
// but not two that were swapped.
static_assert(std::size(kRow) == 51);

// A name's position, counted from 1, is its code in the request, so a name inserted anywhere but
// at the end renumbers those after it.
constexpr std::string_view kFilterColumns[] = {"CallsType",  "CallsResults", "Reason",    "OutletType", "CallsBy",
                                               "SPNumber",   "ItemCode",     "NumberTRN", "Division"};
constexpr std::string_view kOrderFilterColumns[] = {"OutletType", "CallsBy", "SPNumber", "NumberTRN", "Division"};

// The code must equal a position exactly: 2 gives the second name, while 0, 2.5 and N + 1 give
// nothing. N comes from the array, so both lists share this search.
template <std::size_t N>
std::optional<QString> filterColumn(const std::string_view (&columns)[N], double code)
{
    for (std::size_t i = 1; i <= N; ++i)
        if (code == static_cast<double>(i))
            return QString::fromLatin1(columns[i - 1].data(), static_cast<qsizetype>(columns[i - 1].size()));
    return std::nullopt;
}

QString logColumnName(std::string_view column)
{
    return QString::fromLatin1(column.data(), static_cast<qsizetype>(column.size()));
}

QString logColumnText(const LogColumn &column, const cc::engine::Recordset &rows)
{
    if (column.conversion == C::Blank)
        return QString();
    const QString name = logColumnName(column.column);
    const int index = rows.fieldIndex(name);
    // A column the table lacks has no index and becomes an invalid value, which the next line
    // treats just like a null or an empty text. A stored 0 reads as "0" and does count as a value.
    const QVariant value = index >= 0 ? rows.value(index) : QVariant();
    const bool has = value.isValid() && !value.isNull() && !value.toString().isEmpty();
    switch (column.conversion) {
    case C::Stored: return has ? value.toString() : QString();
    case C::Trimmed: return has ? cc::text::trimBlanks(value.toString()) : QString();
    case C::DateSerial: return has ? cc::text::strTrimmed(dayNumberOf(value)) : QString();
    case C::Number: {
        if (!has)
            return QString();
        // A single-precision value widened to double shows digits the column never held: 0.1
        // becomes 0.10000000149. The column's own type therefore chooses the precision of the
        // text.
        const bool single = rows.fieldType(index) == cc::engine::FieldType::Single;
        return cc::text::strTrimmed(value.toDouble(), single ? cc::text::Precision::Single : cc::text::Precision::Double);
    }
    case C::Whole32: {
        const double whole = has ? cc::engine::roundHalfEven(value.toDouble()) : 0.0;
        // The range is tested before the cast, because converting a double outside it to an
        // integer is undefined in C++. So 2.5 gives 2, and 3000000000 gives 0.
        const bool fits = std::isfinite(whole) && whole >= std::numeric_limits<qint32>::min() &&
                          whole <= std::numeric_limits<qint32>::max();
        return QString::number(fits ? static_cast<qint32>(whole) : 0);
    }
    case C::ZeroDefault: return has ? cc::text::strTrimmed(value.toDouble()) : QStringLiteral("0");
    // Already answered at the top; listed so that the switch names every conversion.
    case C::Blank: break;
    }
    return QString();
}

} // namespace

std::optional<QString> serverLogFilterColumn(double code)
{
    return filterColumn(kFilterColumns, code);
}

std::optional<QString> orderListingFilterColumn(double code)
{
    return filterColumn(kOrderFilterColumns, code);
}

QString serverLogRow(const cc::engine::Recordset &rows)
{
    QString row;
    row.reserve(std::size(kRow) * kLogColumnWidth);
    // Each text is padded even when it is empty, so a missing value keeps its place and the
    // columns after it do not move.
    for (const LogColumn &column : kRow)
        row += cc::text::padRight(logColumnText(column, rows), kLogColumnWidth);
    return row;
}

QString orderListingLine(const cc::engine::Recordset &rows, const std::optional<CustomerContact> &customer)
{
    cc::text::FixedRecord line(kOrderListingLine);
    // The same conversion as in the full row, so both listings write a date alike.
    line.set("DateTRN", logColumnText({"DateTRN", C::DateSerial}, rows));
    // These names serve twice, as the log's columns and as the line's fields, and must match in
    // both. Division is taken as stored here, while the full row trims it.
    for (const char *column : {"NumberTRN", "SPNumber", "OutletCode", "OutletType", "CallsBy", "Division"})
        line.set(column, logColumnText({column, C::Stored}, rows));
    // Without a customer these ten fields, characters 121-410 of the line, are left unset; CallsBy
    // and Division after them keep their places.
    if (customer) {
        line.set("Name", customer->name);
        line.set("Address1", customer->address1);
        line.set("Address2", customer->address2);
        line.set("City", customer->city);
        line.set("Region", customer->region);
        line.set("Country", customer->country);
        line.set("Zip", customer->zip);
        line.set("Phone1", customer->phone1);
        line.set("Phone2", customer->phone2);
        line.set("Fax", customer->fax);
    }
    return line.text();
}

} // namespace cc::reports::history
