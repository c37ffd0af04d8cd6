#include "net/MessageLine.h"

#include <iterator>
#include <utility>

namespace cc::net {

QByteArray MessageLine::takeFirst()
{
    if (!items_.empty())
        return take(items_.begin());
    return source_.takeMessage();
}

template <class Matches>
MessageLine::Items::iterator MessageLine::find(const MessageKinds &kinds, Matches matches)
{
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (matches(it->kind))
            return it;
    }
    while (source_.wholeCount() > 0) {
        QByteArray message = source_.takeMessage();
        MessageKind kind = kinds ? kinds(message) : MessageKind{};
        itemBytes_ += message.size();
        items_.push_back(Item{std::move(message), std::move(kind)});
        if (matches(items_.back().kind))
            return std::prev(items_.end());
    }
    return items_.end();
}

std::optional<QByteArray> MessageLine::takeAcknowledgement(WaitFlag flag, const MessageKinds &kinds)
{
    const auto it = find(kinds, [flag](const MessageKind &kind) { return kind.acknowledges == flag; });
    if (it == items_.end())
        return std::nullopt;
    return take(it);
}

bool MessageLine::holdsAcknowledgement(WaitFlag flag, const MessageKinds &kinds)
{
    return find(kinds, [flag](const MessageKind &kind) { return kind.acknowledges == flag; }) != items_.end();
}

std::optional<QByteArray> MessageLine::takeFollowUpOfRequestUnderWay(const Connection &connection,
                                                                    const MessageKinds &kinds)
{
    const auto it = find(kinds, [&connection](const MessageKind &kind) {
        return kind.followsRequestUnderWay && kind.followsRequestUnderWay(connection);
    });
    if (it == items_.end())
        return std::nullopt;
    return take(it);
}

QByteArray MessageLine::take(Items::iterator item)
{
    QByteArray message = std::move(item->message);
    itemBytes_ -= message.size();
    items_.erase(item);
    return message;
}

void MessageLine::clear()
{
    Items().swap(items_);
    itemBytes_ = 0;
}

} // namespace cc::net
