#include "net/Service.h"

#include "net/Delivery.h"
#include "net/DescriptorStream.h"
#include "net/ReceiveCheck.h"
#include "platform/os/FreedMemory.h"
#include "platform/os/LogLimiter.h"
#include "platform/settings/Settings.h"
#include "platform/text/Cp1252.h"

#include <QDebug>
#include <QFile>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace cc::net {

std::chrono::milliseconds giveUpFromSettings()
{
    const double seconds = cc::settings::Settings::value(QStringLiteral("Net/GiveUpSeconds"), 60).toDouble();
    if (!(seconds > 0))
        return kDefaultGiveUp;
    return std::chrono::milliseconds(static_cast<qint64>(seconds * 1000));
}

namespace {

constexpr qint64 kAcceptEpisodeGapMs = 5000;
constexpr int kAcceptsPerTurn = 256;
// How often a test's hold on accepting is looked at while connections wait.
constexpr int kAcceptHoldLookMs = 50;

int positiveSetting(const char *key, int fallback)
{
    bool ok = false;
    const int value = cc::settings::Settings::value(QLatin1String(key), fallback).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// Ends with the request however its handler ends: the connection hands on its
// next request only once this one has ended.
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
    limits.acknowledgementLookAhead =
        qsizetype(positiveSetting("Net/AcknowledgementLookAheadKB", int(limits.acknowledgementLookAhead / 1024))) * 1024;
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
    acceptHold_.setSingleShot(true);
    connect(&acceptHold_, &QTimer::timeout, this, &Service::resumeAccepting);
}

Service::~Service()
{
    for (SlotRecord &record : records_) {
        if (record.connection) {
            record.connection->disconnect(this);
            record.connection->setMessageSink({});
            record.connection->setMessageKinds({});
            record.connection->close();
        }
    }
}

bool Service::listen(quint16 port, const QHostAddress &address)
{
    if (server_.isListening())
        stopListening();
    address_ = address;
    port_ = port;
    acceptPause_.stop();
    acceptHold_.stop();
    lastAcceptError_.invalidate();
    const QString hold = cc::settings::Settings::value(QStringLiteral("Test/HoldAcceptingWhileFileExists")).toString();
    acceptHoldFile_ = hold.isEmpty() ? QString() : cc::settings::Settings::inProgramFolder(hold);
    server_.setListenBacklogSize(limits_.listenBacklog);
    queueBound_ = limits_.listenBacklog + 1;
    if (!server_.listen(address, port)) {
        qWarning().noquote() << QStringLiteral("%1 service cannot listen on port %2: %3")
                                    .arg(QLatin1String(familyName(family_)))
                                    .arg(port)
                                    .arg(server_.errorString());
        return false;
    }
    // This side accepts, so that running out of descriptors pauses accepting
    // instead of spinning on the connection that waits.
    server_.pauseAccepting();
    acceptNotifier_ = std::make_unique<QSocketNotifier>(server_.socketDescriptor(), QSocketNotifier::Read);
    connect(acceptNotifier_.get(), &QSocketNotifier::activated, this, &Service::onAcceptReady);
    return true;
}

void Service::stopListening(Queued queued)
{
    acceptPause_.stop();
    acceptHold_.stop();
    // A client whose connect went through holds an open connection: the ones
    // the system has queued are taken in before the listener closes, which
    // would reset them. The loop ends once none waits, or after as many as
    // the queue can hold, however fast clients go on connecting meanwhile.
    // (A connect that completes between the last accept and the close is
    // still reset.)
    if (queued == Queued::TakenIn && acceptNotifier_) {
        if (const int error = acceptWaiting(queueBound_)) {
            // Out of descriptors or memory: what is left is reset with the listener.
            cc::os::logLimited("queued connections reset",
                               QStringLiteral("%1 service cannot take in the connections queued as its listener "
                                              "closes: %2; those left are reset")
                                   .arg(QLatin1String(familyName(family_)),
                                        QString::fromLocal8Bit(std::strerror(error))));
        }
    }
    acceptNotifier_.reset(); // before its descriptor closes
    server_.close();
}

void Service::onAcceptReady()
{
    if (acceptingHeld()) {
        // The connections wait in the system's queue; looked at again shortly.
        acceptNotifier_->setEnabled(false);
        acceptHold_.start(kAcceptHoldLookMs);
        return;
    }
    // A bounded number per turn, so that a storm of connects leaves room for the rest.
    if (const int error = acceptWaiting(kAcceptsPerTurn))
        onAcceptError(error);
}

int Service::acceptWaiting(int most)
{
    for (int i = 0; i < most && acceptNotifier_; ++i) {
        const int descriptor = ::accept4(int(server_.socketDescriptor()), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor >= 0) {
            accept(new DescriptorStream(descriptor));
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
    }
    return 0;
}

bool Service::acceptingHeld() const
{
    return !acceptHoldFile_.isEmpty() && QFile::exists(acceptHoldFile_);
}

void Service::onAcceptError(int error)
{
    // Out of descriptors or memory: trying again at once would only spin. The
    // connections waiting meanwhile stay queued in the listen backlog.
    acceptNotifier_->setEnabled(false);
    // One line per episode: errors less than a few seconds apart belong to the same
    // one, also when an accept went through between them.
    const bool newEpisode = !lastAcceptError_.isValid() || lastAcceptError_.elapsed() > kAcceptEpisodeGapMs;
    lastAcceptError_.start();
    if (newEpisode) {
        qWarning().noquote() << QStringLiteral("%1 service cannot accept connections: %2; accepting pauses and resumes")
                                    .arg(QLatin1String(familyName(family_)), QString::fromLocal8Bit(std::strerror(error)));
    }
    acceptPause_.start(limits_.acceptPause);
}

void Service::resumeAccepting()
{
    if (acceptNotifier_ && !acceptPause_.isActive() && !acceptHold_.isActive())
        acceptNotifier_->setEnabled(true);
}

ConnectionPtr Service::connection(int slot) const
{
    if (slot <= 0 || slot >= static_cast<int>(records_.size()))
        return {};
    return records_[slot].connection;
}

void Service::accept(ByteStream *stream)
{
    if (slots_.inUseCount() >= limits_.maxConnections) {
        cc::os::logLimited("connection limit", QStringLiteral("%1 service: %2 connections in use, a new one is closed")
                                                   .arg(QLatin1String(familyName(family_)))
                                                   .arg(slots_.inUseCount()));
        stream->abort();
        stream->deleteLater();
        return;
    }
    const int slot = slots_.acquire();
    peakInUse_ = std::max(peakInUse_, slots_.inUseCount());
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
    setup.acknowledgementLookAhead = limits_.acknowledgementLookAhead;
    ConnectionPtr connection = Connection::create(stream, std::move(setup));
    record.connection = connection;

    Connection *raw = connection.get();
    connect(raw, &Connection::arrived, this, &Service::messageArrived);
    connect(raw, &Connection::sendCompleted, this, [this, slot] { Q_EMIT sendCompleted(slot); });
    connect(raw, &Connection::counterHighlightRequested, this, &Service::counterHighlightRequested);
    connect(raw, &Connection::closed, this, [this, weak = std::weak_ptr<Connection>(connection)](Closure how) {
        if (const ConnectionPtr self = weak.lock())
            release(self, how);
    });
    connection->setMessageSink([this](const ConnectionPtr &c, const QByteArray &message, Connection::Handing how) {
        receiveFramedMessage(c, message, how);
    });
    connection->setMessageKinds([this](const QByteArray &message) { return kindOf(message); });

    highlighted_ = true;
    showStatus();
}

void Service::release(const ConnectionPtr &connection, Closure how)
{
    const int slot = connection->slot();
    connection->disconnect(this);
    connection->setMessageSink({});
    connection->setMessageKinds({});
    if (slot < static_cast<int>(records_.size()) && records_[slot].connection == connection) {
        records_[slot].connection.reset();
        slots_.release(slot);
    }
    // A burst of connections has left: what they held (what they sent and
    // were sent, their requests under way) is free, but the C library keeps
    // it for later allocations that an ordinary day's clients never make. It
    // goes back to the system over the next turns. (Connections that
    // come and go a few at a time never add up to a burst: each accept lifts
    // the peak only as far as the connections then in use.)
    // Invariant: peakInUse_ is the most connections in use at once since the
    // last burst asked for the give-back (or since the start).
    if (peakInUse_ - slots_.inUseCount() >= kBurstOfConnections) {
        cc::os::giveBackFreedMemory();
        peakInUse_ = slots_.inUseCount();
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

MessageKind Service::kindOf(const QByteArray &message) const
{
    if (!table_)
        return {};
    const QString text = cc::text::fromCp1252(message);
    const Received received = passwordCheck_ ? checkRequest(text, codec_.versionTag(), passwordCheck_)
                                              : checkRequest(text, codec_.versionTag(), password_);
    if (received.verdict != Verdict::Accepted)
        return {}; // its refusal is a reply: it waits its turn
    return messageKindOf(*table_, received.text);
}

void Service::receiveFramedMessage(const ConnectionPtr &connection, const QByteArray &message,
                                   Connection::Handing how)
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
    if (!table_)
        return;
    // An acknowledgement or a follow-up taken out of turn only moves what the
    // request under way waits for: it is no request of its own. (One handed on
    // in turn, when nothing waits for it, ends as soon as it begins.)
    if (how == Connection::Handing::OutOfTurn) {
        dispatch(table_, connection);
        return;
    }
    serveRequest(table_, connection); // runs until its first wait, then on its own
}

void Service::refuse(const ConnectionPtr &connection, const QString &refusal)
{
    serveRefusal(connection, refusal); // runs on its own; the connection stays open
}

} // namespace cc::net
