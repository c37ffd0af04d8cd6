// A byte stream on a Qt socket: the links this server opens to its peers, which
// Qt connects (host names, connect time-outs).
#pragma once

#include "net/ByteStream.h"

#include <QPointer>
#include <QTcpSocket>

namespace cc::net {

class QtSocketStream final : public ByteStream {
    Q_OBJECT

public:
    // Takes over the connected socket.
    explicit QtSocketStream(QTcpSocket *socket, QObject *parent = nullptr);
    ~QtSocketStream() override;

    bool isConnected() const override;
    QByteArray readAvailable() override;
    qint64 bytesAvailable() const override;
    bool write(const QByteArray &bytes) override;
    qint64 bytesToWrite() const override;
    // Qt reads on while a bounded buffer has room; the connection leaves it unread.
    void setReading(bool) override {}
    bool isReading() const override { return isConnected(); }
    void abort() override;

private:
    QPointer<QTcpSocket> socket_;
    bool ended_ = false;
};

} // namespace cc::net
