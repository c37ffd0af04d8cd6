/*
 * Builds the card columns and the log row of a check-list record without touching a database. Both
 * start from the same fixed head fields and then add what the section found by the tag calls for.
 * Each row ends with a check against its table's layout, so a record that does not fit is refused
 * before the writes begin.
 */
#include "calls/checklists/CheckListRows.h"

#include "calls/callresults/SalesCallRows.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"

namespace cc::calls::checklists {

namespace {

using text::FixedRecord;

// The 20 characters of the slot at `position`.
QStringView slotAt(const QString &record, int position)
{
    // The start is limited to the record's length, so a slot beyond the end of a short record
    // comes out empty.
    return QStringView(record).mid(std::min<qsizetype>(position - 1, record.size()), kCheckListSlotWidth);
}

// The column's type decides the reading: " 12 " becomes the text "12" for a text column and the
// number 12 for any other, dates included.
QVariant slotValue(const QString &record, int position, const schema::ColumnLayout &column)
{
    const QStringView slot = slotAt(record, position);
    if (column.type == engine::FieldType::Text)
        return text::trimBlanks(slot);
    return text::val(slot);
}

} // namespace

CallRow checkListCardColumns(const QString &record, const CheckListKind &kind)
{
    const schema::TableLayout &layout = kind.cardLayout();
    const FixedRecord head(kCallHead, record);
    CallRow row;
    row.set("ReferenceDate", head.number("RefDate"))
        .set("ReferenceNumber", head.trimmed("RefNumber"))
        .set("CallsBy", head.trimmed("CallsBy"))
        .set("OutletCode", head.trimmed("OutletCode"))
        .set("OutletType", head.trimmed("OutletType"));
    if (const CheckListSection *section = cardSectionOf(kind, head.trimmed("KindTag"))) {
        for (int i = 0; i < kCheckListSlots; ++i) {
            const char *name = section->slotColumns[i];
            if (!name)
                continue;
            const schema::ColumnLayout *column = layout.column(QLatin1String(name));
            // A name missing from the layout means the section table and the card's layout
            // disagree, so it is raised as a program error and not as a refused record.
            if (!column)
                throw std::logic_error(std::string(layout.baseName) + " has no column " + name);
            row.set(name, slotValue(record, kCheckListFirstSlot + i * kCheckListSlotWidth, *column));
        }
    }
    fitToLayout(row, layout);
    return row;
}

CallRow checkListLogRow(const QString &record, const CheckListKind &kind)
{
    const FixedRecord head(kCallHead, record);
    CallRow row;
    // The result starts as "Error" and is replaced only when a section matches; without a match
    // the reason, the zeros and the package columns are not set here.
    row.set("DateTRN", head.number("RefDate"))
        .set("NumberTRN", head.trimmed("RefNumber"))
        .set("CallsType", kind.logCallsType.toString())
        .set("CallsResults", QStringLiteral("Error"));
    if (const CheckListSection *section = logSectionOf(kind, head.trimmed("KindTag"))) {
        // Compares addresses, which works because logSectionOf answers a pointer into this same
        // array.
        const bool capable = section == &kind.sections[0];
        row.set("CallsResults", section->logResult.toString())
            .set("Reason",
                 section->reasonPosition ? text::trimBlanks(slotAt(record, section->reasonPosition))
                                         : QStringLiteral(" "));
        // A check-list call carries no order, so the order columns are filled with zeros.
        for (const char *zero :
             {"OrderQty", "SatuanPembagi", "PriceSet", "PriceTax", "PersenDiscount", "FixDiscount", "BonusQty",
              "BonusPricedItem", "BonusRelateToSalesQty", "BonusContainedSmallUnit", "TermOfPayment", "PaymentMethod"})
            row.set(zero, 0);
        // The capable section logs "0" as package and an empty bonus package, where the other two
        // sections log a single blank in both.
        row.set("Package", capable ? QStringLiteral("0") : QStringLiteral(" "))
            .set("BonusCode", QStringLiteral(" "))
            .set("BonusPackage", capable ? QString(QLatin1String("")) : QStringLiteral(" "));
    }
    row.set("OutletCode", head.trimmed("OutletCode"))
        .set("OutletType", head.trimmed("OutletType"))
        .set("CallsBy", head.trimmed("CallsBy"))
        .set("SPDate", head.number("SPDate"))
        .set("SPNumber", head.trimmed("SPNumber"))
        .set("ItemCode", QStringLiteral(" "));
    // The discounts and the stock location stand where a plain sales call has them.
    setLogDiscountsAndStock(row, record, kPlainDiscountStart);
    // Comes last so that the check covers every column set above, including the discounts and the
    // stock location.
    fitToLayout(row, schema::callsCycleServerLogLayout());
    return row;
}

} // namespace cc::calls::checklists
