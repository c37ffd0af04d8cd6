/*
 * Turns price items, code rows and log rows into fixed-width texts, and uploaded records back into
 * items. Uploads and downloads share the layout kItemRecord, with fields looked up by name, while
 * the single-item reply, the code-type records and the history rows are joined field by field in
 * their own order. The functions hold no state and touch no database. Since a reader finds a field
 * by its position alone, a changed width or order shifts everything behind it.
 */
#include "master/pricelist/PriceListRecords.h"

#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "platform/text/Regional.h"

#include <cmath>
#include <string>

namespace cc::master::pricelist {

namespace {

using text::FixedRecord;
using text::padRight;

std::string priceField(int index)
{
    // Maps the zero-based array index to the one-based field name: 0 gives "Price1" and 9 gives
    // "Price10".
    return "Price" + std::to_string(index + 1);
}

QString plain(double value)
{
    return text::strTrimmed(value);
}

// The item's positions 1-400 (and UserID) into a record being built.
void writeItem(FixedRecord &record, const PriceItem &item, bool withUser)
{
    record.set("Code", item.code.trimmed());
    record.set("Description", item.description.trimmed());
    for (int i = 0; i < kPriceCount; ++i)
        record.set(priceField(i), plain(item.prices[i]));
    record.set("TaxPersen", plain(item.taxPersen));
    record.set("UnitInReport", item.unitInReport.trimmed());
    record.set("ContainedSmallUnit", text::strTrimmed(item.containedSmallUnit, text::Precision::Single));
    record.set("SmallestUnit", item.smallestUnit.trimmed());
    record.set("Stamp", item.stamp.trimmed());
    if (withUser)
        record.set("UserID", item.userId.trimmed());
}

} // namespace

PriceItem readUploadedItem(QStringView record, bool oneByOne)
{
    // A plain upload is cut after SmallestUnit, which ends at position 350, so text behind it is
    // ignored. Stamp (351-400) is not read in either form and keeps its default in the item.
    const FixedRecord fields(kItemRecord, oneByOne ? record : record.left(kPlainUploadLength));
    PriceItem item;
    item.code = fields.trimmed("Code");
    item.description = fields.trimmed("Description");
    for (int i = 0; i < kPriceCount; ++i)
        item.prices[i] = fields.number(priceField(i));
    item.taxPersen = fields.number("TaxPersen");
    item.unitInReport = fields.trimmed("UnitInReport");
    // Passing through float gives the value single precision, the same narrowing the table code
    // applies when it stores and reads this column.
    item.containedSmallUnit = double(float(fields.number("ContainedSmallUnit")));
    item.smallestUnit = fields.trimmed("SmallestUnit");
    if (oneByOne) {
        item.userId = fields.trimmed("UserID");
        // Upper-cased here, so the item carries one spelling of the code however the client typed
        // it.
        item.principalCode = fields.trimmed("PrincipalCode").toUpper();
    }
    return item;
}

QDateTime readChangeTime(QStringView record)
{
    const FixedRecord fields(kItemRecord, record);
    const QString text = fields.trimmed("LastUpdate");
    // A blank field gives an invalid QDateTime without trying to parse it.
    if (text.isEmpty())
        return {};
    return text::readRegionalDate(text);
}

QString downloadMessage(const PriceItem &item, bool firstItem, bool byPrincipal, QStringView marker)
{
    FixedRecord record(kItemRecord);
    writeItem(record, item, byPrincipal);
    // The cut decides what leaves the program: PrincipalCode and LastUpdate lie behind both
    // lengths. With the default 20-character marker a message has 1 + 20 + 400 = 421 characters,
    // or 441 by principal.
    const int length = byPrincipal ? kByPrincipalLength : kDownloadLength;
    return QString(firstItem ? u'1' : u'0') + marker.toString() + record.text().left(length);
}

QString productResult(const PriceItem &item, const std::vector<CodeRow> &priceTypes)
{
    // The part before the price types is 420 characters long and each type adds 70, so two types
    // give 560. SmallestUnit comes before ContainedSmallUnit here, the reverse of the item record.
    QString result;
    result += padRight(item.code.trimmed(), 20);
    result += padRight(item.description.trimmed(), 50);
    for (double price : item.prices)
        result += padRight(plain(price), 20);
    result += padRight(plain(item.taxPersen), 20);
    result += padRight(item.unitInReport.trimmed(), 20);
    result += padRight(item.smallestUnit.trimmed(), 20);
    // Halves to the even number (the default rounding mode); a stored 0 goes as 1.
    const double whole = item.containedSmallUnit == 0 ? 1 : std::nearbyint(item.containedSmallUnit);
    result += padRight(plain(whole), 20);
    result += padRight(item.stamp.trimmed(), 50);
    result += padRight(plain(double(priceTypes.size())), 20);
    for (const CodeRow &type : priceTypes)
        result += padRight(type.code.trimmed(), 20) + padRight(type.description.trimmed(), 50);
    return result;
}

QString codeTypeRecord(const CodeRow &row, QStringView header, bool firstRecord)
{
    return QString(firstRecord ? u'1' : u'0') + header.toString() + padRight(row.code.trimmed(), 20)
           + padRight(row.description.trimmed(), 50) + padRight(row.stamp.trimmed(), 50);
}

QString codeTypeFindResult(double count, const CodeRow *found, QStringView notFound)
{
    // The count leads the result whether or not a row was found; a null pointer stands for no row.
    // A count of 12 goes as a blank, "12" and seven more blanks.
    const QString countField = padRight(text::str(count), 10);
    if (!found)
        return countField + notFound.toString();
    return countField + padRight(found->code.trimmed(), 20) + padRight(found->description.trimmed(), 50)
           + padRight(found->stamp.trimmed(), 50);
}

QString historyRow(const PriceLogRow &row)
{
    // The widths add up to 20 + 50 + 10 × 20 + 3 × 20 = 330, which is kHistoryRowLength; change
    // both together.
    QString text;
    text += padRight(row.code.trimmed(), 20);
    text += padRight(row.description.trimmed(), 50);
    for (double price : row.prices)
        text += padRight(text::regionalNumber(price), 20);
    text += padRight(text::regionalDate(row.lastUpdate), 20);
    text += padRight(row.userId.trimmed(), 20);
    text += padRight(row.principalCode.trimmed(), 20);
    return text;
}

} // namespace cc::master::pricelist
