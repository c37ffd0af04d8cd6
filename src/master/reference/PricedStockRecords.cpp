/*
 * Translates the priced-stock settings between fixed-width wire text and structs:
 * readPricedStockFlags takes the two flags from a save request, and pricedStockFoundReply builds
 * the answer to a find. Both rely on the field tables below, where each field starts right behind
 * the one before.
 */
#include "master/reference/PricedStockRecords.h"

#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"

namespace cc::master::reference {

namespace {

using cc::text::FixedRecord;

constexpr auto kPricedStockSaveRequest =
    cc::text::consecutiveFields({{"StatusCheckPricedStock", 20}, {"StatusCheckByWareHouse", 20}});

// The marker fills its 15 characters exactly; the numbers then start at 16, 36 and 56, and the
// reply ends at 75.
constexpr auto kFoundReply = cc::text::consecutiveFields(
    {{"Marker", 15}, {"StatusCheckPricedStock", 20}, {"StatusCheckByWareHouse", 20}, {"MinCredit", 20}});
static_assert(cc::text::layoutLength(kFoundReply) == 75);

} // namespace

PricedStockFlags readPricedStockFlags(QStringView request)
{
    const FixedRecord record(kPricedStockSaveRequest, request);
    return {record.number("StatusCheckPricedStock"), record.number("StatusCheckByWareHouse")};
}

QString pricedStockFoundReply(const PricedStockSettings &settings)
{
    FixedRecord record(kFoundReply);
    record.set("Marker", kStatusFound);
    record.set("StatusCheckPricedStock", cc::text::strTrimmed(settings.checkPricedStock));
    record.set("StatusCheckByWareHouse", cc::text::strTrimmed(settings.checkByWareHouse));
    record.set("MinCredit", cc::text::strTrimmed(settings.minCredit));
    return record.text();
}

} // namespace cc::master::reference
