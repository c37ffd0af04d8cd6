#include "net/QtSocketStream.h"

namespace cc::net {

QtSocketStream::QtSocketStream(QTcpSocket *socket, QObject *parent)
    : ByteStream(parent)
    , socket_(socket)
{
    socket->setParent(this);
    // What Qt buffers of the socket before it leaves the rest in the network:
    // one read's worth, so that a peer that is not read is held back.
    socket->setReadBufferSize(kReadChunk);
    connect(socket, &QTcpSocket::readyRead, this, &ByteStream::readyRead);
    connect(socket, &QTcpSocket::bytesWritten, this, &ByteStream::bytesWritten);
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        if (!std::exchange(ended_, true))
            Q_EMIT ended(true);
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            return; // the disconnected signal follows
        if (!std::exchange(ended_, true))
            Q_EMIT ended(false);
        if (socket_)
            socket_->abort();
    });
}

QtSocketStream::~QtSocketStream()
{
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
}

bool QtSocketStream::isConnected() const
{
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

QByteArray QtSocketStream::readAvailable()
{
    return socket_ ? socket_->readAll() : QByteArray();
}

qint64 QtSocketStream::bytesAvailable() const
{
    return socket_ ? socket_->bytesAvailable() : 0;
}

bool QtSocketStream::write(const QByteArray &bytes)
{
    if (!isConnected() || socket_->write(bytes) != bytes.size())
        return false;
    // Out at once rather than on the next turn of the event loop; what the network
    // does not take now follows as it drains.
    socket_->flush();
    return !ended_ && socket_;
}

qint64 QtSocketStream::bytesToWrite() const
{
    return socket_ ? socket_->bytesToWrite() : 0;
}

void QtSocketStream::abort()
{
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
}

} // namespace cc::net
