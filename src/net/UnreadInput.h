// What the peer of a connection has sent that the connection has not taken in
// yet, measured without taking or changing anything: a diagnostic of the
// moment a watchdog falls due (ResendLog.h). The bytes the network holds
// unread (FIONREAD on the descriptor), those the stream read ahead and holds,
// the whole frames waiting (in the connection's line, or in a reassembler of
// one's own), and whether an acknowledgement is among those frames, or among
// the frames that the bytes behind them (the incomplete one, what was read
// ahead, the first of what the network holds) make.
#pragma once

#include "net/ByteStream.h"
#include "net/Connection.h"
#include "net/Family.h"
#include "net/Reassembler.h"
#include "net/WaitFlags.h"

#include <QStringView>

#include <functional>

namespace cc::net {

struct UnreadInput {
    qint64 inNetwork = -1;      // bytes the network holds unread; -1: not known
    qint64 readAhead = 0;       // bytes the stream read ahead and holds
    qsizetype wholeFrames = 0;  // whole frames waiting (the line, or the reassembler)
    bool acknowledgementWhole = false;  // an acknowledgement among those frames
    bool acknowledgementBehind = false; // one among the frames of the bytes behind them

    bool acknowledgementArrived() const { return acknowledgementWhole || acknowledgementBehind; }
};

// Tells an acknowledgement by its command text (behind the version tag and the
// password field).
using IsAcknowledgement = std::function<bool(QStringView commandText)>;

// `family` tells how the frames are laid out: a request (tag and password)
// from the peer of a service, a reply (tag) on a link. `stream` may be null.
UnreadInput measureUnreadInput(const ByteStream *stream, const Reassembler &reassembler, Family family,
                               const IsAcknowledgement &isAcknowledgement);
// A connection's: its line's frames, and an acknowledgement of `flag` as the
// connection's owner tells one (Connection::kindOf).
UnreadInput measureUnreadInput(const Connection &connection, WaitFlag flag);

} // namespace cc::net
