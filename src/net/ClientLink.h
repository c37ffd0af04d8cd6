// An outgoing connection of this program to a peer that speaks the frame (the
// info-center's master calendar service, a module's link test, a sibling module's
// look-ups). Requests carry the link password; replies go through the same receive
// step as on the server side, without the password check: the two refusals arrive as
// the peer's answer to our request, and a reply with another version tag is answered
// "Wrong Version !", which makes the peer close the link.
//
// Replies are queued for nextReply(), or, when a command table is set, dispatched
// through it like the requests of a service.
//
// Every wait on a link ends when the link closes: a connect under way fails, a
// send reports that it could not send, and nextReply() answers Closed. A link
// closes by close(), by closeAll() for the links of one owner (a window whose
// work asks a peer, as the window closes), or by closeAll() for every link (the
// program's end, after which no link connects any more). The wakes come
// through calls posted to the thread's loop, so a close never resumes a waiter
// inside itself, and the program's end, which delivers the calls posted last,
// lets every waiter see its link closed and end.
#pragma once

#include "net/Connection.h"
#include "net/DispatchTable.h"
#include "net/Frame.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <deque>

namespace cc::net {

struct LinkReply {
    enum class Kind {
        Text,             // text holds the reply behind the version tag
        WrongVersion,     // the peer refused our version tag
        InvalidPassword,  // the peer refused our password
        Closed,           // the link ended
        TimedOut,         // nothing came in time
    };
    Kind kind = Kind::TimedOut;
    QString text;
};

class ClientLink : public QObject {
    Q_OBJECT

public:
    // Replies of the peers may be long (a list of every registered work-station travels
    // in one message), so an incomplete reply may hold this much before it is dropped.
    static constexpr qsizetype kPendingLimit = 1 << 20;

    ClientLink(FrameCodec codec, QString linkPassword, QObject *parent = nullptr);
    ~ClientLink() override;

    // The owner whose closeAll(owner) closes this link (a window's work); none by default.
    void setOwner(const void *owner) { owner_ = owner; }
    // Closes every link of the owner, now and while they wait.
    static void closeAll(const void *owner);
    // Closes every link of this thread; from then on no link connects.
    static void closeAll();

    void setDispatchTable(DispatchTablePtr table) { table_ = std::move(table); }
    void setGiveUpAfter(std::chrono::milliseconds giveUp) { giveUpAfter_ = giveUp; }

    // Connects (dropping an earlier connection); false as soon as the connection
    // fails (refused, unknown host), or when none came in time.
    QCoro::Task<bool> connectTo(QString host, quint16 port, std::chrono::milliseconds timeout);
    // Why the last connectTo failed: the socket's error description.
    const QString &connectError() const { return connectError_; }
    bool isConnected() const { return connection_ && connection_->isOpen(); }
    ConnectionPtr connection() const { return connection_; }

    // Sends one request and waits for its send to complete (the link send flag); false
    // when the link cannot send or ended meanwhile.
    QCoro::Task<bool> send(QString text);

    // The next reply (or refusal, or the end of the link); TimedOut after `timeout`.
    QCoro::Task<LinkReply> nextReply(std::chrono::milliseconds timeout);

    // Ends the link (and a connect under way); a waiter of nextReply() gets Closed.
    void close();

Q_SIGNALS:
    void replyQueued();
    void refused(const QString &refusal);
    // A reply came with another version tag (or a password field where none
    // belongs): it was answered "Wrong Version !" and dropped.
    void versionMismatch();

private:
    void receive(const ConnectionPtr &connection, const QByteArray &message);
    void enqueue(LinkReply reply);

    FrameCodec codec_;
    QString password_;
    DispatchTablePtr table_;
    std::chrono::milliseconds giveUpAfter_ = kDefaultGiveUp;
    ConnectionPtr connection_;
    QPointer<QObject> connecting_; // the socket of a connect under way
    std::deque<LinkReply> replies_;
    QString connectError_;
    const void *owner_ = nullptr;
};

} // namespace cc::net
