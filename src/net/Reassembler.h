// Rebuilds whole messages from the chunks a socket delivers, by the length header.
// Bytes beyond a whole message are kept for the next one, so two messages that arrive
// in one chunk are both delivered, in order, and a message split anywhere is delivered
// once. A chunk that on its own begins with a whole frame (a header in the form the
// system writes, the whole frame within the chunk and, when known, the peer's version
// tag behind it), arriving while part of an earlier message waits, replaces that part:
// the peer gave the earlier message up and sent again. A chunk of exactly ten
// characters that does not begin with a number, while nothing waits, is a whole,
// empty message (its receiver answers it "Wrong Version !"). A stream that is out of frame cannot grow
// without bound: an incomplete message is dropped once more than the limit of bytes is
// pending, and other bytes whose header is not a number are dropped at once.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace cc::net {

class Reassembler {
public:
    // The original limit of an incomplete message, in characters.
    static constexpr qsizetype kDefaultPendingLimit = 5000;

    // `versionTag`: the tag a whole frame carries behind its header (compared trimmed
    // and without regard to case); empty: not checked.
    explicit Reassembler(qsizetype pendingLimit = kDefaultPendingLimit, QByteArray versionTag = {})
        : pendingLimit_(pendingLimit), versionTag_(versionTag.trimmed().toUpper()) {}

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
    bool beginsWithWholeFrame(QByteArrayView chunk) const;

    QByteArray pending_;
    qsizetype pendingLimit_;
    QByteArray versionTag_;
    qint64 dropped_ = 0;
};

} // namespace cc::net
