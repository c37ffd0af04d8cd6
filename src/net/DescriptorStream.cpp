#include "net/DescriptorStream.h"

#include "net/LingeringClose.h"
#include "net/TurnQueue.h"

#include <QMetaObject>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace cc::net {

namespace {

// What is read and held while the connection does not read: enough to see its
// peer close behind many whole frames, little enough that a peer that is not read
// is held back by the network.
constexpr qsizetype kHeldLimit = 64 * 1024;

// One buffer for every stream: the event thread reads one at a time.
char g_chunk[ByteStream::kReadChunk];

// The errors by which a peer ends its side: a reset or a write after it closed.
bool endedByPeer(int error)
{
    return error == ECONNRESET || error == EPIPE || error == ENOTCONN;
}

} // namespace

DescriptorStream::DescriptorStream(int descriptor, QObject *parent)
    : ByteStream(parent)
    , descriptor_(descriptor)
{
    readNotifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, &DescriptorStream::onReadable);
    writeNotifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Write);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &DescriptorStream::onWritable);
}

DescriptorStream::~DescriptorStream()
{
    closeDescriptor();
}

void DescriptorStream::onReadable()
{
    if (reading_) {
        Q_EMIT readyRead();
        return;
    }
    // Once the end is under way nothing more is read: every connection closes
    // with what it holds, and its peer's close or reset no longer matters.
    // (Reading ahead then cost every readable connection a read and a buffer
    // of up to kHeldLimit in the loop's last turns, with the end waiting.)
    if (TurnQueue::endUnderWay()) {
        if (readNotifier_)
            readNotifier_->setEnabled(false);
        return;
    }
    // Not read now: a little is held, so that the peer's reset or close is
    // still seen.
    const qsizetype room = kHeldLimit - held_.size();
    if (room > 0) {
        const ssize_t n = ::recv(descriptor_, g_chunk, std::size_t(std::min(room, kReadChunk)), 0);
        if (n > 0)
            held_.append(g_chunk, n);
        else if (n == 0)
            noteInputEnd();
        else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            endLater(endedByPeer(errno));
    }
    if (held_.size() >= kHeldLimit && readNotifier_)
        readNotifier_->setEnabled(false);
}

QByteArray DescriptorStream::readAvailable()
{
    QByteArray bytes = std::exchange(held_, QByteArray());
    if (descriptor_ < 0 || ending_ || inputEnded_)
        return bytes;
    for (;;) {
        const ssize_t n = ::recv(descriptor_, g_chunk, sizeof g_chunk, 0);
        if (n > 0)
            bytes.append(g_chunk, n);
        else if (n == 0)
            noteInputEnd();
        else if (errno == EINTR)
            continue;
        else if (errno != EAGAIN && errno != EWOULDBLOCK)
            endLater(endedByPeer(errno));
        return bytes;
    }
}

bool DescriptorStream::looksForPeerEnd()
{
    if (peerEndArrived())
        return true;
    // The peer's close is seen behind whatever waits unread ahead of it (a
    // peek sees only the first byte, and a close behind a pipelined request
    // went unseen); nothing is read, so every request ahead is still handed
    // over and answered.
    pollfd watched{descriptor_, POLLRDHUP, 0};
    int ready = 0;
    do
        ready = ::poll(&watched, 1, 0);
    while (ready < 0 && errno == EINTR);
    if (ready <= 0 || (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0)
        return false;
    // An end has arrived: what waits ahead of it decides how it is recorded.
    char byte = 0;
    ssize_t n = -1;
    do
        n = ::recv(descriptor_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n == 0)
        noteInputEnd(); // nothing ahead: as a read would have found it
    else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        endLater(endedByPeer(errno)); // a reset is reported to one call only: it ends the stream as a read would
    else
        endAhead_ = true; // bytes wait ahead of it: they are read as ever
    return true;
}

qint64 DescriptorStream::bytesAvailable() const
{
    return held_.size();
}

qint64 DescriptorStream::unreadInNetwork() const
{
    int count = 0;
    if (descriptor_ < 0 || ::ioctl(descriptor_, FIONREAD, &count) != 0)
        return -1;
    return count;
}

QByteArray DescriptorStream::peekUnreadInNetwork(qsizetype most) const
{
    if (descriptor_ < 0 || most <= 0)
        return {};
    QByteArray bytes(most, Qt::Uninitialized);
    const ssize_t n = ::recv(descriptor_, bytes.data(), std::size_t(most), MSG_PEEK | MSG_DONTWAIT);
    bytes.truncate(n > 0 ? qsizetype(n) : 0);
    return bytes;
}

bool DescriptorStream::write(const QByteArray &bytes)
{
    if (descriptor_ < 0)
        return false;
    if (bytes.isEmpty())
        return true;
    if (bytesToWrite() > 0) {
        // Behind what waits already: it leaves in order, as the network takes it.
        pending_.append(bytes);
        return true;
    }
    const qsizetype sent = sendNow(bytes.constData(), bytes.size());
    if (sent < 0)
        return false; // the stream ended now, as the caller sees its failure
    if (sent < bytes.size()) {
        pending_ = bytes;
        sentOfPending_ = sent;
        writeNotifier_->setEnabled(true);
    }
    if (sent > 0)
        Q_EMIT bytesWritten();
    return true;
}

void DescriptorStream::onWritable()
{
    const qsizetype sent = sendNow(pending_.constData() + sentOfPending_, bytesToWrite());
    if (sent < 0)
        return;
    sentOfPending_ += sent;
    if (bytesToWrite() == 0) {
        pending_.clear();
        sentOfPending_ = 0;
        writeNotifier_->setEnabled(false);
    }
    if (sent > 0)
        Q_EMIT bytesWritten();
}

qsizetype DescriptorStream::sendNow(const char *data, qsizetype size)
{
    qsizetype sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(descriptor_, data + sent, std::size_t(size - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        const bool byPeer = n < 0 && endedByPeer(errno);
        closeDescriptor();
        Q_EMIT ended(byPeer);
        return -1;
    }
    return sent;
}

void DescriptorStream::setReading(bool on)
{
    reading_ = on;
    if (on && readNotifier_ && !ending_ && !inputEnded_)
        readNotifier_->setEnabled(true);
}

bool DescriptorStream::isReading() const
{
    return reading_ && readNotifier_ && readNotifier_->isEnabled();
}

void DescriptorStream::noteInputEnd()
{
    inputEnded_ = true;
    if (readNotifier_)
        readNotifier_->setEnabled(false);
}

void DescriptorStream::abort()
{
    closeDescriptor();
}

void DescriptorStream::endLater(bool byPeer)
{
    if (ending_)
        return;
    ending_ = true;
    endedByPeer_ = byPeer;
    if (readNotifier_)
        readNotifier_->setEnabled(false);
    QMetaObject::invokeMethod(this, &DescriptorStream::finishEnd, Qt::QueuedConnection);
}

void DescriptorStream::finishEnd()
{
    if (descriptor_ < 0)
        return; // aborted meanwhile
    closeDescriptor();
    Q_EMIT ended(endedByPeer_);
}

void DescriptorStream::closeDescriptor()
{
    if (descriptor_ < 0)
        return;
    // The notifiers go before their descriptor.
    readNotifier_.reset();
    writeNotifier_.reset();
    // At the program's end the peer still gets what was written to it.
    if (lingeringOnCloses())
        lingerOn(descriptor_, pending_.mid(sentOfPending_));
    else
        ::close(descriptor_);
    descriptor_ = -1;
    pending_.clear();
    sentOfPending_ = 0;
    held_.clear();
}

} // namespace cc::net
