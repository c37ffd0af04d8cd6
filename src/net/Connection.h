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

namespace cc::net {

class Connection;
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

// co_await conn->until(flag): resumes (through the event loop, never inside the event
// that moved the flag) once the flag has left Waiting, with the value that moved it.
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
        // Requests that may wait for their replies before the connection is no longer
        // read; 0: no limit.
        int maxPendingReplies = 0;
        // A frame begun and not completed within this closes the connection; 0: never.
        std::chrono::milliseconds partialFrameLimit{0};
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

    // --- Requests under way ---
    // A request begins when its message is dispatched and ends with its handler. While
    // more than the limit are under way the connection is not read (its peer's further
    // requests wait in the network); reading resumes once half of them have ended.
    // The connection reads and hands on requests in its turns (TurnQueue): a turn
    // reads a bounded amount, only when fewer than kMessagesPerTurn whole requests
    // are waiting, and hands on at most kMessagesPerTurn; the rest wait as the
    // bytes they came in, for its next turns. The turn of bytes that arrive while
    // nothing waits reads once, and hands on nothing when the read holds more
    // than kMessagesPerTurn requests or was full: those wait for turns behind
    // the other backlogs. Once the program's end has begun, none.
    //
    // A peer that ends its side of the stream (a half-close) is still answered:
    // every whole request it sent before is handed on in its turns, in order;
    // then, as it can acknowledge nothing more, every wait on its
    // acknowledgements ends as if closed, and once the requests under way have
    // ended and what they wrote has left (within the give-up time), the
    // connection closes.
    void beginRequest();
    void endRequest();
    int requestsUnderWay() const { return underWay_; }
    bool isReadingPaused() const { return paused_; }
    // True once the peer is seen to have ended its side of the stream: it can
    // acknowledge nothing more, and may have left altogether. (What it sent
    // before may still wait to be handed on.) The stream alone knows it.
    bool peerEndedItsSide() const { return stream_ && stream_->inputEnded(); }
    // True when the connection, between its turns, has a turn coming or reads
    // on (the states listed at takeTurn); the tests check it after each event.
    bool turnStateHolds() const;

    // --- Sending ---
    // The frame of a text: a reply frame, or a request frame on a client link.
    QByteArray frame(QStringView text) const;
    // Writes a frame; false when the connection cannot send (closed, no stream, error).
    bool write(const QByteArray &frame);

    // Closes the connection from this side; every wait flag becomes Closed.
    void close(Closure how = Closure::ByServer);
    // Ends a connection whose peer neither acknowledged nor closed in time.
    void giveUp();
    bool isClosed() const { return closed_; }

    // --- Receiving ---
    // Called for each whole message (the text behind the length header) in arrival order.
    using MessageSink = std::function<void(const ConnectionPtr &, const QByteArray &message)>;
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
    // Called by the turn queue. `arrival`: the turn of bytes that arrived
    // while nothing of the connection waited.
    void serveTurn(bool arrival);
    // One turn; true when the connection has more to do at once.
    bool takeTurn(bool arrival);
    // Reads at most `reads` times while fewer than a turn's requests are whole;
    // true when the last read was full, so that more may wait in the network.
    bool readSome(int reads);
    // Hands on at most kMessagesPerTurn whole requests.
    void handOn();
    // Reading on or not, as the pause, the turn asked for and the requests
    // waiting say.
    void applyReading();
    // The peer has ended its side and every request it sent was handed on.
    void endInput();
    // Closes a connection whose input is done once nothing of it is under way.
    void finishIfDone();
    // A wait on the flag can no longer be answered by the peer.
    bool waitsInVain(WaitFlag flag) const { return inputDone_ && flag != WaitFlag::Send; }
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
    MessageSink sink_;
    Attachments state_;
    WaitFlagValues flags_{};
    std::array<FlagAwaiter *, kWaitFlagCount> waiters_{};
    Deadlines deadlines_;
    Deadline partialFrame_{deadlines_, [this] { onPartialFrameLimit(); }};
    // After the input is done: what is under way gets the give-up time to end.
    Deadline lastReplies_{deadlines_, [this] { giveUp(); }};
    int underWay_ = 0;
    bool paused_ = false;
    bool queued_ = false;    // a turn is asked for
    bool inputDone_ = false; // the peer ended its side and every whole request of it was handed on
    bool closed_ = false;
};

} // namespace cc::net
