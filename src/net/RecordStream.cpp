/*
 * Awaits the acknowledgement of each record in turn; the first Closed result returns before the
 * end marker, while an empty list sends that marker alone.
 */
#include "net/RecordStream.h"

#include "net/Delivery.h"

namespace cc::net {

QCoro::Task<bool> sendRecordStream(ConnectionPtr connection, QStringList records, RecordStream how)
{
    for (const QString &record : records) {
        const int ack = co_await acknowledgedSend(connection, record, how.interval, how.flag);
        if (ack == FlagValue::Closed)
            co_return false;
    }
    const int sent = co_await standardReplyLoop(connection, how.endMarker);
    co_return sent != FlagValue::Closed;
}

} // namespace cc::net
