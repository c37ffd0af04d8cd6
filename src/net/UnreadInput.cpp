#include "net/UnreadInput.h"

#include "net/Frame.h"
#include "platform/text/Cp1252.h"

namespace cc::net {

namespace {

// How much of what the network holds is looked at: enough for the frames a
// client sends behind its acknowledgement.
constexpr qsizetype kPeekedAtMost = 64 * 1024;

bool acknowledgementAmong(const QList<QByteArrayView> &messages, Family family,
                          const IsAcknowledgement &isAcknowledgement)
{
    const qsizetype textFrom = family == Family::Link ? kTagWidth : kTagWidth + kPasswordWidth;
    for (const QByteArrayView message : messages) {
        if (message.size() >= textFrom
            && isAcknowledgement(cc::text::fromCp1252(message.sliced(textFrom))))
            return true;
    }
    return false;
}

} // namespace

UnreadInput measureUnreadInput(const ByteStream *stream, const Reassembler &reassembler, Family family,
                               const IsAcknowledgement &isAcknowledgement)
{
    UnreadInput input;
    input.wholeFrames = reassembler.wholeCount();
    input.acknowledgementWhole = acknowledgementAmong(reassembler.wholeMessages(), family, isAcknowledgement);
    // The bytes behind, in the order they came, cut into frames apart from
    // the connection's own reassembler (no limit drops a large frame).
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
    input.acknowledgementBehind = acknowledgementAmong(frames.wholeMessages(), family, isAcknowledgement);
    return input;
}

UnreadInput measureUnreadInput(const Connection &connection, const IsAcknowledgement &isAcknowledgement)
{
    return measureUnreadInput(connection.stream(), connection.reassembler(), connection.family(), isAcknowledgement);
}

} // namespace cc::net
