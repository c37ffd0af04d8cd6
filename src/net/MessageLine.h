// The whole messages a connection's peer sent and the connection has not yet
// handed on, in the order they came. They stay as the bytes they came in, in
// the reassembler, until one is taken or looked at: a read of thousands of
// small frames costs its bytes, not a message each, while they wait. A message
// looked at (what it is, MessageKind, read once) moves into the line's own
// list, behind those looked at before it and ahead of the reassembler's.
#pragma once

#include "net/MessageKind.h"
#include "net/Reassembler.h"

#include <QByteArray>

#include <deque>
#include <optional>

namespace cc::net {

class Connection;

class MessageLine {
public:
    // The whole messages of `source` are the line's last.
    explicit MessageLine(Reassembler &source) : source_(source) {}
    MessageLine(const MessageLine &) = delete;
    MessageLine &operator=(const MessageLine &) = delete;

    bool empty() const { return items_.empty() && source_.wholeCount() == 0; }
    qsizetype size() const { return qsizetype(items_.size()) + source_.wholeCount(); }
    // The bytes the messages in the line hold (headers included where they
    // still wait in the reassembler).
    qsizetype bytes() const { return itemBytes_ + source_.keptSize() - source_.pendingSize(); }

    // Takes the first message out of the line.
    QByteArray takeFirst();
    // Takes out the first acknowledgement of the flag, if the line holds one
    // (ahead of the messages before it, which stay in their order).
    std::optional<QByteArray> takeAcknowledgement(WaitFlag flag, const MessageKinds &kinds);
    bool holdsAcknowledgement(WaitFlag flag, const MessageKinds &kinds);
    // Takes out the first follow-up whose request is under way on the connection.
    std::optional<QByteArray> takeFollowUpOfRequestUnderWay(const Connection &connection, const MessageKinds &kinds);

    // Forgets the messages looked at (the reassembler's are cleared with it).
    void clear();

private:
    struct Item {
        QByteArray message;
        MessageKind kind;
    };
    using Items = std::deque<Item>;
    // The first item that `matches`, looking at the reassembler's messages one
    // by one once those already looked at do not; end() when none does.
    template <class Matches>
    Items::iterator find(const MessageKinds &kinds, Matches matches);
    QByteArray take(Items::iterator item);

    Reassembler &source_;
    Items items_;
    qsizetype itemBytes_ = 0;
};

} // namespace cc::net
