/*
 * Translates between the fixed-width texts of the wire and the customer structs, in both
 * directions. The two readers take the same whole record: one cuts the customer out of its first
 * 370 characters, the other looks behind them for an optional tax part. The three builders return
 * texts of constant length, so a caller can append one to another and the receiver still finds
 * each by position. No state is kept and no database is touched.
 */
#include "master/internal/InternalCustomerRecords.h"

#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

#include <cmath>

namespace cc::master::internal {

using text::FixedRecord;
using text::padRight;

namespace {

// The record's tax-part positions: the marker is looked for in the 300
// characters from 371, the block taken from 390.
constexpr int kMarkerSearchFrom = 371;
// Positions count from 1. The window covers 371-670.
constexpr int kMarkerSearchWidth = 300;
// 371 plus the 19 characters of the marker.
constexpr int kTaxBlockFrom = 390;
// 390 + 281 - 1 = 670, so the block ends where the search window ends.
constexpr int kTaxBlockMaxWidth = 281;

} // namespace

InternalCustomer readInternalCustomer(QStringView record)
{
    // Cut at 370 so that a tax part behind the record cannot reach the customer's fields.
    const FixedRecord in(kInternalCustomerRecord, record.left(370));
    InternalCustomer customer;
    customer.code = in.trimmed("Code");
    // The cut to 25 comes before the trim; blanks ahead of the name therefore use up part of the
    // 25.
    customer.name = text::trimBlanks(QStringView(in.field("Name")).left(25));
    customer.address1 = in.trimmed("Address1");
    customer.address2 = in.trimmed("Address2");
    customer.city = in.trimmed("City");
    customer.region = in.trimmed("Region");
    customer.country = in.trimmed("Country");
    customer.zip = in.trimmed("Zip");
    customer.phone1 = in.trimmed("Phone1");
    customer.phone2 = in.trimmed("Phone2");
    customer.fax = in.trimmed("Fax");
    customer.outletType = in.trimmed("OutletType");
    // The fraction is dropped, not rounded: "3.9" gives 3. The range is not tested here but in
    // saveInternalCustomer.
    customer.priceType = std::trunc(text::val(in.trimmed("PriceType")));
    customer.accountTax = in.trimmed("AccountTax");
    if (customer.accountTax.isEmpty())
        customer.accountTax = QStringLiteral("NoTaxNumber");
    return customer;
}

std::optional<InternalTaxProperties> readTaxPropertiesPart(QStringView record)
{
    // A record that ends before position 371 leaves an empty view, which holds no marker, so the
    // result is nothing.
    const QStringView searched = record.mid(kMarkerSearchFrom - 1, kMarkerSearchWidth);
    if (!searched.contains(kCustTaxPropertiesMarker, Qt::CaseInsensitive))
        return std::nullopt;
    // A shorter text gives shorter or empty values: the fields are not padded.
    const QStringView block = record.mid(kTaxBlockFrom - 1, kTaxBlockMaxWidth);
    // Positions count from 1 within the block. With 120 characters, at(101, 50) returns the last
    // 20 and at(151, 20) an empty text.
    const auto at = [block](int position, int width) { return block.mid(position - 1, width).toString(); };
    // The values follow the declaration order of the struct. All seven are QString, so a reordered
    // member would shift values without a compile error. The last one ends at 230; the rest of the
    // block is not used.
    return InternalTaxProperties{at(1, 50),  at(51, 50),  at(101, 50), at(151, 20),
                                 at(171, 20), at(191, 20), at(211, 20)};
}

QString internalCustomerRecord(const InternalCustomer &c)
{
    FixedRecord out(kInternalCustomerRecord);
    out.set("Code", c.code.trimmed())
        .set("Name", c.name.trimmed())
        .set("Address1", c.address1.trimmed())
        .set("Address2", c.address2.trimmed())
        .set("City", c.city.trimmed())
        .set("Region", c.region.trimmed())
        .set("Country", c.country.trimmed())
        .set("Zip", c.zip.trimmed())
        .set("Phone1", c.phone1.trimmed())
        .set("Phone2", c.phone2.trimmed())
        .set("Fax", c.fax.trimmed())
        .set("OutletType", c.outletType.trimmed())
        .set("PriceType", text::strTrimmed(c.priceType))
        .set("AccountTax", c.accountTax.trimmed());
    return out.text();
}

QString taxPropertiesBlock(const std::optional<InternalTaxProperties> &p)
{
    // Stays blank when there is no tax row, which keeps the reply's later positions fixed.
    FixedRecord out(kTaxPropertiesBlock);
    if (p) {
        out.set("Name", p->name.trimmed())
            .set("Address1", p->address1.trimmed())
            .set("Address2", p->address2.trimmed())
            .set("City", p->city.trimmed())
            .set("Region", p->region.trimmed())
            .set("Country", p->country.trimmed())
            .set("Zip", p->zip.trimmed());
    }
    return out.text();
}

QString priceTypeCodeBlock(const std::vector<QString> &codes)
{
    QString block;
    for (const QString &code : codes)
        block += padRight(code.trimmed(), 20);
    // Ten codes fill the 200 characters and an eleventh is dropped; three codes give 60 characters
    // and 140 blanks.
    return padRight(QStringView(block).left(kPriceTypeBlockWidth), kPriceTypeBlockWidth);
}

} // namespace cc::master::internal
