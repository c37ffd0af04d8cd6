// A client in this process for a connection of the server's, over a socket
// pair: the connection writes to one end, the peer reads the other, keeps
// what it receives and acknowledges each row (each time the row marker
// comes), a little later, by moving the connection's record flag, as a
// client answers "...-Accepted".
#pragma once

#include "net/Connection.h"
#include "net/DescriptorStream.h"
#include "net/WaitFlags.h"
#include "support/ServerWaits.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>

namespace cc::test {

class RowAcknowledgingPeer {
public:
    RowAcknowledgingPeer(int descriptor, cc::net::ConnectionPtr connection, QByteArray rowMarker,
                         std::chrono::milliseconds delay)
        : descriptor_(descriptor)
        , connection_(std::move(connection))
        , rowMarker_(std::move(rowMarker))
        , delay_(delay)
        , notifier_(descriptor, QSocketNotifier::Read)
    {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { receive(); });
    }
    ~RowAcknowledgingPeer()
    {
        notifier_.setEnabled(false);
        ::close(descriptor_);
    }
    RowAcknowledgingPeer(const RowAcknowledgingPeer &) = delete;
    RowAcknowledgingPeer &operator=(const RowAcknowledgingPeer &) = delete;

    // Every byte received so far.
    const QByteArray &received() const { return bytes_; }
    // Takes in all the connection has written: when the task that wrote a
    // listing's last message ends, that message may still wait in the socket
    // for this peer's turn in the event loop, or in the connection's queue.
    void drain()
    {
        QDeadlineTimer deadline(serverWait(5000));
        while (connection_->bytesRemaining > 0 && connection_->isOpen() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        receive();
    }
    int acknowledged() const { return acknowledged_; }

private:
    void receive()
    {
        char buffer[8192];
        for (ssize_t n; (n = ::recv(descriptor_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
            bytes_.append(buffer, n);
            for (qsizetype at = bytes_.indexOf(rowMarker_, seen_); at >= 0; at = bytes_.indexOf(rowMarker_, seen_)) {
                seen_ = at + rowMarker_.size();
                QTimer::singleShot(delay_, &notifier_, [this] {
                    ++acknowledged_;
                    connection_->setFlag(cc::net::WaitFlag::Record, cc::net::FlagValue::Done);
                });
            }
        }
    }

    int descriptor_;
    cc::net::ConnectionPtr connection_;
    QByteArray rowMarker_;
    std::chrono::milliseconds delay_;
    QSocketNotifier notifier_;
    QByteArray bytes_;
    qsizetype seen_ = 0;
    int acknowledged_ = 0;
};

// A connection of `family` on one end of a new socket pair (not blocking), and
// its peer on the other.
struct PeeredConnection {
    cc::net::ConnectionPtr connection;
    std::unique_ptr<RowAcknowledgingPeer> peer;
};

inline PeeredConnection peeredConnection(cc::net::Family family, const QByteArray &rowMarker,
                                         std::chrono::milliseconds delay)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return {};
    ::fcntl(pair[0], F_SETFL, ::fcntl(pair[0], F_GETFL) | O_NONBLOCK);
    cc::net::Connection::Setup setup;
    setup.family = family;
    PeeredConnection peered;
    peered.connection = cc::net::Connection::create(new cc::net::DescriptorStream(pair[0]), setup);
    peered.peer = std::make_unique<RowAcknowledgingPeer>(pair[1], peered.connection, rowMarker, delay);
    return peered;
}

} // namespace cc::test
