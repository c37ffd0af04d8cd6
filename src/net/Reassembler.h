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
//
// Whole messages are kept as the bytes they arrived in, not as messages: a chunk
// of thousands of small frames costs its bytes until the frames are taken one by
// one (takeMessage), which is how a connection that hands on a few per turn keeps
// its peer's backlog.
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

    // Adds a chunk; the whole messages it completes wait behind those already whole.
    void append(QByteArrayView chunk);
    // Whole messages waiting to be taken.
    qsizetype wholeCount() const { return wholeCount_; }
    // The first whole message waiting, without its 10-character length header;
    // only while wholeCount() > 0.
    QByteArray takeMessage();
    // Drops the first whole message waiting (one already taken from where it
    // waited, messageAt); only while wholeCount() > 0.
    void skipMessage();

    // Where the whole messages waiting stand, as positions that stay with a
    // message while it waits (they do not move when the bytes before it are
    // taken or moved down): the first, and the end of the last.
    qint64 frontPosition() const { return consumed_ + front_; }
    qint64 wholeEndPosition() const { return consumed_ + wholeEnd_; }
    // The whole message whose frame begins at `position` (a position from
    // frontPosition() up to wholeEndPosition(), at the start of a frame),
    // without its header, left where it is (valid until the next change).
    QByteArrayView messageAt(qint64 position) const;

    // The whole messages waiting, without their headers, in order, left where
    // they are (views of the kept bytes, valid until the next change): what a
    // diagnostic looks at.
    QList<QByteArrayView> wholeMessages() const;
    // The bytes of the incomplete message behind them.
    QByteArrayView pendingBytes() const { return QByteArrayView(buffer_).sliced(wholeEnd_); }

    // Adds a chunk and takes every whole message waiting, in the order they arrived.
    QList<QByteArray> feed(QByteArrayView chunk);

    // Bytes waiting for the rest of their message (behind the whole ones).
    qsizetype pendingSize() const { return buffer_.size() - wholeEnd_; }
    // Bytes kept in all: the whole messages not yet taken and the incomplete one.
    qsizetype keptSize() const { return buffer_.size() - front_; }
    // Bytes of the whole messages waiting, headers included.
    qsizetype wholeSize() const { return wholeEnd_ - front_; }
    // Bytes dropped so far because they were out of frame or over the limit.
    qint64 droppedBytes() const { return dropped_; }

    // Drops the incomplete message, if any (its peer will send no more of it).
    void dropPending();
    void clear();

private:
    // Finds the whole frames behind wholeEnd_; drops what is no frame.
    void scan();
    bool beginsWithWholeFrame(QByteArrayView chunk) const;
    // The length of the first whole message's text; moves the front past it.
    qsizetype advanceFront();
    // After a message left the front: the buffer starts again when nothing is
    // kept, or its taken bytes move out once they are many.
    void tidyFront();
    // Forgets the buffer's bytes, all of them taken or dropped; keeps a small
    // buffer's room for the next chunks.
    void restartBuffer(bool keepRoom);

    // buffer_[front_, wholeEnd_) holds wholeCount_ whole frames, headers included;
    // buffer_[wholeEnd_, end) the beginning of the next one. consumed_: the
    // bytes that stood before buffer_[0] since the start (positions count from
    // there); it grows by what leaves the front of the buffer.
    QByteArray buffer_;
    qint64 consumed_ = 0;
    qsizetype front_ = 0;
    qsizetype wholeEnd_ = 0;
    qsizetype wholeCount_ = 0;
    qsizetype pendingLimit_;
    QByteArray versionTag_;
    qint64 dropped_ = 0;
};

} // namespace cc::net
