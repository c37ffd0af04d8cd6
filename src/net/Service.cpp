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
    , m_family(family)
    , m_codec(std::move(codec))
    , m_password(std::move(password))
{
    connect(&m_server, &QTcpServer::newConnection, this, &Service::onNewConnection);
    connect(&m_server, &QTcpServer::acceptError, this, &Service::onAcceptError);
}

Service::~Service()
{
    for (SlotRecord &record : m_records) {
        if (record.connection) {
            record.connection->disconnect(this);
            record.connection->setMessageSink({});
            record.connection->close();
        }
    }
}

bool Service::listen(quint16 port, const QHostAddress &address)
{
    if (m_server.isListening())
        m_server.close();
    m_address = address;
    m_port = port;
    if (!m_server.listen(address, port)) {
        qWarning().noquote() << QStringLiteral("%1 service cannot listen on port %2: %3")
                                    .arg(QLatin1String(familyName(m_family)))
                                    .arg(port)
                                    .arg(m_server.errorString());
        return false;
    }
    return true;
}

void Service::stopListening()
{
    m_server.close();
}

void Service::onAcceptError()
{
    // An error on the listener: listen again on the same port.
    const quint16 port = m_server.serverPort();
    m_server.close();
    m_server.listen(m_address, port ? port : m_port);
}

void Service::closeAllConnections()
{
    for (SlotRecord &record : m_records) {
        if (record.connection)
            record.connection->close();
    }
}

ConnectionPtr Service::connection(int slot) const
{
    if (slot <= 0 || slot >= static_cast<int>(m_records.size()))
        return {};
    return m_records[slot].connection;
}

void Service::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection())
        accept(socket);
}

void Service::accept(QTcpSocket *socket)
{
    const int slot = m_slots.acquire();
    if (slot >= static_cast<int>(m_records.size()))
        m_records.resize(slot + 1);
    SlotRecord &record = m_records[slot];

    Connection::Setup setup;
    setup.family = m_family;
    setup.slot = slot;
    setup.codec = m_codec;
    setup.giveUpAfter = m_giveUpAfter;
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

    m_highlighted = true;
    Q_EMIT connectionAccepted(slot);
    showStatus();
}

void Service::release(const ConnectionPtr &connection, Closure how)
{
    const int slot = connection->slot();
    connection->disconnect(this);
    connection->setMessageSink({});
    if (slot < static_cast<int>(m_records.size()) && m_records[slot].connection == connection) {
        m_records[slot].connection.reset();
        m_slots.release(slot);
    }
    // A close that leaves no connection clears the highlight; an error leaves it.
    if (how != Closure::ByError && m_slots.inUseCount() == 0)
        m_highlighted = false;
    Q_EMIT connectionReleased(slot, how);
    showStatus();
}

void Service::showStatus()
{
    Q_EMIT statusChanged(m_slots.inUseCount(), m_highlighted);
}

void Service::receiveFramedMessage(const ConnectionPtr &connection, const QByteArray &message)
{
    const QString text = cc::text::fromCp1252(message);
    connection->currentText = text;
    ++connection->messagesReceived;
    Received received = m_passwordCheck ? CheckRequest(text, m_codec.versionTag(), m_passwordCheck)
                                        : CheckRequest(text, m_codec.versionTag(), m_password);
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
    if (m_table)
        Dispatch(m_table, connection); // runs until its first wait, then on its own
}

void Service::refuse(const ConnectionPtr &connection, const QString &refusal)
{
    SendRefusal(connection, refusal); // runs on its own; the connection stays open
}

} // namespace cc::net
