#include "net/Service.h"

#include "net/Delivery.h"
#include "net/ReceiveCheck.h"
#include "platform/settings/Settings.h"
#include "platform/text/Cp1252.h"

#include <QDebug>
#include <QTcpSocket>

namespace cc::net {

std::chrono::milliseconds giveUpFromSettings()
{
    const double seconds = cc::settings::Settings::value(QStringLiteral("Net/GiveUpSeconds"), 60).toDouble();
    if (!(seconds > 0))
        return kDefaultGiveUp;
    return std::chrono::milliseconds(static_cast<qint64>(seconds * 1000));
}

Service::Service(Family family, FrameCodec codec, QString password, QObject *parent)
    : QObject(parent)
    , family_(family)
    , codec_(std::move(codec))
    , password_(std::move(password))
{
    connect(&server_, &QTcpServer::newConnection, this, &Service::onNewConnection);
    connect(&server_, &QTcpServer::acceptError, this, &Service::onAcceptError);
}

Service::~Service()
{
    for (SlotRecord &record : records_) {
        if (record.connection) {
            record.connection->disconnect(this);
            record.connection->setMessageSink({});
            record.connection->close();
        }
    }
}

bool Service::listen(quint16 port, const QHostAddress &address)
{
    if (server_.isListening())
        server_.close();
    address_ = address;
    port_ = port;
    if (!server_.listen(address, port)) {
        qWarning().noquote() << QStringLiteral("%1 service cannot listen on port %2: %3")
                                    .arg(QLatin1String(familyName(family_)))
                                    .arg(port)
                                    .arg(server_.errorString());
        return false;
    }
    return true;
}

void Service::stopListening()
{
    server_.close();
}

void Service::onAcceptError()
{
    // An error on the listener: listen again on the same port.
    const quint16 port = server_.serverPort();
    server_.close();
    server_.listen(address_, port ? port : port_);
}

ConnectionPtr Service::connection(int slot) const
{
    if (slot <= 0 || slot >= static_cast<int>(records_.size()))
        return {};
    return records_[slot].connection;
}

void Service::onNewConnection()
{
    while (QTcpSocket *socket = server_.nextPendingConnection())
        accept(socket);
}

void Service::accept(QTcpSocket *socket)
{
    const int slot = slots_.acquire();
    if (slot >= static_cast<int>(records_.size()))
        records_.resize(slot + 1);
    SlotRecord &record = records_[slot];

    Connection::Setup setup;
    setup.family = family_;
    setup.slot = slot;
    setup.codec = codec_;
    setup.giveUpAfter = giveUpAfter_;
    setup.slotState = record.slotState;
    ConnectionPtr connection = Connection::create(socket, std::move(setup));
    record.connection = connection;

    Connection *raw = connection.get();
    connect(raw, &Connection::arrived, this, &Service::messageArrived);
    connect(raw, &Connection::sendCompleted, this, [this, slot] { Q_EMIT sendCompleted(slot); });
    connect(raw, &Connection::closed, this, [this, weak = std::weak_ptr<Connection>(connection)](Closure how) {
        if (const ConnectionPtr self = weak.lock())
            release(self, how);
    });
    connection->setMessageSink([this](const ConnectionPtr &c, const QByteArray &message) {
        receiveFramedMessage(c, message);
    });

    highlighted_ = true;
    showStatus();
}

void Service::release(const ConnectionPtr &connection, Closure how)
{
    const int slot = connection->slot();
    connection->disconnect(this);
    connection->setMessageSink({});
    if (slot < static_cast<int>(records_.size()) && records_[slot].connection == connection) {
        records_[slot].connection.reset();
        slots_.release(slot);
    }
    // A close that leaves no connection clears the highlight; an error leaves it.
    if (how != Closure::ByError && slots_.inUseCount() == 0)
        highlighted_ = false;
    showStatus();
}

void Service::showStatus()
{
    Q_EMIT statusChanged(slots_.inUseCount(), highlighted_);
}

void Service::receiveFramedMessage(const ConnectionPtr &connection, const QByteArray &message)
{
    const QString text = cc::text::fromCp1252(message);
    connection->currentText = text;
    ++connection->messagesReceived;
    Received received = passwordCheck_ ? checkRequest(text, codec_.versionTag(), passwordCheck_)
                                        : checkRequest(text, codec_.versionTag(), password_);
    switch (received.verdict) {
    case Verdict::PeerRefusedVersion:
        // Our reply's version tag differs from the peer's: the peer gives up the link.
        connection->close(Closure::ByServer);
        return;
    case Verdict::WrongVersion:
        refuse(connection, kWrongVersion);
        return;
    case Verdict::WrongPassword:
    case Verdict::PeerRefusedPassword:
        refuse(connection, kInvalidPassword);
        return;
    case Verdict::Accepted:
        break;
    }
    connection->currentText = std::move(received.text);
    if (table_)
        dispatch(table_, connection); // runs until its first wait, then on its own
}

void Service::refuse(const ConnectionPtr &connection, const QString &refusal)
{
    SendRefusal(connection, refusal); // runs on its own; the connection stays open
}

} // namespace cc::net
