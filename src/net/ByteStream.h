// The connected byte stream under a connection: what the connection reads, writes
// and closes. The server's own connections run on a bare descriptor
// (DescriptorStream); the links this server opens to peers run on a Qt socket
// (QtSocketStream).
#pragma once

#include <QByteArray>
#include <QObject>

namespace cc::net {

class ByteStream : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isConnected() const = 0;
    // Everything that can be read now; empty when nothing can.
    virtual QByteArray readAvailable() = 0;
    // Bytes that can be read now without waiting.
    virtual qint64 bytesAvailable() const = 0;
    // Sends what the network takes now and keeps the rest for later; false when
    // the stream has failed or is closed (the stream has then ended).
    virtual bool write(const QByteArray &bytes) = 0;
    // Bytes written and not yet handed to the network.
    virtual qint64 bytesToWrite() const = 0;
    // Stops or resumes reading from the network: what arrives meanwhile stays
    // there, and the peer is held back by the network's own flow control.
    virtual void setReading(bool on) = 0;
    // Closes at once, without signals.
    virtual void abort() = 0;

Q_SIGNALS:
    void readyRead();
    // Some of what was written left; bytesToWrite() tells what remains.
    void bytesWritten();
    // The stream ended: closed by the peer, or failed.
    void ended(bool byPeer);
};

} // namespace cc::net
