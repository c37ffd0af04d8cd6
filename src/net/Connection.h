// One connection of a socket family (or one outgoing link): its byte stream, its record of
// everything kept between events, and its wait flags.
//
// A new connection always gets a new, empty record, also when it reuses a slot; state
// that belongs to the slot (kept for the next connection in it, such as open database
// handles) is reached through slotState<T>(). A coroutine that waits on a connection
// holds a ConnectionPtr, so the record outlives the slot's reuse and the old waiter only
// ever sees its own connection's flags.
#pragma once

#include "net/Attachments.h"
#include "net/ByteStream.h"
#include "net/Deadlines.h"
#include "net/Family.h"
#include "net/Frame.h"
#include "net/MessageKind.h"
#include "net/MessageLine.h"
#include "net/Reassembler.h"
#include "net/WaitFlags.h"

#include <QByteArrayList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <array>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace cc::net {

class Connection;
class Delivery;
using ConnectionPtr = std::shared_ptr<Connection>;

// How a connection ended.
enum class Closure {
    ByPeer,    // the peer closed it
    ByError,   // a socket error
    ByServer,  // this side closed it (a peer's "Wrong Version !", close-all)
    GivenUp,   // the peer neither acknowledged nor closed within the give-up time
    PartialFrame, // a frame the peer began was not completed within its limit
};

inline constexpr std::chrono::milliseconds kDefaultGiveUp{60000};
inline constexpr std::chrono::milliseconds kDefaultPartialFrameLimit{60000};
inline constexpr int kDefaultMaxPendingReplies = 64;
// Whole messages a connection hands on in one turn of the event loop; the rest
// wait for its next turn, after the other connections have had theirs.
inline constexpr int kMessagesPerTurn = 8;
// Bytes of messages a connection holds in its line, by default, while it reads
// on for an acknowledgement past requests that wait ([Net]
// AcknowledgementLookAheadKB): a peer that sends more than this before the
// acknowledgement its message in flight waits for is closed.
inline constexpr qsizetype kDefaultAcknowledgementLookAhead = 4 * 1024 * 1024;

// co_await conn->until(flag): resumes (through the event loop, never inside the event
// that moved the flag) once the flag has left Waiting, with the value that moved it.
// A wait that acknowledgements taken in the connection's turn end goes on in that
// turn, once the turn has taken them all.
class FlagAwaiter {
public:
    FlagAwaiter(Connection &connection, WaitFlag flag) : connection_(connection), flag_(flag) {}
    // Moved only before it is awaited (the coroutine machinery may move it into place).
    FlagAwaiter(FlagAwaiter &&other) noexcept
        : connection_(other.connection_), flag_(other.flag_), value_(other.value_) {}
    FlagAwaiter &operator=(FlagAwaiter &&) = delete;
    ~FlagAwaiter();

    bool await_ready();
    void await_suspend(std::coroutine_handle<> handle);
    int await_resume() const { return value_; }

private:
    friend class Connection;
    Connection &connection_;
    WaitFlag flag_;
    int value_ = FlagValue::Waiting;
    std::coroutine_handle<> handle_;
    bool registered_ = false;
    // The connection's list of waiters on the same flag: leaving it costs the same
    // however many wait.
    FlagAwaiter *previous_ = nullptr;
    FlagAwaiter *next_ = nullptr;
};

class Connection : public QObject, public std::enable_shared_from_this<Connection> {
    Q_OBJECT

public:
    struct Setup {
        Family family = Family::ClientModule;
        int slot = 0;
        FrameCodec codec;
        // Set on the program's client links: what is sent is a request frame with this
        // password; on server connections every frame sent is a reply frame.
        std::optional<QString> requestPassword;
        std::chrono::milliseconds giveUpAfter = kDefaultGiveUp;
        std::shared_ptr<Attachments> slotState;
        // Bytes an incomplete message may hold before it is dropped.
        qsizetype pendingLimit = Reassembler::kDefaultPendingLimit;
        // Requests that may wait in the line or be under way before the connection
        // is no longer read (acknowledgements never count); 0: no limit.
        int maxPendingReplies = 0;
        // A frame begun and not completed within this closes the connection; 0: never.
        std::chrono::milliseconds partialFrameLimit{0};
        // Bytes of whole messages the line may hold while a message in flight
        // waits for an acknowledgement that is not among them.
        qsizetype acknowledgementLookAhead = kDefaultAcknowledgementLookAhead;
    };

