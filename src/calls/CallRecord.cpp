/*
 * Sorts a call record by kind and its result marker by layout, and tests numbers against what
 * their columns can hold. The functions keep no state, and an unfitting number gives an empty or
 * false result.
 */
#include "calls/CallRecord.h"

#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

namespace cc::calls {

CallKind callKindOf(QStringView record)
{
    // Position 321 is index 320; a shorter record leaves the tag empty and counts as a sales call.
    const QStringView tag = record.mid(320);
    if (text::trimBlanksView(tag.left(9)) == u"@@SpvCall")
        return CallKind::SupervisorCall;
    if (text::trimBlanksView(tag.left(8)) == u"@@MktAdt")
        return CallKind::MarketAudit;
    return CallKind::Sales;
}

CallLayout callLayoutOf(const QString &marker)
{
    if (marker == kSuccessMarker || marker == kPendingMarker || marker == kFreeSalesMarker
        || marker == kCreditNoteMarker)
        return CallLayout::Success;
    if (marker == kNotSuccessMarker)
        return CallLayout::NotSuccess;
    if (marker == kTimeOutMarker)
        return CallLayout::TimeOut;
    return CallLayout::None;
}

std::optional<qint16> whole16(double value)
{
    return cc::text::toInteger<qint16>(value);
}

bool isStorableDay(double day)
{
    return cc::text::dayNumberInRange(day).has_value();
}

} // namespace cc::calls
