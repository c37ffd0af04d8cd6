#include "net/ClientLink.h"

#include "net/Delivery.h"
#include "net/QtSocketStream.h"
#include "net/ReceiveCheck.h"
#include "platform/text/Cp1252.h"

#include <QCoro/QCoroSignal>
#include <QDeadlineTimer>
#include <QTcpSocket>

#include <algorithm>
#include <vector>

namespace cc::net {

namespace {

// The links of this thread, one set per thread as their connections are.
// Plain values only, made with the first link and let go with the last: a
// link owned by a program-wide object may still go as the thread's objects
// are destroyed at exit.
thread_local std::vector<ClientLink *> *liveLinks = nullptr;
thread_local bool linksEnded = false; // the program ends: no link connects any more

// Closes the links `chosen` picks; a close may make or end other links.
template <class Chosen>
void closeLinks(Chosen chosen)
{
    if (!liveLinks)
        return;
    const std::vector<ClientLink *> links = *liveLinks;
    for (ClientLink *link : links) {
        if (liveLinks && std::find(liveLinks->begin(), liveLinks->end(), link) != liveLinks->end() && chosen(*link))
            link->close();
    }
}

} // namespace

ClientLink::ClientLink(FrameCodec codec, QString linkPassword, QObject *parent)
    : QObject(parent)
    , codec_(std::move(codec))
    , password_(std::move(linkPassword))
{
    if (!liveLinks)
        liveLinks = new std::vector<ClientLink *>;
    liveLinks->push_back(this);
}

ClientLink::~ClientLink()
{
    if (liveLinks) {
        std::erase(*liveLinks, this);
        if (liveLinks->empty()) {
            delete liveLinks;
            liveLinks = nullptr;
        }
    }
    close();
}

void ClientLink::closeAll(const void *owner)
{
    if (owner)
        closeLinks([owner](const ClientLink &link) { return link.owner_ == owner; });
}

void ClientLink::closeAll()
{
    linksEnded = true;
    closeLinks([](const ClientLink &) { return true; });
}

namespace {

// Connects and waits until the socket is connected, or has failed (a refused
// connection, an unknown host: the socket falls back to unconnected), or the
// time is up; true when it is connected.
QCoro::Task<bool> connectSocket(QTcpSocket *socket, QString host, quint16 port, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    socket->connectToHost(host, port);
    while (socket->state() != QAbstractSocket::ConnectedState) {
        if (socket->state() == QAbstractSocket::UnconnectedState)
            co_return false;
        const auto left = std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
        if (left.count() == 0)
            co_return false;
        const auto changed = co_await qCoro(socket, &QAbstractSocket::stateChanged, left);
        if (!changed)
            co_return false;
    }
    co_return true;
}

} // namespace

QCoro::Task<bool> ClientLink::connectTo(QString host, quint16 port, std::chrono::milliseconds timeout)
{
    close();
    replies_.clear();
    connectError_.clear();
    if (linksEnded) {
        connectError_ = QStringLiteral("The program ends");
        co_return false;
    }
    auto *socket = new QTcpSocket(this);
    connecting_ = socket;
    const bool connected = co_await connectSocket(socket, std::move(host), port, timeout);
    connecting_.clear();
    if (!connected) {
        connectError_ = socket->error() == QAbstractSocket::UnknownSocketError ? QStringLiteral("Connection timed out")
                                                                                : socket->errorString();
        socket->abort();
        socket->deleteLater();
        co_return false;
    }
    Connection::Setup setup;
    setup.family = Family::Link;
    setup.codec = codec_;
    setup.requestPassword = password_;
    setup.giveUpAfter = giveUpAfter_;
    setup.pendingLimit = kPendingLimit;
    connection_ = Connection::create(new QtSocketStream(socket), std::move(setup));
    connection_->setMessageSink(
        [this](const ConnectionPtr &c, const QByteArray &m, Connection::Handing) { receive(c, m); });
    connect(connection_.get(), &Connection::closed, this, [this] {
        enqueue({LinkReply::Kind::Closed, {}});
    });
    co_return true;
}

QCoro::Task<bool> ClientLink::send(QString text)
{
    if (!connection_)
        co_return false;
    const int value = co_await singleSend(connection_, std::move(text));
    co_return value == FlagValue::Done;
}

QCoro::Task<LinkReply> ClientLink::nextReply(std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (replies_.empty()) {
        if (!connection_ || connection_->isClosed())
            co_return LinkReply{LinkReply::Kind::Closed, {}};
        const auto left = std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
        if (left.count() == 0)
            co_return LinkReply{LinkReply::Kind::TimedOut, {}};
        const auto queued = co_await qCoro(this, &ClientLink::replyQueued, left);
        if (!queued)
            co_return LinkReply{LinkReply::Kind::TimedOut, {}};
    }
    LinkReply reply = std::move(replies_.front());
    replies_.pop_front();
    co_return reply;
}

void ClientLink::close()
{
    if (connecting_) {
        // The connect's wait sees the socket unconnected and fails.
        if (auto *socket = qobject_cast<QTcpSocket *>(connecting_.data()))
            socket->abort();
        connecting_.clear();
    }
    if (!connection_)
        return;
    connection_->disconnect(this);
    connection_->setMessageSink({});
    connection_->close();
    connection_.reset();
    // A waiter of nextReply() learns of the end through the queue.
    enqueue({LinkReply::Kind::Closed, {}});
}

void ClientLink::enqueue(LinkReply reply)
{
    replies_.push_back(std::move(reply));
    Q_EMIT replyQueued();
}

void ClientLink::receive(const ConnectionPtr &connection, const QByteArray &message)
{
    const QString text = cc::text::fromCp1252(message);
    connection->currentText = text;
    Received received = checkReply(text, codec_.versionTag());
    switch (received.verdict) {
    case Verdict::PeerRefusedVersion:
        Q_EMIT refused(kWrongVersion);
        enqueue({LinkReply::Kind::WrongVersion, {}});
        return;
    case Verdict::PeerRefusedPassword:
        Q_EMIT refused(kInvalidPassword);
        enqueue({LinkReply::Kind::InvalidPassword, {}});
        return;
    case Verdict::WrongVersion:
    case Verdict::WrongPassword:
        SendRefusal(connection, kWrongVersion);
        Q_EMIT versionMismatch();
        return;
    case Verdict::Accepted:
        break;
    }
    connection->currentText = received.text;
    if (table_)
        dispatch(table_, connection);
    else
        enqueue({LinkReply::Kind::Text, std::move(received.text)});
}

} // namespace cc::net
