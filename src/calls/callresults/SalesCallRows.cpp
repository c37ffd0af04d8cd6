/*
 * Turns the fixed positions of a sales-call record into a record card row or a call log row,
 * without touching a database. For the card, the common head is set first, the result marker picks
 * the layout that adds to it, and later steps may replace what the layout set, such as a return's
 * volume, the period or the division. The related outlet takes the same path with a last step of
 * its own. Both rows end in the layout check, so it sees the values after all replacements.
 */
#include "calls/callresults/SalesCallRows.h"

#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "platform/text/Regional.h"
#include "schema/Layouts.h"

#include <cmath>

namespace cc::calls {

namespace {

using text::FixedRecord;

// Two columns use this width differently: a Division that is too long becomes one blank, while a
// too long SPNumber keeps its end.
constexpr int kCodeWidth = 12;

// The Division card and log keep: the text, or one blank when it does not fit
// its column (empty, or longer than 12 characters).
QString cardDivision(const QString &trimmed)
{
    return trimmed.isEmpty() || trimmed.size() > kCodeWidth ? QStringLiteral(" ") : trimmed;
}

// A whole number of the record, checked by fitToLayout() against its column.
QVariant number(const FixedRecord &r, std::string_view field) { return r.number(field); }

// The display and competitor columns of a comprehensive call, from the block of
// its layout (the success and not-success layouts name the same fields).
void comprehensiveColumns(CallRow &row, const FixedRecord &block)
{
    for (const char *textColumn : {"Display1", "Display2", "Display3", "CompetitorCode", "CompDisplay1",
                                   "CompDisplay2", "AnyCompProgram"})
        row.set(textColumn, block.trimmed(textColumn));
    // The record fields carry the same names as the card columns, so one name serves for reading
    // and for storing.
    for (const char *numberColumn : {"NoOfDisplay1", "NoOfDisplay2", "NoOfDisplay3", "DisplayCleanliness",
                                     "SellingPrice", "MostOfExpiredDate", "CompNoOfDisplay1", "CompNoOfDisplay2",
                                     "CompDisplayCleanLiness", "CompSellingPrice", "CompEstimateSalesVol"})
        row.set(numberColumn, block.number(numberColumn));
}

void commonHead(CallRow &row, const FixedRecord &head, const FixedRecord &sales, const QString &descKey,
                const QString &descCode, const SalesCallContext &context)
{
    // The card keeps the last 12 characters: "SP/2024/00012345" has 16 and becomes "024/00012345".
    // The log row does not cut the number and leaves its length to the layout check.
    QString spNumber = head.trimmed("SPNumber");
    if (spNumber.size() > kCodeWidth)
        spNumber = spNumber.right(kCodeWidth);
    // The outlet comes in through descKey and descCode and is not read from the record here, so
    // the same head serves the sales row and the related outlet's row.
    row.set("Code", sales.trimmed("ItemCode"))
        .set("DescKey", descKey)
        .set("DescCode", descCode)
        .set("DateTRN", text::dayNumber(context.workingDate))
        .set("CallsType", context.callsType)
        .set("CallsBy", head.trimmed("CallsBy"))
        .set("RefDate", head.number("RefDate"))
        .set("RefNumber", head.trimmed("RefNumber"))
        .set("CreditLimit", head.number("CreditLimit"))
        .set("CreditRemains", head.number("CreditRemains"))
        .set("SPDate", head.number("SPDate"))
        .set("SPNumber", spNumber)
        .set("ContainedSmallUnit", sales.number("ContainedSmallUnit"));
}

void successLayout(CallRow &row, const QString &record, const FixedRecord &sales, const QString &marker,
                   const SalesCallContext &context)
{
    const FixedRecord s(kSuccessCall, record);
    // The remaining credit with the unit price when the term of payment is 0.
    if (s.number("TermOfPayment") == 0 && !context.relatedOutlet)
        row.set("CreditRemains", row.value("CreditRemains").toDouble() + s.number("PriceSet"));
    // For an invoicing record's sales row these values stay, and a Division is set only under the
    // pending marker. Call-cycle and related-outlet rows have both columns replaced later in
    // salesRecordCardRow().
    row.set("Periode", context.periodMonth);
    if (marker == kPendingMarker)
        row.set("Division", cardDivision(sales.trimmed("Division")));
    // The layouts tell the results apart by this code: 1 for success, 0 for not-success, 2 for
    // time-out. A row without a known marker gets no code from these functions.
    row.set("CallsResult", 1);

    // Three cases take the tax from the success layout's OtherPriceTax instead of the common
    // PriceTax: the free-sales text, a credit note and an invoicing record. mid() counts from 0,
    // so the free-sales text is looked for in the 17 characters from position 421.
    const bool otherPriceTax = text::trimBlanksView(QStringView(record).mid(420, 17)) == kFreeSalesMarker
                               || marker == kCreditNoteMarker || context.invoicing;
    row.set("MeetPerson", number(sales, "MeetPerson"))
        .set("UnitOfProduct", s.trimmed("UnitOfProduct"))
        .set("SatuanPembagi", number(s, "SatuanPembagi"))
        .set("RemainStock", number(s, "RemainStock"))
        .set("GoodStock", number(s, "GoodStock"))
        .set("BadStock", number(s, "BadStock"))
        .set("TypeCall", number(s, "TypeCall"))
        .set("Payment", number(s, "Payment"))
        .set("StockLocation", s.trimmed("StockLocation"))
        .set("SalesVolume", number(s, "SalesVolume"))
        .set("TermOfPayment", number(s, "TermOfPayment"))
        .set("PriceSet", number(s, "PriceSet"))
        .set("PriceTax", otherPriceTax ? s.number("OtherPriceTax") : sales.number("PriceTax"))
        .set("PriceType", s.trimmed("PriceType"))
        .set("AnyDiscount", number(s, "AnyDiscount"))
        .set("AnyDiscountInPercent", number(s, "AnyDiscountInPercent"))
        .set("DiscountInPercent", number(s, "DiscountInPercent"))
        .set("AnyDiscountInFix", number(s, "AnyDiscountInFix"))
        .set("DiscountInFix", number(s, "DiscountInFix"))
        .set("AnyBonus", number(s, "AnyBonus"))
        .set("AnyBonusPricedItem", number(s, "AnyBonusPricedItem"))
        .set("AnyBonusNonPricedItem", number(s, "AnyBonusNonPricedItem"));

    // This is the volume as sent. A return's SalesVolume is negated only later, so the bonus
    // quantity computed from it here is not turned around with it.
    const double volume = s.number("SalesVolume");
    if (s.number("FirstBonusKind") == 1) {
        const QString code = s.trimmed("FirstBonusCode");
        row.set("BonusCode", code);
        if (!code.isEmpty()) {
            // Here the product is not cut: a volume of 10 with 0.25 per unit gives 2.5. The
            // related outlet takes this way even when RegionalBonusQty is set.
            if (context.relatedOutlet || s.number("RegionalBonusQty") == 0) {
                row.set("BonusQty", volume * s.number("FirstBonusQty"));
            } else {
                // The quantity is read as regional text and the product loses its fraction: 0.25
                // per unit with a volume of 10 gives 2.5, set as 2. Text that cannot be read
                // refuses the whole record, so no row is built with a guessed bonus.
                const std::optional<double> perUnit = text::readRegionalNumber(s.field("FirstBonusQty"));
                if (!perUnit)
                    throw CallRecordRefused(QStringLiteral("The bonus quantity is not a number."));
                row.set("BonusQty", std::trunc(*perUnit * volume));
            }
            row.set("BonusUnit", number(s, "BonusUnit")).set("BonusPackage", s.trimmed("BonusPackage"));
        }
    }
    // Both bonuses write the same columns, so the order of the two blocks matters: when both kinds
    // are 1 and both codes are given, the second bonus replaces the first. Its quantity is taken
    // as sent and not multiplied by the volume.
    if (s.number("SecondBonusKind") == 1) {
        const QString code = s.trimmed("SecondBonusCode");
        row.set("BonusCode", code);
        if (code.isEmpty()) {
            row.set("BonusPackage", QStringLiteral(" "));
        } else {
            row.set("BonusQty", number(s, "SecondBonusQty"))
                .set("BonusUnit", number(s, "BonusUnit"))
                .set("BonusPackage", s.trimmed("BonusPackage"));
        }
    }
    // A call-cycle order line starts open; the line itself comes with the pending
    // orders. Both go by the TypeCall the row stores (rounded), so they agree.
    if (!context.invoicing && whole16(s.number("TypeCall")) == 1)
        row.set("OrderStatus", 0);

    // The raw character is compared, so only an exact "1" counts as comprehensive. A success call
    // reads the extra columns from a block of its own, while a not-success call has them inside
    // its own layout.
    const bool comprehensive = sales.field("Comprehensive") == u"1";
    row.set("ComprehensiveCall", comprehensive ? 1 : 0);
    if (comprehensive)
        comprehensiveColumns(row, FixedRecord(kSuccessComprehensive, record));
}

void notSuccessLayout(CallRow &row, const QString &record, const FixedRecord &sales, const SalesCallContext &context)
{
    const FixedRecord n(kNotSuccessCall, record);
    row.set("CallsResult", 0)
        .set("MeetPerson", number(sales, "MeetPerson"))
        .set("UnitOfProduct", n.trimmed("UnitOfProduct"))
        .set("SatuanPembagi", number(n, "SatuanPembagi"))
        .set("RemainStock", number(n, "RemainStock"))
        .set("GoodStock", number(n, "GoodStock"))
        .set("BadStock", number(n, "BadStock"))
        .set("ReasonNotToBuy", n.trimmed("ReasonNotToBuy"));
    const bool comprehensive = sales.field("Comprehensive") == u"1";
    row.set("ComprehensiveCall", comprehensive ? 1 : 0);
    if (comprehensive)
        comprehensiveColumns(row, n);
    // The division is read from the not-success layout, not from the common sales fields that
    // success rows use.
    row.set("Periode", context.periodMonth).set("Division", cardDivision(n.trimmed("Division")));
}

void timeOutLayout(CallRow &row, const QString &record, const SalesCallContext &context)
{
    const FixedRecord t(kTimeOutCall, record);
    // These four columns are all this layout adds to the common head; TypeCall stays unset.
    row.set("TimeOutCall", number(t, "TimeOutCall"))
        .set("CallsResult", 2)
        .set("Periode", context.periodMonth)
        .set("Division", cardDivision(t.trimmed("Division")));
}

// A return (TypeCall 4 or 7) is stored as a negative volume.
void negateReturn(CallRow &row)
{
    // A volume of 12 with TypeCall 4 becomes -12. A second run would turn it back to 12, so a row
    // must pass here once: the call-cycle branch leaves out the related outlet, and
    // relatedOutletTail() runs for the related outlet alone. A row without a TypeCall is left as
    // it is.
    const QVariant typeCall = row.value("TypeCall");
    const std::optional<qint16> type = whole16(typeCall.toDouble());
    if (typeCall.isValid() && type && (*type == 4 || *type == 7))
        row.set("SalesVolume", -row.value("SalesVolume").toDouble());
}

// The columns the related-outlet row takes last, whatever its layout: a return
// negated (only the success layout has a TypeCall), the period and the first 12
// characters of the division at 446. They replace what the layout set.
void relatedOutletTail(CallRow &row, const FixedRecord &sales, const SalesCallContext &context)
{
    negateReturn(row);
    // The cut comes before the trimming, so leading blanks count towards the 12 characters: two
    // blanks and "NORTHREGION01" give "NORTHREGIO". cardDivision() would store one blank for the
    // same text, as its 13 characters do not fit.
    row.set("Periode", context.periodMonth)
        .set("Division", text::trimBlanks(sales.field("Division").left(kCodeWidth)));
}

} // namespace

QString logDivision(const QString &trimmed)
{
    // Only the whole word is wrapped, and its letter case is kept: "General" becomes "$General$",
    // while "General A" stays as it is. isGeneralAccount() is wider and accepts the word anywhere
    // in the text.
    if (trimmed.toLower() == u"general")
        return u'$' + trimmed + u'$';
    return trimmed;
}

bool adjustsCredit(const QString &record, int payment, int typeCall)
{
    if (payment != 1 || typeCall == 7 || typeCall < 0)
        return false;
    // The two marks work in opposite directions. For TypeCall 1 and 4 the credit stays unless a
    // mark asks for the change; for the other values left here it changes unless a mark stops it.
    // With Payment 1 and no mark, TypeCall 2 gives true and TypeCall 4 gives false. A mark counts
    // wherever it stands in the record.
    if (typeCall == 1 || typeCall == 4)
        return record.contains(kForceCreditMark);
    return !record.contains(kPassCreditMark);
}

CallRow salesRecordCardRow(const QString &record, const QString &descKey, const QString &descCode,
                           const SalesCallContext &context)
{
    const FixedRecord head(kCallHead, record);
    const FixedRecord sales(kSalesCall, record);
    const QString marker = sales.trimmed("Marker");
    CallRow row;
    // The head must come before the layouts, because successLayout() may add the unit price to the
    // CreditRemains set here.
    commonHead(row, head, sales, descKey, descCode, context);
    switch (callLayoutOf(marker)) {
    case CallLayout::NotSuccess:
        notSuccessLayout(row, record, sales, context);
        break;
    case CallLayout::TimeOut:
        timeOutLayout(row, record, context);
        break;
    // Success runs on into the next case, where a call-cycle return is negated after its volume
    // has been set. An invoicing record's sales row skips that step and keeps the sign it was sent
    // with.
    case CallLayout::Success:
        successLayout(row, record, sales, marker, context);
        [[fallthrough]];
    case CallLayout::None:
        // A return of a call-cycle record is stored as a negative volume.
        if (!context.invoicing && !context.relatedOutlet) {
            negateReturn(row);
            row.set("Periode", context.periodMonth).set("Division", cardDivision(sales.trimmed("Division")));
        }
        break;
    }
    // This must follow the switch, since it negates the volume and replaces the period and
    // division the layout has set.
    if (context.relatedOutlet)
        relatedOutletTail(row, sales, context);
    fitToLayout(row, schema::salesRecordCardLayout());
    return row;
}

CallRow salesCallLogRow(const QString &record)
{
    const FixedRecord head(kCallHead, record);
    const FixedRecord sales(kSalesCall, record);
    const FixedRecord s(kSuccessCall, record);
    const bool comprehensive = sales.field("Comprehensive") == u"1";
    // In a comprehensive record the discount block starts later, by the fixed shift.
    const int discountStart = kPlainDiscountStart + (comprehensive ? kComprehensiveShift : 0);

    CallRow row;
    // The log is dated by the record's RefDate, while the card's DateTRN is the working date.
    // OrderQty is the volume as sent, so a return is not negative here. A BonusPricedItem that
    // whole16() cannot give as a whole number becomes 0 instead of refusing the record.
    row.set("DateTRN", head.number("RefDate"))
        .set("NumberTRN", head.trimmed("RefNumber"))
        .set("CallsType", QStringLiteral("SalesCalls"))
        .set("CallsResults", QStringLiteral("Success Call"))
        .set("Reason", QStringLiteral(" "))
        .set("Division", cardDivision(logDivision(sales.trimmed("Division"))))
        .set("OutletCode", head.trimmed("OutletCode"))
        .set("OutletType", head.trimmed("OutletType"))
        .set("CallsBy", head.trimmed("CallsBy"))
        .set("SPDate", head.number("SPDate"))
        .set("SPNumber", head.trimmed("SPNumber"))
        .set("ItemCode", sales.trimmed("ItemCode"))
        .set("OrderQty", s.number("SalesVolume"))
        .set("Package", s.trimmed("UnitOfProduct"))
        .set("SatuanPembagi", s.number("SatuanPembagi"))
        .set("PriceSet", s.number("PriceSet"))
        .set("PriceTax", sales.number("PriceTax"))
        .set("PersenDiscount", s.number("DiscountInPercent"))
        .set("FixDiscount", s.number("DiscountInFix"))
        .set("BonusCode", QStringLiteral(" "))
        .set("BonusPackage", QStringLiteral(" "))
        .set("BonusQty", 0)
        .set("BonusPricedItem", whole16(s.number("AnyBonusPricedItem")).value_or(0))
        .set("BonusRelateToSalesQty", s.number("FirstBonusKind"))
        .set("BonusContainedSmallUnit", s.number("BonusUnit"))
        .set("TermOfPayment", s.number("TermOfPayment"))
        .set("PaymentMethod", s.number("Payment"));
    setLogDiscountsAndStock(row, record, discountStart);
    fitToLayout(row, schema::callsCycleServerLogLayout());
    return row;
}

void setLogDiscountsAndStock(CallRow &row, const QString &record, int discountStart)
{
    // The start counts from 1. Limiting it to the record's size gives a short record an empty
    // block.
    const FixedRecord discounts(kDiscountBlock,
                                QStringView(record).mid(std::min<qsizetype>(discountStart - 1, record.size())));
    // Each field of the block names the log column it fills, so a field added to the block also
    // adds a column to the row.
    for (const text::FieldSpec &field : kDiscountBlock)
        row.set(QLatin1String(field.name.data(), qsizetype(field.name.size())), discounts.number(field.name));
    const QString stockLocation = FixedRecord(kSuccessCall, record).trimmed("StockLocation");
    row.set("StockLocation", stockLocation.isEmpty() ? QStringLiteral(" ") : stockLocation);
}

} // namespace cc::calls
