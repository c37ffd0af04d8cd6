/*
 * Builds the fixed-width text of one customer from a grid row and puts the command word in front.
 * The fields have no separators: a value's place is the sum of the widths before it, so
 * `BuildImportCustomerRecord` has to append them in exactly this order, and the position constants
 * restate places that follow from it. For an overwrite the new record is only the source from
 * which ranges are copied into the stored one. The two split functions take apart the cells that
 * hold two values, and their results feed several fields.
 */
#include "transfer/CustomerImportRecord.h"

#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "platform/text/Regional.h"
#include "transfer/CustomerDataFile.h"

namespace cc::transfer {

namespace {

using cc::text::padRight;
using cc::text::trimBlanks;

constexpr QStringView kDivisionMarker = u"$d$";
constexpr int kRecordLength = 2350;
constexpr int kField = 20;
constexpr int kFirstRecordColumn = customercol::kCode;  // 5, at position 1
constexpr int kLastRecordColumn = 28;

// Record positions (1-based) of the values behind the grid columns.
constexpr int kPriceTypePosition = 1021;
// These positions must change together with the widths and the order of appending below; nothing
// checks that they agree.
constexpr int kKeysPosition = 1061;          // sub-route and salesman
constexpr int kKeysWidth = 40;
constexpr int kCollectorPosition = 1101;
constexpr int kDeliveryManPosition = 1121;
constexpr int kOutletTypePosition = 1141;    // and the unread remaining credit behind it
constexpr int kOutletTypeWidth = 40;
constexpr int kPreviousPosition = 1181;      // outlet type, salesman, sub-route
constexpr int kVisitPosition = 1261;         // visit position and the unread field after it
constexpr int kVisitWidth = 40;
constexpr int kDivisionPosition = 2281;      // division and its name, to the end
constexpr int kDivisionWidth = 70;

// Ten columns are 50 wide and the other fourteen 20, so columns 5 to 28 fill 10 x 50 + 14 x 20 =
// 780 characters and the cycles start at 781. Another width here would shift every position
// constant.
int widthOf(int column)
{
    switch (column) {
    case 6: case 7: case 8: case 16: case 17: case 19: case 24: case 25: case 26: case 28:
        return 50;
    default:
        return kField;
    }
}

// Adds up the widths of the columns before this one: column 8 starts at 1 + 20 + 50 + 50 = 121.
int positionOf(int column)
{
    int position = 1;
    for (int c = kFirstRecordColumn; c < column; ++c)
        position += widthOf(c);
    return position;
}

// The value the row to build a record from holds in grid column `column`.
QString importRowCellOf(const ImportRow &row, int column)
{
    // A column beyond the end of the list reads as an empty string, so a short row acts as if its
    // last cells were blank.
    return row.cells.value(column - kFirstCellColumn);
}

QString orZero(const QString &text)
{
    return cc::text::trimBlanksView(text).isEmpty() ? QStringLiteral("0") : text;
}

// The credit limit cell as a plain number ("1.250,5" -> "1250.5").
QString plainNumber(const QString &cell)
{
    if (cc::text::trimBlanksView(cell).isEmpty())
        return QStringLiteral("0");
    const std::optional<double> value = cc::text::readRegionalNumber(cell);
    // Text that does not read as a regional number falls back to `val`, so a credit limit never
    // stops the building.
    return cc::text::strTrimmed(value ? *value : cc::text::val(cell));
}

void copyRange(QString &into, const QString &from, int position, int width)
{
    // Positions count from 1 and QString from 0. The same width is taken out and put in, so the
    // fields behind the range stay in place.
    into.replace(position - 1, width, from.mid(position - 1, width));
}

} // namespace

SubRouteCell splitSubRouteCell(QStringView cell)
{
    SubRouteCell out;
    // In "SR01$D$DIV1" the marker is found at index 4 and the division starts at index 7.
    // "SR01$d$" counts as marked but has an empty division.
    const qsizetype at = cell.indexOf(kDivisionMarker, 0, Qt::CaseInsensitive);
    if (at < 0) {
        out.subRoute = cell.toString();
        return out;
    }
    out.marked = true;
    out.subRoute = cell.left(at).toString();
    out.division = cell.mid(at + kDivisionMarker.size()).toString();
    return out;
}

OutletTypeCell splitOutletTypeCell(QStringView cell)
{
    OutletTypeCell out;
    const qsizetype at = cell.indexOf(u'$');
    if (at < 0) {
        out.outletType = trimBlanks(cell);
        return out;
    }
    out.outletType = trimBlanks(cell.left(at));
    out.hasPriceSet = true;
    // Halves go to the even neighbour: "RT$2.5" gives 2 and "RT$3.5" gives 4.
    out.priceSet = cc::text::roundHalfEven(cc::text::val(cell.mid(at + 1)));
    return out;
}

QString BuildImportCustomerRecord(const ImportRow &row)
{
    QString record;
    record.reserve(kRecordLength);
    for (int column = kFirstRecordColumn; column <= kLastRecordColumn; ++column)
        record += padRight(orZero(importRowCellOf(row, column)), widthOf(column));

    const QString day = cc::text::strTrimmed(cc::text::dayNumber(row.workingDate));
    const OutletTypeCell outlet = splitOutletTypeCell(importRowCellOf(row, customercol::kOutletType));
    const QString priceType = cc::text::strTrimmed(outlet.priceSet);
    // Fourteen values of 20 characters from 781 on: the day number lands at 901 and 1041, the
    // price set at 781 + 12 x 20 = 1021, where `kPriceTypePosition` expects it.
    const QString cycles[] = {u"0"_qs, u"0"_qs, u"1"_qs, u"2"_qs, u"0"_qs, u"0"_qs, day,
                              u"0"_qs, u"0"_qs, u"1"_qs, u"2"_qs, u"0"_qs, priceType, day};
    for (const QString &value : cycles)
        record += padRight(value, kField);

    const SubRouteCell subRoute = splitSubRouteCell(importRowCellOf(row, customercol::kSubRoute));
    const QString salesman = trimBlanks(importRowCellOf(row, customercol::kSalesman));
    record += padRight(trimBlanks(subRoute.subRoute), kField);
    record += padRight(salesman, kField);
    record += padRight(orZero(trimBlanks(importRowCellOf(row, customercol::kCollector))), kField);
    record += padRight(orZero(trimBlanks(importRowCellOf(row, customercol::kDeliveryMan))), kField);
    record += padRight(outlet.outletType, kField);
    record += padRight(plainNumber(importRowCellOf(row, customercol::kCreditLimit)), kField);
    // The customer's previous assignment: the stored one, or none for a new
    // customer (never the sub-route cell with its division).
    if (row.stored)
        record += cc::text::fieldAt(*row.stored, kPreviousPosition, 3 * kField);
    else
        record += padRight(kNoPrevious, kField) + padRight(kNoPrevious, kField) + padRight(kNoPrevious, kField);
    record += padRight(u"0", kField) + padRight(u"1", kField) + padRight(u"1", kField);
    // The 980 blanks carry the text from 1301 to the division at 2281.
    record += QString(600 + 380, u' ');
    QString division = trimBlanks(subRoute.division);
    if (division.isEmpty())
        division = kGeneralDivision.toString();
    record += padRight(division, kField);
    record += padRight(row.divisionName, 50);

    // Without a stored record there is nothing to keep, and the new record goes out whole even if
    // `keepStored` is set.
    if (row.keepStored && row.stored) {
        // Padded to full length first, so that each range copied below lies inside the text.
        QString kept = padRight(*row.stored, kRecordLength);
        copyRange(kept, record, positionOf(customercol::kCode), widthOf(customercol::kCode));
        // With a `valueCount` of 10, columns 6 to 10 come from the file and 11 to 28 stay as
        // stored; the "0" put in for a missing cell must not replace a stored value.
        for (int column = kFirstRecordColumn + 1; column <= kLastRecordColumn; ++column)
            if (column <= row.valueCount)
                copyRange(kept, record, positionOf(column), widthOf(column));
        if (customercol::kCollector <= row.valueCount)
            copyRange(kept, record, kCollectorPosition, kField);
        if (customercol::kDeliveryMan <= row.valueCount)
            copyRange(kept, record, kDeliveryManPosition, kField);
        // A cell without "$" has price set 0, and copying that would wipe out the stored price
        // type.
        if (outlet.hasPriceSet)
            copyRange(kept, record, kPriceTypePosition, kField);
        // Copied whatever `valueCount` says. The previous assignment at 1181 needs no copy, since
        // the new record took it from the same stored text.
        copyRange(kept, record, kKeysPosition, kKeysWidth);
        copyRange(kept, record, kOutletTypePosition, kOutletTypeWidth);
        copyRange(kept, record, kVisitPosition, kVisitWidth);
        copyRange(kept, record, kDivisionPosition, kDivisionWidth);
        record = kept;
    }
    // The command goes on last because all positions count from the bare record; in the returned
    // text each field lies 16 characters further on.
    return kAddCustomersCommand.toString() + record;
}

} // namespace cc::transfer
