#include "net/Reassembler.h"

#include "net/Frame.h"

namespace cc::net {

bool Reassembler::beginsWithWholeFrame(QByteArrayView chunk) const
{
    if (chunk.size() < kHeaderWidth)
        return false;
    const std::optional<qint64> length = readLengthHeader(chunk);
    if (!length || chunk.size() < *length + kHeaderWidth)
        return false;
    // Only the form the system writes: a blank, the digits, then blanks.
    if (chunk.first(kHeaderWidth) != lengthHeader(*length))
        return false;
    if (versionTag_.isEmpty())
        return true;
    return chunk.size() >= kHeaderWidth + kTagWidth
        && chunk.sliced(kHeaderWidth, kTagWidth).toByteArray().trimmed().toUpper() == versionTag_;
}

QList<QByteArray> Reassembler::feed(QByteArrayView chunk)
{
    QList<QByteArray> messages;
    if (pending_.isEmpty() && chunk.size() == kHeaderWidth && !readLengthHeader(chunk)) {
        // Ten characters that are no header: a whole, empty message. (With part
        // of a message waiting they are the next part of it.)
        messages.append(QByteArray());
        return messages;
    }
    if (!pending_.isEmpty() && beginsWithWholeFrame(chunk))
        drop(); // the peer gave up the message it had begun
    pending_.append(chunk.data(), chunk.size());

    qsizetype pos = 0;
    while (pending_.size() - pos >= kHeaderWidth) {
        const auto length = readLengthHeader(QByteArrayView(pending_).sliced(pos, kHeaderWidth));
        if (!length) {
            // Not a frame: nothing pending can be trusted to be one either.
            dropped_ += pending_.size() - pos;
            pos = pending_.size();
            break;
        }
        const qint64 total = *length + kHeaderWidth;
        if (pending_.size() - pos < total)
            break;
        messages.append(pending_.mid(pos + kHeaderWidth, *length));
        pos += total;
    }
    pending_.remove(0, pos);

    if (pending_.size() > pendingLimit_)
        drop();
    return messages;
}

void Reassembler::drop()
{
    dropped_ += pending_.size();
    pending_.clear();
}

} // namespace cc::net
