#include "reports/history/SalesCallRecords.h"

#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "reports/history/RecordCardRecords.h"
#include "reports/history/RowValues.h"

namespace cc::reports::history {

namespace {

using F = CardFormat;

constexpr CardColumn kHead[] = {
    {"Code", F::Trimmed},          {"DateTRN", F::DateSerial},   {"ConfirmNumberTRN"},
    {"CallsType", F::Number},      {"CallsBy"},                  {"RefDate", F::DayNumber},
    {"RefNumber"},                 {"CreditLimit", F::Number},   {"CreditRemains", F::Number},
    {"SPDate", F::DayNumber},      {"SPNumber"},                 {"CallsResult", F::Number},
};
constexpr CardColumn kCallHead[] = {
    {"MeetPerson", F::Number}, {"UnitOfProduct"},       {"ContainedSmallUnit", F::Number},
    {"SatuanPembagi", F::Number}, {"RemainStock", F::Number}, {"GoodStock", F::Number},
    {"BadStock", F::Number},   {"ReasonNotToBuy"},
};
constexpr CardColumn kSalesLayout[] = {
    {"TypeCall", F::Number},          {"Payment", F::Number},           {"StockLocation"},
    {"SalesVolume", F::Number},       {"TermOfPayment", F::Number},     {"PriceSet", F::Number},
    {"PriceTax", F::Number},          {"PriceType"},                    {"AnyDiscount", F::Number},
    {"AnyDiscountInPercent", F::Number}, {"DiscountInPercent", F::Number}, {"AnyDiscountInFix", F::Number},
    {"DiscountInFix", F::Number},     {"AnyBonus", F::Number},          {"AnyBonusPricedItem", F::Number},
    {"AnyBonusNonPricedItem", F::Number},
};
constexpr CardColumn kBonus[] = {
    {"BonusCode"}, {"BonusPackage"}, {"BonusQty", F::Number}, {"BonusUnit", F::Number}};
constexpr CardColumn kOrderStatus{"OrderStatus", F::Number};
constexpr CardColumn kComprehensiveCall{"ComprehensiveCall", F::Number};
constexpr CardColumn kDisplay[] = {
    {"NoOfDisplay1", F::CountAndText, "Display1"},
    {"NoOfDisplay2", F::CountAndText, "Display2"},
    {"NoOfDisplay3", F::CountAndText, "Display3"},
    {"DisplayCleanliness", F::Number},
    {"SellingPrice", F::Number},
    {"MostOfExpiredDate", F::DayNumber},
    {"CompetitorCode"},
    {"CompNoOfDisplay1", F::CountAndText, "CompDisplay1"},
    {"CompNoOfDisplay2", F::CountAndText, "CompDisplay2"},
    {"CompDisplayCleanLiness", F::Number},
    {"CompSellingPrice", F::Number},
    {"CompEstimateSalesVol", F::Number},
    {"AnyCompProgram"},
};
constexpr CardColumn kTail[] = {
    {"TimeOutCall", F::Number},
    {"ProgramNameBonus"},
    {"ProgramNameDiscount"},
    {"ProgramNameDiscountFIX"},
    {"ProgramNameDiscountAccum", F::Text, {}, 220},
    {"ProgramNameDiscountFIXAccum", F::Text, {}, 220},
};

constexpr int kField = 20;
constexpr int kCallBlock = 860;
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

double numberOf(const cc::engine::Recordset &rows, const char *column)
{
    const QVariant value = valueAt(rows, QString::fromLatin1(column));
    return hasValue(value) ? value.toDouble() : 0.0;
}

QString field21(SalesCallRowKind kind, double callsType)
{
    return cc::text::padRight(kind == SalesCallRowKind::Main ? QString() : cc::text::strTrimmed(callsType), kField);
}

QString salesBlock(SalesCallRowKind kind, const cc::engine::Recordset &rows)
{
    const double callsType = numberOf(rows, "CallsType");
    const double callsResult = numberOf(rows, "CallsResult");
    QString block;
    const auto field = [&rows](int index) { return cardColumnText(kSalesLayout[index - 21], rows); };
    if (callsType == 1 || callsType == 50 || callsType == 101 || (callsType == 0 && callsResult == 1)) {
        append(block, kSalesLayout, rows);
        const bool bonus = callsType != 50 && !cc::text::trimBlanks(storedAt(rows, u"BonusCode"_qs)).isEmpty();
        if (bonus)
            append(block, kBonus, rows);
        else
            block += blanks(kBonusGroup);
        block += cardColumnText(kOrderStatus, rows);
    } else if (callsType == 18) {
        block = field21(kind, callsType) + blanks(4 * kField) + field(26) + blanks(kField) + field(28) +
                blanks(13 * kField);
    } else if (callsType == 19) {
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

QString salesCallRow(SalesCallRowKind kind, const cc::engine::Recordset &rows)
{
    QString row;
    row.reserve(kSalesCallRowLength);
    append(row, kHead, rows);
    if (numberOf(rows, "CallsResult") == 2) {
        row += blanks(kCallBlock);
    } else {
        append(row, kCallHead, rows);
        row += salesBlock(kind, rows);
        row += cardColumnText(kComprehensiveCall, rows);
        if (numberOf(rows, "ComprehensiveCall") != 0)
            append(row, kDisplay, rows);
        else
            row += blanks(kDisplayBlock);
    }
    append(row, kTail, rows);
    return row;
}

} // namespace cc::reports::history
