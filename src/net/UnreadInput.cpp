#include "net/UnreadInput.h"

#include "net/Frame.h"
#include "platform/text/Cp1252.h"

#include <functional>

namespace cc::net {

namespace {

// How much of what the network holds is looked at: enough for the frames a
// client sends behind its acknowledgement.
constexpr qsizetype kPeekedAtMost = 64 * 1024;

// Tells an acknowledgement by a whole frame's bytes (behind its length header).
using IsAcknowledgementFrame = std::function<bool(QByteArrayView message)>;

bool acknowledgementAmong(const QList<QByteArrayView> &messages, const IsAcknowledgementFrame &isAcknowledgement)
{
    for (const QByteArrayView message : messages) {
        if (isAcknowledgement(message))
            return true;
    }
    return false;
}

IsAcknowledgementFrame byCommandText(Family family, const IsAcknowledgement &isAcknowledgement)
{
    const qsizetype textFrom = family == Family::Link ? kTagWidth : kTagWidth + kPasswordWidth;
    return [textFrom, isAcknowledgement](QByteArrayView message) {
        return message.size() >= textFrom && isAcknowledgement(cc::text::fromCp1252(message.sliced(textFrom)));
    };
}

// The figures of the bytes behind the whole frames: the reassembler's
// incomplete frame, what the stream read ahead, the first of what the network
// holds, cut into frames apart from the connection's own reassembler (no limit
// drops a large frame).
UnreadInput measureBehind(const ByteStream *stream, const Reassembler &reassembler,
                          const IsAcknowledgementFrame &isAcknowledgement)
{
    UnreadInput input;
    QByteArray behind = reassembler.pendingBytes().toByteArray();
    if (stream) {
        input.inNetwork = stream->unreadInNetwork();
        const QByteArray readAhead = stream->readAheadCopy();
        input.readAhead = readAhead.size();
        behind += readAhead;
        behind += stream->peekUnreadInNetwork(kPeekedAtMost);
    }
    Reassembler frames(behind.size() + 1);
    frames.append(behind);
    input.acknowledgementBehind = acknowledgementAmong(frames.wholeMessages(), isAcknowledgement);
    return input;
}

} // namespace

UnreadInput measureUnreadInput(const ByteStream *stream, const Reassembler &reassembler, Family family,
                               const IsAcknowledgement &isAcknowledgement)
{
    const IsAcknowledgementFrame isFrame = byCommandText(family, isAcknowledgement);
    UnreadInput input = measureBehind(stream, reassembler, isFrame);
    input.wholeFrames = reassembler.wholeCount();
    input.acknowledgementWhole = acknowledgementAmong(reassembler.wholeMessages(), isFrame);
    return input;
}

UnreadInput measureUnreadInput(const Connection &connection, WaitFlag flag)
{
    UnreadInput input = measureBehind(connection.stream(), connection.reassembler(), [&](QByteArrayView message) {
        return connection.kindOf(message.toByteArray()).acknowledges == flag;
    });
    input.wholeFrames = connection.messagesWaiting();
    input.acknowledgementWhole = connection.lineHoldsAcknowledgement(flag);
    return input;
}

} // namespace cc::net
