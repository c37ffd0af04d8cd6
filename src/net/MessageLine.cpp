#include "net/MessageLine.h"

#include "net/Frame.h"

#include <algorithm>
#include <iterator>

namespace cc::net {

namespace {

// The message as an owner reads it, without a copy: the reading keeps nothing
// of it (it reads the text and looks the command up).
MessageKind kindAt(const MessageKinds &kinds, QByteArrayView message)
{
    if (!kinds)
        return {};
    return kinds(QByteArray::fromRawData(message.data(), message.size()));
}

} // namespace

QByteArray MessageLine::takeFirst()
{
    dropTakenAtFront();
    if (!marks_.empty() && marks_.front().position == source_.frontPosition()) {
        // A mark at the front is never taken: it goes with its message.
        const Mark &first = marks_.front();
        if (first.acknowledges)
            --acknowledgementsOf(*first.acknowledges);
        if (first.followUp)
            --followUps_;
        marks_.pop_front();
    }
    QByteArray message = source_.takeMessage();
    dropTakenAtFront();
    return message;
}

template <class Matches>
MessageLine::Marks::iterator MessageLine::find(const MessageKinds &kinds, bool wanted, Matches matches)
{
    if (wanted) {
        for (auto it = marks_.begin(); it != marks_.end(); ++it) {
            if (!it->taken && matches(*it))
                return it;
        }
    }
    // The messages not yet looked at, from where the looking stopped.
    const qint64 end = source_.wholeEndPosition();
    for (qint64 at = std::max(looked_, source_.frontPosition()); at < end;) {
        const QByteArrayView message = source_.messageAt(at);
        const qint64 next = at + kHeaderWidth + message.size();
        const MessageKind kind = kindAt(kinds, message);
        looked_ = next;
        if (kind.acknowledges || kind.followsRequestUnderWay) {
            marks_.push_back(Mark{at, kind.acknowledges, bool(kind.followsRequestUnderWay)});
            if (kind.acknowledges)
                ++acknowledgementsOf(*kind.acknowledges);
            if (kind.followsRequestUnderWay)
                ++followUps_;
            if (matches(marks_.back()))
                return std::prev(marks_.end());
        }
        at = next;
    }
    return marks_.end();
}

std::optional<QByteArray> MessageLine::takeAcknowledgement(WaitFlag flag, const MessageKinds &kinds)
{
    const auto it = find(kinds, acknowledgementsOf(flag) > 0, [flag](const Mark &mark) { return mark.acknowledges == flag; });
    if (it == marks_.end())
        return std::nullopt;
    return take(it);
}

bool MessageLine::holdsAcknowledgement(WaitFlag flag, const MessageKinds &kinds)
{
    // find() may add marks, which moves the deque's end: the end is read
    // only once it has returned.
    const auto it = find(kinds, acknowledgementsOf(flag) > 0, [flag](const Mark &mark) { return mark.acknowledges == flag; });
    return it != marks_.end();
}

qsizetype MessageLine::bytesBeforeAcknowledgement(WaitFlag flag, const MessageKinds &kinds)
{
    const auto it = find(kinds, acknowledgementsOf(flag) > 0, [flag](const Mark &mark) { return mark.acknowledges == flag; });
    if (it == marks_.end())
        return bytes();
    // The frames from the front up to it, but for those taken out already.
    qsizetype before = qsizetype(it->position - source_.frontPosition());
    for (auto mark = marks_.begin(); mark != it; ++mark) {
        if (mark->taken)
            before -= kHeaderWidth + source_.messageAt(mark->position).size();
    }
    return before;
}

std::optional<QByteArray> MessageLine::takeFollowUpOfRequestUnderWay(const Connection &connection,
                                                                    const MessageKinds &kinds)
{
    // Whether its request is under way is asked now, of the message as it
    // stands (the kind is read again: it is no more than a look-up).
    const auto it = find(kinds, followUps_ > 0, [this, &connection, &kinds](const Mark &mark) {
        if (!mark.followUp)
            return false;
        const MessageKind kind = kindAt(kinds, source_.messageAt(mark.position));
        return kind.followsRequestUnderWay && kind.followsRequestUnderWay(connection);
    });
    if (it == marks_.end())
        return std::nullopt;
    return take(it);
}

QByteArray MessageLine::take(Marks::iterator mark)
{
    const QByteArrayView message = source_.messageAt(mark->position);
    QByteArray taken = message.toByteArray();
    if (mark->acknowledges)
        --acknowledgementsOf(*mark->acknowledges);
    if (mark->followUp)
        --followUps_;
    mark->taken = true;
    ++taken_;
    takenBytes_ += kHeaderWidth + message.size();
    dropTakenAtFront();
    return taken;
}

void MessageLine::dropTakenAtFront()
{
    while (!marks_.empty() && marks_.front().taken && marks_.front().position == source_.frontPosition()) {
        takenBytes_ -= kHeaderWidth + source_.messageAt(marks_.front().position).size();
        --taken_;
        source_.skipMessage();
        marks_.pop_front();
    }
}

void MessageLine::clear()
{
    Marks().swap(marks_);
    looked_ = 0;
    taken_ = 0;
    takenBytes_ = 0;
    acknowledgements_.fill(0);
    followUps_ = 0;
}

} // namespace cc::net
