/*
 * Writes one row of the sales-call record card as fixed-width text, using the column tables below
 * and the formatting of cardColumnText. The head and the tail are written for every row; the part
 * between them depends on the result and type of the call, and salesBlock picks the layout of its
 * sales columns. Each branch has to produce the same number of characters, because the columns
 * after it are found by position only.
 */
#include "reports/history/SalesCallRecords.h"

#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "reports/history/RecordCardRecords.h"
#include "reports/history/RowValues.h"

namespace cc::reports::history {

namespace {

using SalesF = CardFormat;

constexpr CardColumn kHead[] = {
    {"Code", SalesF::Trimmed},          {"DateTRN", SalesF::DateSerial},   {"ConfirmNumberTRN"},
    {"CallsType", SalesF::Number},      {"CallsBy"},                  {"RefDate", SalesF::DayNumber},
    {"RefNumber"},                 {"CreditLimit", SalesF::Number},   {"CreditRemains", SalesF::Number},
    {"SPDate", SalesF::DayNumber},      {"SPNumber"},                 {"CallsResult", SalesF::Number},
};
constexpr CardColumn kCallHead[] = {
    {"MeetPerson", SalesF::Number}, {"UnitOfProduct"},       {"ContainedSmallUnit", SalesF::Number},
    {"SatuanPembagi", SalesF::Number}, {"RemainStock", SalesF::Number}, {"GoodStock", SalesF::Number},
    {"BadStock", SalesF::Number},   {"ReasonNotToBuy"},
};
// These are columns 21 to 36 of the row, after 12 head and 8 call columns. salesBlock addresses
// them by those numbers, so their order matters.
constexpr CardColumn kSalesLayout[] = {
    {"TypeCall", SalesF::Number},          {"Payment", SalesF::Number},           {"StockLocation"},
    {"SalesVolume", SalesF::Number},       {"TermOfPayment", SalesF::Number},     {"PriceSet", SalesF::Number},
    {"PriceTax", SalesF::Number},          {"PriceType"},                    {"AnyDiscount", SalesF::Number},
    {"AnyDiscountInPercent", SalesF::Number}, {"DiscountInPercent", SalesF::Number}, {"AnyDiscountInFix", SalesF::Number},
    {"DiscountInFix", SalesF::Number},     {"AnyBonus", SalesF::Number},          {"AnyBonusPricedItem", SalesF::Number},
    {"AnyBonusNonPricedItem", SalesF::Number},
};
constexpr CardColumn kBonus[] = {
    {"BonusCode"}, {"BonusPackage"}, {"BonusQty", SalesF::Number}, {"BonusUnit", SalesF::Number}};
constexpr CardColumn kOrderStatus{"OrderStatus", SalesF::Number};
constexpr CardColumn kComprehensiveCall{"ComprehensiveCall", SalesF::Number};
constexpr CardColumn kDisplay[] = {
    {"NoOfDisplay1", SalesF::CountAndText, "Display1"},
    {"NoOfDisplay2", SalesF::CountAndText, "Display2"},
    {"NoOfDisplay3", SalesF::CountAndText, "Display3"},
    {"DisplayCleanliness", SalesF::Number},
    {"SellingPrice", SalesF::Number},
    {"MostOfExpiredDate", SalesF::DayNumber},
    {"CompetitorCode"},
    {"CompNoOfDisplay1", SalesF::CountAndText, "CompDisplay1"},
    {"CompNoOfDisplay2", SalesF::CountAndText, "CompDisplay2"},
    {"CompDisplayCleanLiness", SalesF::Number},
    {"CompSellingPrice", SalesF::Number},
    {"CompEstimateSalesVol", SalesF::Number},
    {"AnyCompProgram"},
};
// Four columns of 20 and two of 220 make 520 characters.
constexpr CardColumn kTail[] = {
    {"TimeOutCall", SalesF::Number},
    {"ProgramNameBonus"},
    {"ProgramNameDiscount"},
    {"ProgramNameDiscountFIX"},
    {"ProgramNameDiscountAccum", SalesF::Text, {}, 220},
    {"ProgramNameDiscountFIXAccum", SalesF::Text, {}, 220},
};

constexpr int kField = 20;
// 160 for kCallHead, 420 for the sales block, 20 for ComprehensiveCall and 260 for the display
// columns. A column added to one of these tables changes this sum too.
constexpr int kCallBlock = 860;
// 16 sales columns, 4 bonus columns and the order status: 21 columns of 20.
constexpr int kSalesBlock = 420;
constexpr int kBonusGroup = 80;
constexpr int kDisplayBlock = 260;

QString blanks(int width)
{
    return QString(width, QLatin1Char(' '));
}

void append(QString &row, CardColumns columns, const cc::engine::Recordset &rows)
{
    for (const CardColumn &column : columns)
        row += cardColumnText(column, rows);
}

// A null or missing column counts as 0, so a row without a CallsType is treated as type 0 in the
// choices below.
double columnNumber(const cc::engine::Recordset &rows, const char *column)
{
    const QVariant value = valueAt(rows, QString::fromLatin1(column));
    return hasValue(value) ? value.toDouble() : 0.0;
}

// The call type in place of TypeCall, without a leading blank ("18"); a Main row leaves the field
// blank.
QString field21(SalesCallRowKind kind, double callsType)
{
    return cc::text::padRight(kind == SalesCallRowKind::Main ? QString() : cc::text::strTrimmed(callsType), kField);
}

QString salesBlock(SalesCallRowKind kind, const cc::engine::Recordset &rows)
{
    const double callsType = columnNumber(rows, "CallsType");
    const double callsResult = columnNumber(rows, "CallsResult");
    QString block;
    // Takes the column's number in the row, from 21 to 36: field(26) is kSalesLayout[5], PriceSet.
    const auto field = [&rows](int index) { return cardColumnText(kSalesLayout[index - 21], rows); };
    // These calls show the full sales layout, with the stored TypeCall in column 21. Type 0
    // belongs here only with a CallsResult of 1; otherwise it falls through to the branch that
    // writes column 21 alone.
    if (callsType == 1 || callsType == 50 || callsType == 101 || (callsType == 0 && callsResult == 1)) {
        append(block, kSalesLayout, rows);
        // Type 50 gets blanks for the bonus group even when a bonus code is stored; for the other
        // types a code of blanks counts as none.
        const bool bonus = callsType != 50 && !cc::text::trimBlanks(storedAt(rows, u"BonusCode"_qs)).isEmpty();
        if (bonus)
            append(block, kBonus, rows);
        else
            block += blanks(kBonusGroup);
        block += cardColumnText(kOrderStatus, rows);
    } else if (callsType == 18) {
        // Only PriceSet and PriceType are kept. The columns add up to 1 + 4 + 1 + 1 + 1 + 13 = 21,
        // the same 420 characters as the full layout.
        block = field21(kind, callsType) + blanks(4 * kField) + field(26) + blanks(kField) + field(28) +
                blanks(13 * kField);
    } else if (callsType == 19) {
        // As for type 18, with StockLocation and SalesVolume added in columns 23 and 24; 8 columns
        // and 13 blank ones again make 21.
        block = field21(kind, callsType) + blanks(kField) + field(23) + field(24) + blanks(kField) + field(26) +
                blanks(kField) + field(28) + blanks(13 * kField);
    } else if (callsType >= 0) {
        block = field21(kind, callsType) + blanks(kSalesBlock - kField);
    } else {
        block = blanks(kSalesBlock);
    }
    return block;
}

} // namespace

// The row is 240 characters of head, 860 of call block and 520 of tail, 1620 in all, whichever
// branches are taken.
QString salesCallRow(SalesCallRowKind kind, const cc::engine::Recordset &rows)
{
    QString row;
    row.reserve(kSalesCallRowLength);
    append(row, kHead, rows);
    // A result of 2 blanks the whole call block, ComprehensiveCall included, whatever the row
    // stores there.
    if (columnNumber(rows, "CallsResult") == 2) {
        row += blanks(kCallBlock);
    } else {
        append(row, kCallHead, rows);
        row += salesBlock(kind, rows);
        row += cardColumnText(kComprehensiveCall, rows);
        // The flag itself is written either way; when it is 0 or has no value, the 13 display
        // columns become 260 blanks.
        if (columnNumber(rows, "ComprehensiveCall") != 0)
            append(row, kDisplay, rows);
        else
            row += blanks(kDisplayBlock);
    }
    append(row, kTail, rows);
    return row;
}

} // namespace cc::reports::history
