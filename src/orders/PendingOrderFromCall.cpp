/*
 * Turns a sales call into a change of the pending orders in two phases. pendingOrderOfCall reads
 * the call record and its card row without touching a database, and writeCallOrder later applies
 * the step it returned. Ordinary calls and invoicing take separate branches, so a step holds a new
 * line or the key of a settled line but not both, and a step with neither writes nothing.
 */
#include "orders/PendingOrderFromCall.h"

#include "orders/PendingOrderCancel.h"
#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"

#include <cmath>

namespace cc::orders {

namespace {

using text::FieldSpec;

// The fields of the call record the step reads.
inline constexpr FieldSpec kCallFields[] = {
    {"OutletCode", 161, 20},   {"Marker", 421, 20},         {"Comprehensive", 441, 1},
    {"Division", 446, 15},     {"StockLocation", 621, 20},  {"AnyBonusPricedItem", 901, 5},
    {"PendingNoUrut", 1291, 20}, {"PendingNumberTRN", 1311, 20}, {"PendingSPNumber", 1331, 20},
    {"PendingMode", 1351, 20},
};

// Positions count from 1. Twenty values of 20 characters start here, or at 1711 + 360 = 2071 when
// the Comprehensive field is "1".
constexpr int kDiscountStart = 1711;
constexpr int kComprehensiveShift = 360;

bool isSuccessGroup(const QString &marker)
{
    return marker == u"@@SuccessCall@@" || marker == u"@@PendingCall@@" || marker == u"@@FreeSalesCall@@" ||
           marker == u"@@CreditNoteCall@@";
}

double number(const QVariantHash &card, const char *column)
{
    return card.value(QLatin1String(column)).toDouble();
}

QString cardTextOf(const QVariantHash &card, const char *column)
{
    return card.value(QLatin1String(column)).toString();
}

// Clamps to the 16-bit range before the cast, so 40000 gives 32767. NaN and the infinities give 0
// because casting them to int is undefined.
int whole(double value)
{
    const double r = text::roundHalfEven(value);
    return std::isfinite(r) ? int(std::clamp(r, -32768.0, 32767.0)) : 0;
}

PendingLine lineOf(const text::FixedRecord &call, const QString &record, const QVariantHash &card, double workingDay)
{
    PendingLine l;
    l.dateTrn = number(card, "RefDate");
    // A longer number keeps its last 20 characters, not its first.
    l.numberTrn = cardTextOf(card, "RefNumber").trimmed().right(20);
    l.outletCode = call.trimmed("OutletCode");
    l.callsBy = cardTextOf(card, "CallsBy");
    l.spDate = number(card, "SPDate");
    l.spNumber = cardTextOf(card, "SPNumber");
    l.itemCode = cardTextOf(card, "Code");
    l.orderQty = number(card, "SalesVolume");
    l.package = cardTextOf(card, "UnitOfProduct");
    l.satuanPembagi = whole(number(card, "SatuanPembagi"));
    l.priceSet = number(card, "PriceSet");
    l.priceTax = number(card, "PriceTax");
    // A discount counts only when AnyDiscount and the flag of its own kind are both 1. With
    // AnyDiscount off, both amounts keep the defaults of PendingLine.
    if (number(card, "AnyDiscount") == 1) {
        l.persenDiscount = number(card, "AnyDiscountInPercent") == 1 ? number(card, "DiscountInPercent") : 0;
        l.fixDiscount = number(card, "AnyDiscountInFix") == 1 ? number(card, "DiscountInFix") : 0;
    }
    if (number(card, "AnyBonus") == 1) {
        l.bonusCode = cardTextOf(card, "BonusCode");
        l.bonusPackage = cardTextOf(card, "BonusPackage");
        l.bonusQty = number(card, "BonusQty");
        // Read from the call record, while the other bonus values come from the card row.
        l.bonusPricedItem = whole(call.number("AnyBonusPricedItem"));
        l.bonusContainedSmallUnit = whole(number(card, "BonusUnit"));
    } else {
        l.bonusCode = QStringLiteral(" ");
        l.bonusPackage = QStringLiteral(" ");
        l.bonusPricedItem = 9;
    }
    l.termOfPayment = whole(number(card, "TermOfPayment"));
    l.paymentMethod = whole(number(card, "Payment"));
    l.orderStatus = 0;
    // Value i covers positions start + 20 * i to start + 20 * i + 19; unshifted, value 14 sits at
    // 1991-2010. The start - 1 below is there because mid counts from 0.
    const int start = kDiscountStart + (call.field("Comprehensive") == u"1" ? kComprehensiveShift : 0);
    double block[20];
    for (int i = 0; i < 20; ++i)
        block[i] = text::val(record.mid(start - 1 + 20 * i, 20).trimmed());
    // The first 14 values are the discounts; the last six go one by one into the fields below, so
    // their order must match the record's.
    for (int k = 0; k < 14; ++k)
        l.disc[k] = block[k];
    l.discBeforeTaxMethod = whole(block[14]);
    l.invoiceIncludeBonus = whole(block[15]);
    l.incrementalMethod = whole(block[16]);
    l.bonusPrice = block[17];
    l.fixQty = block[18];
    l.protectProgram = whole(block[19]);
    l.rekapStatus = 0;
    l.stockLocation = call.trimmed("StockLocation");
    if (l.stockLocation.isEmpty())
        l.stockLocation = QStringLiteral(" ");
    l.planToDelivery = workingDay;
    return l;
}

} // namespace

std::optional<QString> firstLineDivision(const QString &divisionText)
{
    QString division = divisionText;
    if (divisionText.toLower().contains(u"general"))
        division = u'$' + divisionText + u'$';
    // The limit includes the added dollar signs: "General" becomes "$General$" with 9 characters
    // and fits, while an 11-character text containing "general" grows to 13 and gives nothing.
    if (division.size() > 12)
        return std::nullopt;
    return division;
}

CallOrderStep pendingOrderOfCall(const QString &record, const QVariantHash &card, bool invoicing, double workingDay)
{
    const text::FixedRecord call(kCallFields, record);
    const QString marker = call.trimmed("Marker");
    CallOrderStep step;
    if (!isSuccessGroup(marker))
        return step;
    // Outside invoicing only a card row with TypeCall 1 makes a line; any other call of the
    // success group returns the empty step.
    if (!invoicing) {
        if (number(card, "TypeCall") == 1) {
            step.newLine = lineOf(call, record, card, workingDay);
            step.divisionText = call.trimmed("Division");
        }
        return step;
    }
    if (marker != u"@@PendingCall@@")
        return step;
    // The key takes the SP number (1331) before the transaction number (1311), which is not their
    // order in the record.
    step.settled = LineKey{call.trimmed("PendingNoUrut"), call.trimmed("PendingSPNumber"),
                           call.trimmed("PendingNumberTRN")};
    step.mode = whole(call.number("PendingMode"));
    step.delivered = {number(card, "SalesVolume"), number(card, "DiscountInFix"), cardTextOf(card, "BonusCode"),
                      number(card, "BonusQty")};
    return step;
}

LineChange reduceLine(PendingLine &line, const Delivered &delivered)
{
    // With 10 pending, a delivery of 4 leaves 6, while 10 or 12 deletes the line. The test comes
    // before any change, so a line to be deleted keeps its old amounts.
    if (line.orderQty - delivered.salesVolume <= 0)
        return LineChange::Delete;
    line.orderQty -= delivered.salesVolume;
    // The fixed discount and the bonus quantity stop at 0 when more is delivered than was pending.
    // The bonus is reduced only when the delivery carries a bonus code.
    line.fixDiscount = std::max(0.0, line.fixDiscount - delivered.discountInFix);
    if (!delivered.bonusCode.trimmed().isEmpty())
        line.bonusQty = std::max(0.0, line.bonusQty - delivered.bonusQty);
    return LineChange::Update;
}

void writeCallOrder(const CallOrderStep &step, engine::Database &current, engine::Database &history,
                    const QString &confirmation, const PostOrderCancellation &post)
{
    if (step.newLine) {
        PendingLine line = *step.newLine;
        line.accessConfirmedNumber = confirmation;
        // The division found for the order wins; the call's own text is used only when there is
        // none. A text that does not fit the column then leaves the division empty.
        const std::optional<QString> orderDiv = orderDivision(current, line.spDate, line.spNumber, line.numberTrn);
        line.division = orderDiv ? *orderDiv : firstLineDivision(step.divisionText).value_or(QString());
        addLine(current, line);
    }
    if (step.settled) {
        changeFirstLine(current, *step.settled, [&](PendingLine &line) {
            if (step.mode == 1)
                return reduceLine(line, step.delivered);
            // The trace is posted while the line still holds its pending amounts, and only then is
            // the deletion asked for.
            postCancellation(post, history, line);
            return LineChange::Delete;
        });
    }
}

} // namespace cc::orders
