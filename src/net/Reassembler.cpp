#include "net/Reassembler.h"

#include "net/Frame.h"

namespace cc::net {

bool Reassembler::beginsWithWholeFrame(QByteArrayView chunk) const
{
    if (chunk.size() < kHeaderWidth)
        return false;
    const std::optional<qint64> length = ReadLengthHeader(chunk);
    if (!length || chunk.size() < *length + kHeaderWidth)
        return false;
    // Only the form the system writes: a blank, the digits, then blanks.
    if (chunk.first(kHeaderWidth) != LengthHeader(*length))
        return false;
    if (m_versionTag.isEmpty())
        return true;
    return chunk.size() >= kHeaderWidth + kTagWidth
        && chunk.sliced(kHeaderWidth, kTagWidth).toByteArray().trimmed().toUpper() == m_versionTag;
}

QList<QByteArray> Reassembler::feed(QByteArrayView chunk)
{
    QList<QByteArray> messages;
    if (m_pending.isEmpty() && chunk.size() == kHeaderWidth && !ReadLengthHeader(chunk)) {
        // Ten characters that are no header: a whole, empty message. (With part
        // of a message waiting they are the next part of it.)
        messages.append(QByteArray());
        return messages;
    }
    if (!m_pending.isEmpty() && beginsWithWholeFrame(chunk))
        drop(); // the peer gave up the message it had begun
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
