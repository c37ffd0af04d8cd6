/*
 * Turns one ListedCustomer into fixed-width text, with one function and one field layout for each
 * kind of message. The layouts are compile-time constants whose total lengths are asserted, and
 * FixedRecord places each value by its field name.
 */
#include "master/customerlists/CustomerListRecords.h"

#include "platform/text/FixedRecord.h"
#include "platform/text/Padding.h"

namespace cc::master::customerlists {

namespace {

constexpr auto kShort = cc::text::consecutiveFields({{"Code", 20}, {"Name", 50}, {"RecordStatus", 20}});
constexpr auto kList =
    cc::text::consecutiveFields({{"Code", 20}, {"Name", 50}, {"RecordStatus", 20}, {"Address1", 50}});
// As long as kList but not interchangeable with it: Address1 starts at offset 70 here and at 90
// there, where RecordStatus comes first.
constexpr auto kName =
    cc::text::consecutiveFields({{"Code", 20}, {"Name", 50}, {"Address1", 50}, {"OutletType", 20}});
// A changed field width stops the build here: 20 + 50 + 20 = 90, and 140 with a further 50.
static_assert(cc::text::layoutLength(kShort) == 90);
static_assert(cc::text::layoutLength(kList) == 140);
static_assert(cc::text::layoutLength(kName) == 140);

// Null has to be tested first, since toLongLong() turns it into 0 and the field would show "0"
// instead of blanks.
QString numberText(const QVariant &value)
{
    return value.isNull() ? QString() : QString::number(value.toLongLong());
}

} // namespace

QString shortCustomerRecord(const ListedCustomer &customer)
{
    cc::text::FixedRecord record(kShort);
    record.set("Code", cc::text::trimBlanks(customer.code))
        .set("Name", cc::text::trimBlanks(customer.name))
        .set("RecordStatus", numberText(customer.recordStatus));
    return record.text();
}

QString customerListRecord(const ListedCustomer &customer)
{
    cc::text::FixedRecord record(kList);
    record.set("Code", cc::text::trimBlanks(customer.code))
        .set("Name", cc::text::trimBlanks(customer.name))
        .set("RecordStatus", numberText(customer.recordStatus))
        .set("Address1", cc::text::trimBlanks(customer.address1));
    return record.text();
}

QString nameListRecord(const ListedCustomer &customer)
{
    cc::text::FixedRecord record(kName);
    record.set("Code", cc::text::trimBlanks(customer.code))
        .set("Name", cc::text::trimBlanks(customer.name))
        .set("Address1", cc::text::trimBlanks(customer.address1))
        .set("OutletType", cc::text::trimBlanks(customer.outletType));
    return record.text();
}

} // namespace cc::master::customerlists