    // Takes over the byte stream of an accepted or connected socket. Without one the
    // record cannot send (its sends report Closed); it serves code that works on a record of its own.
    static ConnectionPtr create(ByteStream *stream, Setup setup);
    ~Connection() override;

    Family family() const { return setup_.family; }
    int slot() const { return setup_.slot; }
    quint64 id() const { return id_; }
    bool isOpen() const { return !closed_ && stream_; }
    const FrameCodec &codec() const { return setup_.codec; }
    std::chrono::milliseconds giveUpAfter() const { return setup_.giveUpAfter; }

    // --- The connection record ---
    QString currentText;       // the command text under dispatch
    QString lastReply;         // the text of the last message sent, for resends and follow-ups
    QString resultText;        // what a look-up handler leaves for the dispatcher to send
    qint32 confirmationNumber = 0;  // the number drawn last on this connection
    qint64 bytesRemaining = 0;      // bytes still to send, after the last send progress
    quint64 messagesReceived = 0;   // whole messages received, each of which replaced the current text

    // State of another subsystem for this connection; empty on every new connection.
    template <class T>
    T &state() { return state_.get<T>(); }
    // State of another subsystem for this slot; kept for the next connection in the slot.
    template <class T>
    T &slotState() { return setup_.slotState->get<T>(); }

    // --- Wait flags ---
    int flag(WaitFlag flag) const { return flags_[flagIndex(flag)]; }
    // Any value: a sender's Waiting, an acknowledgement, a handler's verdict. A value
    // other than Waiting wakes the coroutines waiting on the flag.
    void setFlag(WaitFlag flag, int value);
    // The watchdog: moves the flag only while it is still Waiting, so a time-out that
    // comes after the acknowledgement never turns it into a resend.
    void timeOut(WaitFlag flag, int value);
    FlagAwaiter until(WaitFlag flag) { return FlagAwaiter(*this, flag); }
    // Coroutines waiting on a flag (tests).
    std::size_t waiterCount(WaitFlag flag) const;

    // The deadlines of this connection under its one timer (watchdogs, give-up times).
    Deadlines &deadlines() { return deadlines_; }

