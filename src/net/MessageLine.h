// The whole messages a connection's peer sent and the connection has not yet
// handed on, in the order they came. They stay as the bytes they came in, in
// the reassembler, until one is taken: a read of thousands of small frames
// costs its bytes, not a message each, while they wait, also when the line
// is looked through for an acknowledgement far behind them.
//
// What a message is (MessageKind) is read once, the first time the line is
// looked through past it; the line remembers how far it has looked, and a
// mark for each message looked at that is more than a request (an
// acknowledgement, a follow-up): the requests between them cost nothing more
// than their bytes. A message taken from the middle of the line (an
// acknowledgement ahead of the requests before it) keeps its bytes in the
// reassembler, marked taken, until the messages before it have gone.
#pragma once

#include "net/MessageKind.h"
#include "net/Reassembler.h"

#include <QByteArray>

#include <array>
#include <deque>
#include <optional>

namespace cc::net {

class Connection;

class MessageLine {
public:
    // The whole messages of `source` are the line's.
    explicit MessageLine(Reassembler &source) : source_(source) {}
    MessageLine(const MessageLine &) = delete;
    MessageLine &operator=(const MessageLine &) = delete;

    bool empty() const { return size() == 0; }
    qsizetype size() const { return source_.wholeCount() - taken_; }
    // The bytes the messages in the line hold, headers included.
    qsizetype bytes() const { return source_.wholeSize() - takenBytes_; }

    // Takes the first message out of the line.
    QByteArray takeFirst();
    // Takes out the first acknowledgement of the flag, if the line holds one
    // (ahead of the messages before it, which stay in their order).
    std::optional<QByteArray> takeAcknowledgement(WaitFlag flag, const MessageKinds &kinds);
    bool holdsAcknowledgement(WaitFlag flag, const MessageKinds &kinds);
    // The bytes of the messages ahead of the first acknowledgement of the
    // flag, headers included (those taken out of the middle left out); all the
    // line's bytes when it holds none.
    qsizetype bytesBeforeAcknowledgement(WaitFlag flag, const MessageKinds &kinds);
    // Takes out the first follow-up whose request is under way on the connection.
    std::optional<QByteArray> takeFollowUpOfRequestUnderWay(const Connection &connection, const MessageKinds &kinds);

    // Forgets what was looked at (the reassembler's messages are cleared with it).
    void clear();

private:
    // A message looked at that is an acknowledgement or a follow-up.
    struct Mark {
        qint64 position;                     // of its frame in the reassembler
        std::optional<WaitFlag> acknowledges;
        bool followUp = false;
        bool taken = false;
    };
    using Marks = std::deque<Mark>;

    // The first mark not taken that `matches`, looking through the messages
    // not yet looked at once the marks do not hold one; end() when none does.
    // `wanted` tells whether an untaken mark could match at all.
    template <class Matches>
    Marks::iterator find(const MessageKinds &kinds, bool wanted, Matches matches);
    QByteArray take(Marks::iterator mark);
    // Drops the messages at the front of the reassembler that were taken.
    void dropTakenAtFront();
    int &acknowledgementsOf(WaitFlag flag) { return acknowledgements_[flagIndex(flag)]; }

    Reassembler &source_;
    // Invariant: marks_ are in the order of their positions, each at or behind
    // source_.frontPosition() and ahead of looked_; a mark at the front is
    // never taken (dropTakenAtFront). taken_ and takenBytes_ count the taken
    // marks and their frames' bytes; acknowledgements_ and followUps_ the
    // marks not taken of each flag and of follow-ups.
    Marks marks_;
    qint64 looked_ = 0; // the messages before this position were looked at
    qsizetype taken_ = 0;
    qsizetype takenBytes_ = 0;
    std::array<int, kWaitFlagCount> acknowledgements_{};
    int followUps_ = 0;
};

} // namespace cc::net
