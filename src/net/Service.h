// One server socket family (client-module, transaction or user-ID): the listener, the
// connection slots, and the receive step of every connection: reassembly, the version
// and password checks with their two refusals, then the service's command table.
//
// A connection's requests start their handlers one at a time, in arrival order, each
// once the one before has ended (Connection.h); a handler that waits suspends on its
// own connection only, so the acknowledgements and follow-ups that arrive meanwhile
// on that connection, and every other connection, are handled while it waits.
#pragma once

#include "net/Connection.h"
#include "net/DispatchTable.h"
#include "net/Family.h"
#include "net/Frame.h"
#include "net/ReceiveCheck.h"
#include "net/SlotTable.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

namespace cc::net {

// The give-up time of unanswered deliveries: the setting "Net/GiveUpSeconds"
// (default 60 s).
std::chrono::milliseconds giveUpFromSettings();

// What one client may take of a service, and how the listener behaves under load.
struct ServiceLimits {
    // Requests of one connection waiting (the one under way and those read
    // behind it) before it is no longer read; acknowledgements never count
    // ([Net] MaxPendingReplies); 0: no limit.
    int maxPendingReplies = kDefaultMaxPendingReplies;
    // A frame begun and not completed within this closes its connection ([Net]
    // PartialFrameSeconds); 0: never.
    std::chrono::milliseconds partialFrameLimit = kDefaultPartialFrameLimit;
    // Bytes of requests a connection holds while it reads on past them for the
    // acknowledgement its message in flight waits for; a peer that sends more
    // before it is closed ([Net] AcknowledgementLookAheadKB).
    qsizetype acknowledgementLookAhead = kDefaultAcknowledgementLookAhead;
    // Connections of the service at once; further ones are closed at once ([Net]
    // MaxConnections).
    int maxConnections = 1000;
    // Connections the system queues for the listener before it accepts them ([Net]
    // ListenBacklog).
    int listenBacklog = 1024;
    // How long accepting pauses after the listener failed to accept (out of file
    // descriptors, out of memory).
    std::chrono::milliseconds acceptPause{200};
};

// Connections that leave a service together, counted from the most in use at
// once, after which the memory they held is given back to the system
// (os::giveBackFreedMemory).
inline constexpr int kBurstOfConnections = 100;

// The limits as the settings give them; a value that is not a positive number
// keeps its default.
ServiceLimits limitsFromSettings();

class Service : public QObject {
    Q_OBJECT

public:
    // The version tag is this program's (makeVersionTag); the password is the one this
    // service expects in the password field of every request.
    Service(Family family, FrameCodec codec, QString password, QObject *parent = nullptr);
    ~Service() override;

    Family family() const { return family_; }
    const FrameCodec &codec() const { return codec_; }

    void setPassword(const QString &password) { password_ = password; }
    const QString &password() const { return password_; }
    // A rule that decides on the password field in place of the fixed password.
    void setPasswordCheck(PasswordMatch check) { passwordCheck_ = std::move(check); }

    void setDispatchTable(DispatchTablePtr table) { table_ = std::move(table); }
    void setGiveUpAfter(std::chrono::milliseconds giveUp) { giveUpAfter_ = giveUp; }
    // Taken from the settings when the service is made; a change reaches connections
    // accepted afterwards and the next listen.
    void setLimits(const ServiceLimits &limits) { limits_ = limits; }
    const ServiceLimits &limits() const { return limits_; }

    // What a close of the listener does with the connections the system has
    // queued for it (their clients' connects went through, the service has not
    // accepted them yet).
    enum class Queued {
        // Taken in first, as an accept takes them while listening (within
        // MaxConnections), and kept open like the connections accepted before.
        TakenIn,
        // Left to the system, which resets them: the service is going.
        Reset,
    };

    // Listening on the family's port (a test may pass 0 for any free port).
    bool listen(quint16 port, const QHostAddress &address = QHostAddress::Any);
    void stopListening(Queued queued = Queued::TakenIn);
    bool isListening() const { return server_.isListening(); }
    quint16 port() const { return server_.serverPort(); }
    // Why the last listen failed, as the system words it.
    QString listenError() const { return server_.errorString(); }
    // The listening socket, for looking at its options (tests).
    qintptr listenerDescriptor() const { return server_.socketDescriptor(); }
    // True while accepting pauses after an accept failed.
    bool isAcceptPaused() const { return acceptPause_.isActive(); }

    // The status of the family: connections in use, and whether the count is shown
    // highlighted (set by an accept, cleared when a close leaves no connection).
    int connectionCount() const { return slots_.inUseCount(); }
    bool countHighlighted() const { return highlighted_; }
    const SlotTable &slotTable() const { return slots_; }
    // The connection in a slot; empty when the slot is free.
    ConnectionPtr connection(int slot) const;

Q_SIGNALS:
    void messageArrived();                      // every arrival of at least one byte
    void statusChanged(int count, bool highlighted);
    void sendCompleted(int slot);
    void counterHighlightRequested();           // a connection's listing asks for it

private:
    struct SlotRecord {
        ConnectionPtr connection;
        std::shared_ptr<Attachments> slotState = std::make_shared<Attachments>();
    };

    void onAcceptReady();
    // Accepts up to `most` of the connections waiting; the system's error that
    // stopped it, 0 once none waits or `most` were taken.
    int acceptWaiting(int most);
    void onAcceptError(int error);
    void resumeAccepting();
    // Whether a test holds accepting ([Test] HoldAcceptingWhileFileExists).
    bool acceptingHeld() const;
    void accept(ByteStream *stream);
    void release(const ConnectionPtr &connection, Closure how);
    void receiveFramedMessage(const ConnectionPtr &connection, const QByteArray &message, Connection::Handing how);
    // What a whole message is to its connection: an acknowledgement, a
    // follow-up, or a request of the line.
    MessageKind kindOf(const QByteArray &message) const;
    void refuse(const ConnectionPtr &connection, const QString &refusal);
    void showStatus();

    Family family_;
    FrameCodec codec_;
    QString password_;
    PasswordMatch passwordCheck_;
    DispatchTablePtr table_;
    std::chrono::milliseconds giveUpAfter_ = kDefaultGiveUp;
    ServiceLimits limits_;
    QTcpServer server_;
    std::unique_ptr<QSocketNotifier> acceptNotifier_; // the listener's, while it listens
    QTimer acceptPause_;
    QTimer acceptHold_; // looks again whether a test still holds accepting
    QString acceptHoldFile_; // the file whose existence holds accepting; empty: none
    // The most connections the system queues for the listener, as it listens:
    // its backlog and one (the system takes one more than the backlog).
    int queueBound_ = 0;
    QElapsedTimer lastAcceptError_; // when accepting last failed; invalid: not yet
    QHostAddress address_;
    quint16 port_ = 0;
    SlotTable slots_;
    // The most connections in use at once since a burst that left last asked
    // for the memory to go back (see release()).
    int peakInUse_ = 0;
    std::vector<SlotRecord> records_{1};
    bool highlighted_ = false;
};

} // namespace cc::net
