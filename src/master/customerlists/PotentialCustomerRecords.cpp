/*
 * Converts between the potential-customer messages and their values by means of two fixed field
 * layouts: one to build the outgoing record, the other to cut up the incoming request.
 */
#include "master/customerlists/PotentialCustomerRecords.h"

#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

namespace cc::master::customerlists {

namespace {

constexpr auto kRecord = cc::text::consecutiveFields(
    {{"Marker", 28}, {"Code", 20}, {"Description", 50}, {"Number", 20}});
// Stops the build if a field width changes without the published length: 28 + 20 + 50 + 20 = 118.
static_assert(cc::text::layoutLength(kRecord) == kPotentialCustomerRecordLength);

constexpr auto kRequest = cc::text::consecutiveFields({{"Mode", 20}, {"Code", 20}});

} // namespace

QString potentialCustomerRecord(const QString &code, const QString &description, double number)
{
    cc::text::FixedRecord record(kRecord);
    record.set("Marker", kSendingPotentialCustomer)
        .set("Code", cc::text::trimBlanks(code))
        .set("Description", description)
        .set("Number", cc::text::strTrimmed(number, cc::text::Precision::Single));
    return record.text();
}

PotentialCustomersRequest readPotentialCustomersRequest(QStringView behindCommand)
{
    const cc::text::FixedRecord request(kRequest, behindCommand);
    PotentialCustomersRequest read;
    const QString mode = request.trimmed("Mode");
    // The comparison respects case. "byitem" is therefore taken as a level word, and since no
    // level has that name the request ends in the no-records answer.
    read.byItem = mode == kByItem;
    if (read.byItem)
        read.itemCode = request.trimmed("Code");
    else {
        read.levelWord = mode;
        read.nodeCode = request.trimmed("Code");
    }
    return read;
}

} // namespace cc::master::customerlists
