#include "net/Reassembler.h"

#include "net/Frame.h"

namespace cc::net {

QList<QByteArray> Reassembler::feed(QByteArrayView chunk)
{
    QList<QByteArray> messages;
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
