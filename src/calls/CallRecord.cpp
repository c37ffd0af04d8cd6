#include "calls/CallRecord.h"

#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

#include <cmath>

namespace cc::calls {

CallKind callKindOf(QStringView record)
{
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
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value); // the default mode: a half to the even neighbour
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

bool isStorableDay(double day)
{
    // 1 January 100 is day -657434, 31 December 9999 day 2958465.
    return std::isfinite(day) && day >= -657434.0 && day < 2958466.0;
}

} // namespace cc::calls
