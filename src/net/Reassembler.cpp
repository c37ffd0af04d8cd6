#include "net/Reassembler.h"

#include "net/Frame.h"

namespace cc::net {

QList<QByteArray> Reassembler::feed(QByteArrayView chunk)
{
    QList<QByteArray> messages;
    m_pending.append(chunk.data(), chunk.size());

    qsizetype pos = 0;
    while (m_pending.size() - pos >= kHeaderWidth) {
        const auto length = ReadLengthHeader(QByteArrayView(m_pending).sliced(pos, kHeaderWidth));
        if (!length) {
            // Not a frame: nothing pending can be trusted to be one either.
            m_dropped += m_pending.size() - pos;
            pos = m_pending.size();
            break;
        }
        const qint64 total = *length + kHeaderWidth;
        if (m_pending.size() - pos < total)
            break;
        messages.append(m_pending.mid(pos + kHeaderWidth, *length));
        pos += total;
    }
    m_pending.remove(0, pos);

    if (m_pending.size() > m_pendingLimit)
        drop();
    return messages;
}

void Reassembler::drop()
{
    m_dropped += m_pending.size();
    m_pending.clear();
}

} // namespace cc::net
