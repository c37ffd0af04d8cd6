// The server's "resend due" lines ("[Net] LogResends", src/net/ResendLog.h),
// read back from its standard error: one for each watchdog that fell due on a
// message waiting for its client's acknowledgement.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace cc::bench {

struct ResendLine {
    std::int64_t micros = 0;    // when the watchdog was seen due (monotonic clock)
    std::int64_t dueMicros = -1; // when it was due; -1: not known
    QString family;
    int slot = 0;
    QString flag;
    qint64 inNetwork = -1; // bytes unread in the system
    qint64 readAhead = 0;  // bytes read ahead by the stream
    int wholeFrames = 0;   // whole frames waiting in the reassembler
    bool ackWhole = false;  // an acknowledgement among those frames
    bool ackBehind = false; // one among the bytes behind them
    qint64 unsent = 0;
    QString text; // the message sent again (its first 80 characters)

    bool ackArrived() const { return ackWhole || ackBehind; }
};

std::vector<ResendLine> resendLinesIn(const QString &serverErrors);

} // namespace cc::bench
