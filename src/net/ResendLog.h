// A diagnostic, off unless "[Net] LogResends" is on: each time a watchdog falls
// due on a message that waits for its peer's acknowledgement and, once what
// had arrived was taken in, none came (the time-out makes its sender send the
// message again), one line on standard error with what the peer had sent that
// the connection had still not taken in (UnreadInput.h):
//
//   ccserver: resend due t=812.402117 due=812.398 family=transaction slot=17
//   flag=data network=84 readahead=0 frames=0 ack-whole=no ack-behind=yes
//   unsent=0 text=@@SendingDataToCCServer-Accepted@@C/CC/0000938
//
// (one line): t is now and due the moment the watchdog was due, both in
// seconds of the monotonic clock (CLOCK_MONOTONIC, std::chrono::steady_clock);
// network the bytes the network holds unread (-1: not known), readahead those
// the stream read ahead, frames the whole frames waiting in the connection's
// line; ack-whole an acknowledgement of the message's flag among those frames,
// ack-behind one among the frames of the bytes behind them; unsent the bytes
// of this side still to leave; text the first 80 characters of the message.
// An acknowledgement is what the connection's owner tells as one
// (Connection::kindOf, from its command table); on a link none is told.
#pragma once

#include "net/Connection.h"
#include "net/Family.h"
#include "net/UnreadInput.h"
#include "net/WaitFlags.h"

#include <QString>
#include <QStringView>

namespace cc::net {

// True while the setting is on (read at each call: the settings keep it in memory).
bool resendsLogged();

// Called where a watchdog of `connection` falls due on a message that waits on
// `flag`, once the connection has taken in what had arrived and before the
// time-out moves the flag. Writes the line when the setting is on, the flag
// is not Send (a message that waits for its peer's acknowledgement) and the
// flag still waits (the time-out makes a resend).
// `dueMs`: when the watchdog was due, on the deadlines' clock
// (Deadlines::now()); -1: not known.
void logResendDue(const Connection &connection, WaitFlag flag, QStringView text, qint64 dueMs = -1);

// The line of such a resend, without its end of line (tests).
QString resendLine(const Connection &connection, WaitFlag flag, QStringView text, qint64 dueMs,
                   const UnreadInput &input, qint64 nowMicros);

} // namespace cc::net
