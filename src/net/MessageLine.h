// The whole messages a connection's peer sent and the connection has not yet
// handed on, in the order they came, each kept as its bytes (without the length
// header) with what it is (MessageKind), read once, when first asked.
#pragma once

#include "net/MessageKind.h"

#include <QByteArray>

#include <deque>
#include <optional>

namespace cc::net {

class MessageLine {
public:
    void push(QByteArray message);
    bool empty() const { return items_.empty(); }
    qsizetype size() const { return qsizetype(items_.size()); }
    // The bytes the messages in the line hold.
    qsizetype bytes() const { return bytes_; }

    // Takes the first message out of the line.
    QByteArray takeFirst();
    // Takes out the first acknowledgement of the flag, if the line holds one
    // (ahead of the messages before it, which stay in their order).
    std::optional<QByteArray> takeAcknowledgement(WaitFlag flag, const MessageKinds &kinds);
    bool holdsAcknowledgement(WaitFlag flag, const MessageKinds &kinds);
    // Takes out the first follow-up whose request is under way on the connection.
    std::optional<QByteArray> takeFollowUpOfRequestUnderWay(const Connection &connection, const MessageKinds &kinds);

    void clear();

private:
    struct Item {
        QByteArray message;
        std::optional<MessageKind> kind; // read when first asked
    };
    const MessageKind &kindOf(Item &item, const MessageKinds &kinds);
    // The first item of an acknowledgement of the flag; end() when none.
    std::deque<Item>::iterator findAcknowledgement(WaitFlag flag, const MessageKinds &kinds);
    QByteArray take(std::deque<Item>::iterator item);

    std::deque<Item> items_;
    qsizetype bytes_ = 0;
};

} // namespace cc::net
