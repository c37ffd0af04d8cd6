// Rebuilds whole messages from the chunks a socket delivers, by the length header.
// Bytes beyond a whole message are kept for the next one, so two messages that arrive
// in one chunk are both delivered, in order, and a message split anywhere is delivered
// once. A stream that is out of frame cannot grow without bound: an incomplete message
// is dropped once more than the limit of bytes is pending, and bytes whose header is
// not a number are dropped at once.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace cc::net {

class Reassembler {
public:
    // The original limit of an incomplete message, in characters.
    static constexpr qsizetype kDefaultPendingLimit = 5000;

    explicit Reassembler(qsizetype pendingLimit = kDefaultPendingLimit)
        : pendingLimit_(pendingLimit) {}

    // Adds a chunk and returns the whole messages it completes, each without its
    // 10-character length header, in the order they arrived.
    QList<QByteArray> feed(QByteArrayView chunk);

    // Bytes waiting for the rest of their message.
    qsizetype pendingSize() const { return pending_.size(); }
    // Bytes dropped so far because they were out of frame or over the limit.
    qint64 droppedBytes() const { return dropped_; }

    void clear() { pending_.clear(); }

private:
    void drop();

    QByteArray pending_;
    qsizetype pendingLimit_;
    qint64 dropped_ = 0;
};

} // namespace cc::net