    // --- Requests, one at a time ---
    // The peer's whole messages wait in the connection's line in the order
    // they came, and its requests are handed on one at a time: the next only
    // once the one before has ended (its handler returned, its last message
    // sent). So the replies leave in the order of their requests, a request
    // sees all that the one before it stored, and the connection has one
    // message in flight. A request begins when the owner's receive step starts
    // its handler (beginRequest) and ends with it (endRequest). An
    // acknowledgement is taken out of the line by the wait on its flag, ahead
    // of the requests waiting there, and a follow-up of the request under way
    // is handed on at once (MessageKind.h); what a message is, the owner says
    // (setMessageKinds). The wait that an acknowledgement taken in a turn ends
    // goes on in that turn, so a request that ends with it lets the next go in
    // the same turn of the loop: a record that came with the acknowledgement
    // of the one before reaches its write step before that turn's group
    // commit, not two turns (and two commits) later.
    //
    // The connection reads and hands on in its turns (TurnQueue): a turn reads
    // a bounded amount while it wants more requests (fewer than
    // kMessagesPerTurn wait in the line, and fewer than the limit of requests
    // wait or are under way), and hands on at most kMessagesPerTurn requests,
    // each once the one before has ended. The turn of bytes that arrive while
    // nothing waits reads once, and hands on nothing when the read holds more
    // than kMessagesPerTurn messages or was full: those wait for turns behind
    // the other backlogs. The limit holds back requests, never an
    // acknowledgement: while a message in flight waits for one that is not in
    // the line, the connection reads on for it past the requests that wait, and
    // its watchdog takes in all that has arrived before it sends the message
    // again (takeInArrivals). The line holds up to the look-ahead's bytes for
    // it, the bound included (Setup::acknowledgementLookAhead, and at most one
    // read more): a peer that sent more than that before the acknowledgement
    // can be answered no more, and its connection is closed at once, before
    // anything more is sent on it (an acknowledgement that came behind them
    // is not taken), with a line in the log (closeIfPastLookAhead). Once the
    // program's end has begun, nothing more is read or handed on.
    //
    // A peer that ends its side of the stream (a half-close) is still answered:
    // every whole request it sent before is handed on in its turns, in order;
    // a wait for an acknowledgement that can no longer come (the peer sends
    // nothing more and none is in the line) ends as if closed; once the line
    // is empty, the last request has ended and what it wrote has left (within
    // the give-up time), the connection closes.
    void setMessageKinds(MessageKinds kinds) { kinds_ = std::move(kinds); }
    void beginRequest();
    void endRequest();
    // Requests begun and not yet ended (one at most on a service's connection).
    int requestsUnderWay() const { return underWay_; }
    // Whole messages waiting in the line.
    qsizetype messagesWaiting() const { return line_.size(); }
    // What a message is, as the owner reads it (setMessageKinds).
    MessageKind kindOf(const QByteArray &message) const { return kinds_ ? kinds_(message) : MessageKind{}; }
    // True when an acknowledgement of the flag waits in the line.
    bool lineHoldsAcknowledgement(WaitFlag flag) const;
    // True while the limit of requests holds the connection's reading back.
    bool isReadingPaused() const { return limitReached(); }
    // True once the peer is seen to have ended its side of the stream: it can
    // acknowledge nothing more, and may have left altogether. (What it sent
    // before may still wait to be read or handed on: those requests are
    // answered all the same.) The stream alone knows it.
    bool peerEndedItsSide() const { return stream_ && stream_->peerEndArrived(); }
    // True once the connection has closed or its peer has ended its side,
    // also when that end has arrived and was not read yet, whatever bytes wait
    // unread ahead of it: the stream looks at the network for it
    // (ByteStream::looksForPeerEnd, one system call), reading nothing. Work
    // that runs before the events found ready are served (a posting in its
    // slice) and must not go on for a peer that left asks here.
    bool peerHasLeft();
    // Reads what the peer has sent and the stream holds (up to the look-ahead
    // for acknowledgements) and hands the acknowledgements among it to the
    // waits on their flags, whatever the connection's turn or limit.
    void takeInArrivals();
    // True when the connection, between its turns, has a turn coming or reads
    // on (the states listed at takeTurn); the tests check it after each event.
    bool turnStateHolds() const;

    // --- Sending ---
    // The frame of a text: a reply frame, or a request frame on a client link.
    QByteArray frame(QStringView text) const;
    // Writes a frame; false when the connection cannot send (closed, no stream, error).
    bool write(const QByteArray &frame);
    // Bytes written that have not yet left for the network.
    qint64 bytesQueued() const { return stream_ ? stream_->bytesToWrite() : 0; }
    // The senders with a message written on this connection, the one place that
    // knows them: each enters with its first write and leaves when it ends, and
    // is told when what it wrote has left (its watchdog counts from then). One
    // request at a time makes it one message in flight on a service's
    // connection.
    void enterSender(Delivery &sender);
    void leaveSender(Delivery &sender);

    // Closes the connection from this side; every wait flag becomes Closed.
    void close(Closure how = Closure::ByServer);
    // Ends a connection whose peer neither acknowledged nor closed in time.
    void giveUp();
    bool isClosed() const { return closed_; }

    // --- Receiving ---
    // Called for each whole message (the text behind the length header): the
    // requests in arrival order, one at a time (Handing::InTurn); an
    // acknowledgement taken by the wait on its flag, or a follow-up of the
    // request under way, as it is taken (Handing::OutOfTurn).
    enum class Handing { InTurn, OutOfTurn };
    using MessageSink = std::function<void(const ConnectionPtr &, const QByteArray &message, Handing how)>;
    void setMessageSink(MessageSink sink) { sink_ = std::move(sink); }
    const Reassembler &reassembler() const { return reassembler_; }
    // The stream under it (none once it is closed), for diagnostics.
    const ByteStream *stream() const { return stream_.data(); }

Q_SIGNALS:
    void arrived();          // a chunk of at least one byte arrived
    void sendCompleted();    // everything written has left
    // A listing of this connection asks for the message counter to be shown
    // highlighted until the next send completes.
    void counterHighlightRequested();
    void closed(cc::net::Closure how);

private:
    friend class FlagAwaiter;
    friend class TurnQueue;
    Connection(ByteStream *stream, Setup setup);

