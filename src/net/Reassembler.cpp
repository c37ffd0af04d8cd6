#include "net/Reassembler.h"

#include "net/Frame.h"

namespace cc::net {

namespace {

// Taken messages leave their bytes at the front until they are at least this
// many and half the buffer: the rest then moves down once, not at every take.
constexpr qsizetype kCompactAfter = 4096;
// The room an emptied buffer keeps for the next chunks; a larger one (a peer's
// burst) is given back.
constexpr qsizetype kRoomKept = 128 * 1024;

} // namespace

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

void Reassembler::append(QByteArrayView chunk)
{
    if (pendingSize() == 0 && chunk.size() == kHeaderWidth && !readLengthHeader(chunk)) {
        // Ten characters that are no header: a whole, empty message. (With part
        // of a message waiting they are the next part of it.)
        appendLengthHeader(buffer_, 0);
        wholeEnd_ = buffer_.size();
        ++wholeCount_;
        return;
    }
    if (pendingSize() > 0 && beginsWithWholeFrame(chunk))
        dropPending(); // the peer gave up the message it had begun
    buffer_.append(chunk.data(), chunk.size());
    scan();
    if (pendingSize() > pendingLimit_)
        dropPending();
}

void Reassembler::scan()
{
    while (buffer_.size() - wholeEnd_ >= kHeaderWidth) {
        const auto length = readLengthHeader(QByteArrayView(buffer_).sliced(wholeEnd_, kHeaderWidth));
        if (!length) {
            // Not a frame: nothing pending can be trusted to be one either.
            dropPending();
            return;
        }
        const qint64 total = *length + kHeaderWidth;
        if (buffer_.size() - wholeEnd_ < total)
            return;
        wholeEnd_ += qsizetype(total);
        ++wholeCount_;
    }
}

qsizetype Reassembler::advanceFront()
{
    const qint64 length = readLengthHeader(QByteArrayView(buffer_).sliced(front_, kHeaderWidth)).value_or(0);
    front_ += kHeaderWidth + qsizetype(length);
    --wholeCount_;
    return qsizetype(length);
}

void Reassembler::restartBuffer(bool keepRoom)
{
    consumed_ += buffer_.size();
    if (keepRoom && buffer_.capacity() <= kRoomKept)
        buffer_.resize(0);
    else
        buffer_ = QByteArray();
    front_ = wholeEnd_ = 0;
}

QByteArray Reassembler::takeMessage()
{
    if (wholeCount_ == 0)
        return {};
    const qsizetype at = front_ + kHeaderWidth;
    QByteArray message = buffer_.mid(at, advanceFront());
    tidyFront();
    return message;
}

void Reassembler::skipMessage()
{
    if (wholeCount_ == 0)
        return;
    advanceFront();
    tidyFront();
}

void Reassembler::tidyFront()
{
    if (front_ == buffer_.size()) {
        restartBuffer(true); // nothing kept: the buffer starts again
    } else if (front_ >= kCompactAfter && front_ * 2 >= buffer_.size()) {
        buffer_.remove(0, front_);
        consumed_ += front_;
        wholeEnd_ -= front_;
        front_ = 0;
    }
}

QByteArrayView Reassembler::messageAt(qint64 position) const
{
    const qsizetype at = qsizetype(position - consumed_);
    if (at < front_ || at + kHeaderWidth > wholeEnd_)
        return {};
    const QByteArrayView kept(buffer_);
    const qsizetype length = qsizetype(readLengthHeader(kept.sliced(at, kHeaderWidth)).value_or(0));
    return kept.sliced(at + kHeaderWidth, length);
}

QList<QByteArrayView> Reassembler::wholeMessages() const
{
    QList<QByteArrayView> messages;
    messages.reserve(wholeCount_);
    const QByteArrayView kept(buffer_);
    for (qsizetype at = front_; at < wholeEnd_;) {
        const qsizetype length = qsizetype(readLengthHeader(kept.sliced(at, kHeaderWidth)).value_or(0));
        messages.append(kept.sliced(at + kHeaderWidth, length));
        at += kHeaderWidth + length;
    }
    return messages;
}

QList<QByteArray> Reassembler::feed(QByteArrayView chunk)
{
    append(chunk);
    QList<QByteArray> messages;
    messages.reserve(wholeCount_);
    while (wholeCount_ > 0)
        messages.append(takeMessage());
    return messages;
}

void Reassembler::dropPending()
{
    dropped_ += pendingSize();
    if (wholeEnd_ == front_) {
        // Nothing whole kept: the room of what is dropped (a peer's burst of
        // bytes out of frame) is given back, not held for the next chunks.
        restartBuffer(false);
        return;
    }
    buffer_.truncate(wholeEnd_);
}

void Reassembler::clear()
{
    restartBuffer(false);
    wholeCount_ = 0;
}

} // namespace cc::net
