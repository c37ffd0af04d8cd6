/*
 * Answers each connection request at once with ConnectFailed and a fixed message.
 */
#include "calendar/InfoCenterLink.h"

namespace cc::calendar {

QCoro::Task<LinkResult> ConnectToInfoCenter()
{
    co_return LinkResult{LinkOutcome::ConnectFailed, QStringLiteral("The info-center link is not available yet.")};
}

} // namespace cc::calendar
