/*
 * Builds two fixed-width texts, the customer record of a sub-route and the outlet sequence row.
 * Each layout is a compile-time table of field names and widths, and the functions fill it by
 * name, so the order of the set calls does not decide the positions.
 */
#include "master/geography/SequenceRecords.h"

#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

namespace cc::master::geography {

namespace {

constexpr auto kCustomerRecord = cc::text::consecutiveFields(
    {{"Code", 20}, {"Name", 50}, {"Address1", 50}, {"Address2", 50}, {"City", 20}, {"Region", 20},
     {"Phone1", 20}, {"ContactPerson", 20}, {"Position", 20}, {"MobilePhone", 20}, {"CreditTerm", 20},
     {"CreditLimit", 20}, {"CreditRemains", 20}, {"OutletType", 20}});
// Three fields of 50 and eleven of 20 make 150 + 220 = 370; a changed width stops the build here
// instead of shifting the fields behind it.
static_assert(cc::text::layoutLength(kCustomerRecord) == 370);

// OutletCode takes characters 1-20 and LastUpdate 21-40.
constexpr auto kSequenceRow = cc::text::consecutiveFields({{"OutletCode", 20}, {"LastUpdate", 20}});

QString trimmedText(const QString &text)
{
    return cc::text::trimBlanks(text);
}

} // namespace

QString subRouteCustomerRecord(const SubRouteCustomer &c)
{
    cc::text::FixedRecord record(kCustomerRecord);
    // The names must match those in kCustomerRecord. The three credit fields go through
    // strTrimmed, the other texts through trimBlanks.
    record.set("Code", trimmedText(c.code))
        .set("Name", trimmedText(c.name))
        .set("Address1", trimmedText(c.address1))
        .set("Address2", trimmedText(c.address2))
        .set("City", trimmedText(c.city))
        .set("Region", trimmedText(c.region))
        .set("Phone1", trimmedText(c.phone1))
        .set("ContactPerson", trimmedText(c.contactPerson))
        .set("Position", trimmedText(c.position))
        .set("MobilePhone", trimmedText(c.mobilePhone))
        .set("CreditTerm", cc::text::strTrimmed(c.creditTerm))
        .set("CreditLimit", cc::text::strTrimmed(c.creditLimit))
        .set("CreditRemains", cc::text::strTrimmed(c.creditRemains))
        .set("OutletType", trimmedText(c.outletType));
    return record.text();
}

QString outletSequenceRow(const QString &outletCode, const QString &lastUpdate)
{
    cc::text::FixedRecord record(kSequenceRow);
    record.set("OutletCode", trimmedText(outletCode)).set("LastUpdate", trimmedText(lastUpdate));
    return record.text();
}

} // namespace cc::master::geography
