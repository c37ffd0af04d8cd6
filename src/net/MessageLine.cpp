#include "net/MessageLine.h"

#include <utility>

namespace cc::net {

void MessageLine::push(QByteArray message)
{
    bytes_ += message.size();
    items_.push_back(Item{std::move(message), std::nullopt});
}

QByteArray MessageLine::takeFirst()
{
    return items_.empty() ? QByteArray() : take(items_.begin());
}

const MessageKind &MessageLine::kindOf(Item &item, const MessageKinds &kinds)
{
    if (!item.kind)
        item.kind = kinds ? kinds(item.message) : MessageKind{};
    return *item.kind;
}

std::deque<MessageLine::Item>::iterator MessageLine::findAcknowledgement(WaitFlag flag, const MessageKinds &kinds)
{
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (kindOf(*it, kinds).acknowledges == flag)
            return it;
    }
    return items_.end();
}

std::optional<QByteArray> MessageLine::takeAcknowledgement(WaitFlag flag, const MessageKinds &kinds)
{
    const auto it = findAcknowledgement(flag, kinds);
    if (it == items_.end())
        return std::nullopt;
    return take(it);
}

bool MessageLine::holdsAcknowledgement(WaitFlag flag, const MessageKinds &kinds)
{
    return findAcknowledgement(flag, kinds) != items_.end();
}

std::optional<QByteArray> MessageLine::takeFollowUpOfRequestUnderWay(const Connection &connection,
                                                                    const MessageKinds &kinds)
{
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        const MessageKind &kind = kindOf(*it, kinds);
        if (kind.followsRequestUnderWay && kind.followsRequestUnderWay(connection))
            return take(it);
    }
    return std::nullopt;
}

QByteArray MessageLine::take(std::deque<Item>::iterator item)
{
    QByteArray message = std::move(item->message);
    bytes_ -= message.size();
    items_.erase(item);
    return message;
}

void MessageLine::clear()
{
    items_.clear();
    items_.shrink_to_fit();
    bytes_ = 0;
}

} // namespace cc::net