    void onReadyRead();
    // Asks the thread's turn queue for a turn (once until it comes).
    void requestTurn();
    // A wait on the flag has begun: it takes its acknowledgement from the
    // line, or the connection reads on for it. True when one was taken.
    bool awaitAcknowledgement(WaitFlag flag);
    // Called by the turn queue. `arrival`: the turn of bytes that arrived
    // while nothing of the connection waited.
    void serveTurn(bool arrival);
    // One turn; true when the connection has more to do at once.
    bool takeTurn(bool arrival);
    // Reads at most `reads` times while the connection wants more requests or
    // an acknowledgement; true when the last read was full, so that more may
    // wait in the network.
    bool readSome(int reads);
    // Hands on at most kMessagesPerTurn requests, each once the one before
    // has ended, and the follow-ups of the request under way.
    void handOn();
    // Hands each waiting acknowledgement flag the first acknowledgement of it
    // in the line; ends the waits that no acknowledgement can end any more.
    void offerAcknowledgements();
    void handOutOfTurn(const QByteArray &message);
    // More requests are read: few wait in the line, and the limit allows.
    bool wantsRequests() const;
    bool limitReached() const;
    // A wait for an acknowledgement finds none in the line.
    bool awaitsAcknowledgementNotInLine() const;
    // ... and the line has room to read on for it.
    bool wantsAcknowledgement() const;
    // A wait on the flag has begun and its flag has not moved.
    bool awaited(WaitFlag flag) const;
    // The bytes in the line ahead of the flag's acknowledgement (all of them
    // when it holds none).
    qsizetype bytesBeforeAcknowledgement(WaitFlag flag) const;
    // The flag awaited, if any, whose acknowledgement more than the
    // look-ahead came ahead of.
    std::optional<WaitFlag> flagPastLookAhead() const;
    // ... and if so closes the connection (true): for any flag awaited, or
    // for the one flag.
    bool closeIfPastLookAhead();
    bool closeIfPastLookAhead(WaitFlag flag);
    // The peer has ended its side and everything it sent before has been
    // read from the network (some may still be held: holdsReadAhead()).
    bool inputEnded() const { return stream_ && stream_->inputEnded(); }
    // The peer can send nothing more that is not already in the line.
    bool peerSendsNoMore() const;
    // Reading on or not, as the turn asked for, the requests waiting and the
    // acknowledgements awaited say.
    void applyReading();
    bool shouldRead() const;
    // The stream holds bytes it read ahead, which it does not announce again.
    bool holdsReadAhead() const { return stream_ && stream_->bytesAvailable() > 0; }
    // The peer has ended its side and every request it sent was handed on.
    void endInput();
    // Closes a connection whose input is done once nothing of it is under way.
    void finishIfDone();
    // A wait on the flag can no longer be answered by the peer.
    bool waitsInVain(WaitFlag flag) const;
    void watchPartialFrame(bool messagesCompleted);
    void onPartialFrameLimit();
    void onBytesWritten();
    void markClosed(Closure how);
    void wake(WaitFlag flag, int value);
    void addWaiter(FlagAwaiter &waiter);
    void removeWaiter(FlagAwaiter &waiter);

    Setup setup_;
    quint64 id_;
    QPointer<ByteStream> stream_;
    Reassembler reassembler_;
    MessageLine line_{reassembler_}; // its last messages wait in the reassembler
    MessageKinds kinds_;
    MessageSink sink_;
    std::vector<Delivery *> senders_;
    Attachments state_;
    WaitFlagValues flags_{};
    std::array<FlagAwaiter *, kWaitFlagCount> waiters_{};
    Deadlines deadlines_;
    Deadline partialFrame_{deadlines_, [this] { onPartialFrameLimit(); }};
    // After the input is done: what is under way gets the give-up time to end.
    Deadline lastReplies_{deadlines_, [this] { giveUp(); }};
    int underWay_ = 0;
    bool queued_ = false;    // a turn is asked for
    bool inTurn_ = false;    // a turn is being taken (its hand-on decides what comes next)
    // While a turn offers its acknowledgements, the waits they end are kept
    // here instead of posted, and the turn resumes them once all are taken.
    bool keepWakes_ = false;
    std::vector<std::coroutine_handle<>> woken_;
    bool inputDone_ = false; // the peer ended its side and every whole request of it was handed on
    bool closed_ = false;
};

} // namespace cc::net
