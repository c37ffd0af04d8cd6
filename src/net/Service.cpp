#include "net/Service.h"

#include "net/Delivery.h"
#include "net/ReceiveCheck.h"
#include "platform/os/LogLimiter.h"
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

namespace {

int positiveSetting(const char *key, int fallback)
{
    bool ok = false;
    const int value = cc::settings::Settings::value(QLatin1String(key), fallback).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// Ends with the request however its handler ends: the connection counts what is
// under way to decide whether to read on.
struct RequestUnderWay {
    explicit RequestUnderWay(ConnectionPtr c) : connection(std::move(c)) { connection->beginRequest(); }
    ~RequestUnderWay() { connection->endRequest(); }
    RequestUnderWay(const RequestUnderWay &) = delete;
    RequestUnderWay &operator=(const RequestUnderWay &) = delete;
    ConnectionPtr connection;
};

QCoro::Task<> serveRequest(DispatchTablePtr table, ConnectionPtr connection)
{
    const RequestUnderWay underWay(connection);
    co_await dispatch(std::move(table), connection);
}

QCoro::Task<> serveRefusal(ConnectionPtr connection, QString refusal)
{
    const RequestUnderWay underWay(connection);
    co_await SendRefusal(connection, std::move(refusal));
}

} // namespace

ServiceLimits limitsFromSettings()
{
    ServiceLimits limits;
    limits.maxPendingReplies = positiveSetting("Net/MaxPendingReplies", limits.maxPendingReplies);
    limits.maxConnections = positiveSetting("Net/MaxConnections", limits.maxConnections);
    limits.listenBacklog = positiveSetting("Net/ListenBacklog", limits.listenBacklog);
    const double seconds = cc::settings::Settings::value(QStringLiteral("Net/PartialFrameSeconds"), 60).toDouble();
    if (seconds > 0)
        limits.partialFrameLimit = std::chrono::milliseconds(static_cast<qint64>(seconds * 1000));
    return limits;
}

Service::Service(Family family, FrameCodec codec, QString password, QObject *parent)
    : QObject(parent)
    , family_(family)
    , codec_(std::move(codec))
    , password_(std::move(password))
    , limits_(limitsFromSettings())
{
    acceptPause_.setSingleShot(true);
    connect(&acceptPause_, &QTimer::timeout, this, &Service::resumeAccepting);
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
    acceptPause_.stop();
    acceptFailing_ = false;
    server_.setListenBacklogSize(limits_.listenBacklog);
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
    acceptPause_.stop();
    server_.close();
}

void Service::onAcceptError(QAbstractSocket::SocketError error)
{
    Q_UNUSED(error);
    // Out of descriptors or memory: trying again at once would only spin. The
    // connections waiting meanwhile stay queued in the listen backlog.
    server_.pauseAccepting();
    if (!acceptFailing_) {
        acceptFailing_ = true;
        qWarning().noquote() << QStringLiteral("%1 service cannot accept connections: %2; accepting pauses and resumes")
                                    .arg(QLatin1String(familyName(family_)), server_.errorString());
    }
    acceptPause_.start(limits_.acceptPause);
}

void Service::resumeAccepting()
{
    if (server_.isListening())
        server_.resumeAccepting();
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
    acceptFailing_ = false; // an accept went through: the episode is over
    if (slots_.inUseCount() >= limits_.maxConnections) {
        cc::os::logLimited("connection limit", QStringLiteral("%1 service: %2 connections in use, a new one is closed")
                                                   .arg(QLatin1String(familyName(family_)))
                                                   .arg(slots_.inUseCount()));
        socket->abort();
        socket->deleteLater();
        return;
    }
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
    setup.maxPendingReplies = limits_.maxPendingReplies;
    setup.partialFrameLimit = limits_.partialFrameLimit;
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
        serveRequest(table_, connection); // runs until its first wait, then on its own
}

void Service::refuse(const ConnectionPtr &connection, const QString &refusal)
{
    serveRefusal(connection, refusal); // runs on its own; the connection stays open
}

} // namespace cc::net
