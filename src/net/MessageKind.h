// What a whole message of the peer is to its connection, as the connection's
// owner reads it (its receive check and command table). A connection hands its
// peer's requests on one at a time, in the order they came; two kinds of
// message do not wait in that line:
// - an acknowledgement (or stop text) moves a wait flag of the message in
//   flight: the wait on that flag takes the first one of its flag out of the
//   line, ahead of the requests waiting there (a client that pipelines its next
//   request before it acknowledges the last reply is answered all the same);
// - a follow-up of a request that is still under way is handed on at once: the
//   request under way answers, the follow-up adds nothing to the line.
// Everything else is a request of the line.
#pragma once

#include "net/WaitFlags.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace cc::net {

class Connection;

struct MessageKind {
    // The flag an acknowledgement moves; empty for every other message.
    std::optional<WaitFlag> acknowledges;
    // Set for a follow-up: true while the request it follows is under way on
    // the connection, when it is handed on at once.
    std::function<bool(const Connection &)> followsRequestUnderWay;
};

// Reads a whole message (the bytes behind its length header).
using MessageKinds = std::function<MessageKind(const QByteArray &message)>;

} // namespace cc::net
