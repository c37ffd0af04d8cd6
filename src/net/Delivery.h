// Acknowledged sending. A sender never has two messages in flight on its connection:
// it sends one framed message and suspends until a wait flag of that connection moves
// (send complete, the client's acknowledgement, the watchdog, the connection ending).
// Only the sending coroutine waits; every other connection, and the receive step of
// this one, go on being served meanwhile.
//
// A message is in flight once it has left: while the network has not taken all
// that was written (a client that reads slowly), its watchdog does not run and
// nothing of it is written again. From then on the watchdog's interval is the
// peer's time to answer; when it falls due, what the peer has sent meanwhile is
// taken in first (Connection::takeInArrivals), so that an acknowledgement that
// has arrived ends the wait and the message is sent again only when none came.
//
// Every wait is bounded: a delivery whose flag has not moved within the connection's
// give-up time ends the connection (its slot is released) and reports Closed.
//
// Writing senders: await into a local (`const int ack = co_await ...;`), never inside
// the condition of an if statement: GCC 12 miscompiles that and resumes a dangling
// coroutine.
#pragma once

#include "net/Connection.h"
#include "net/WaitFlags.h"

#include "net/Deadlines.h"

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>

#include <chrono>

namespace cc::net {

// One message delivered on one connection and the flag it waits on; the building
// block of the delivery patterns below and of senders with their own resend rules.
class Delivery {
public:
    Delivery(ConnectionPtr connection, WaitFlag flag,
             std::chrono::milliseconds watchdog = Watchdog::None,
             int timeoutValue = FlagValue::TimedOut);
    ~Delivery();
    Delivery(const Delivery &) = delete;
    Delivery &operator=(const Delivery &) = delete;

    // Flag := Waiting, last reply := text, the text framed and written, the watchdog
    // (re)started. False when the connection cannot send; the message is then abandoned.
    bool send(const QString &text);
    // The same with a frame built by the caller (the refusals).
    bool sendFrame(const QByteArray &frame, const QString &text);

    // The watchdog's interval counted again from now, when it runs: what the sender
    // did since its send (reading its next row) is not the peer's time to answer.
    void restartWatchdog();

    // Suspends until the flag leaves Waiting; its value. The watchdog keeps running and
    // sets the flag to the time-out value after every interval it stays Waiting.
    FlagAwaiter wait() { return connection_->until(flag_); }

    const ConnectionPtr &connection() const { return connection_; }
    int resends() const { return sends_ > 0 ? sends_ - 1 : 0; }

private:
    friend class Connection;
    // Everything written on the connection has left (Connection, or the write
    // itself when the network took it at once): the watchdog counts from now.
    void hasLeft();
    void onTick();
    // The watchdog's next arming: its interval once the message has left,
    // else (and without an interval) only the give-up time.
    void armWatchdog();

    ConnectionPtr connection_;
    WaitFlag flag_;
    std::chrono::milliseconds interval_;
    int timeoutValue_;
    QDeadlineTimer giveUp_;
    // The watchdog, one of the connection's deadlines (no timer of its own).
    Deadline watchdog_;
    // The watchdog's due time (Deadlines::now()) and the text it watches, for
    // the resend diagnostic (ResendLog.h).
    qint64 watchdogDue_ = -1;
    QString text_;
    int sends_ = 0;
    bool written_ = false; // the message was written, and not since the connection failed
    bool left_ = false;    // and all of it has left
};

// Standard reply loop: sends text and waits until the send completes (Done: all of it
// has left) or the connection ends (Closed); the watchdog's every time-out meanwhile
// goes round the loop again, which writes nothing while the text is still leaving.
// Returns the final send flag.
QCoro::Task<int> standardReplyLoop(ConnectionPtr connection, QString text,
                                   std::chrono::milliseconds interval = Watchdog::Reply);

// Bounded reply loop: the standard reply loop with at most `limit` rounds; TimedOut
// when the limit was exceeded (the text still leaving then goes on leaving).
QCoro::Task<int> boundedReplyLoop(ConnectionPtr connection, QString text,
                                  std::chrono::milliseconds interval, int limit);

// Single send: sends once and waits for the send to complete; no watchdog, no resend.
QCoro::Task<int> singleSend(ConnectionPtr connection, QString text);

// Acknowledged send: sends and waits on `flag` for the client's acknowledgement,
// sending the same text again whenever the watchdog leaves `timeoutValue` in it.
// Returns the acknowledgement's value (Closed when the connection ended or a stop
// text came).
QCoro::Task<int> acknowledgedSend(ConnectionPtr connection, QString text,
                                  std::chrono::milliseconds interval, WaitFlag flag,
                                  int timeoutValue = FlagValue::TimedOut);

// The transaction service's data-acknowledged reply loop: an acknowledged send on the
// data acknowledgement flag with the time-out value 7.
QCoro::Task<int> dataAcknowledgedReplyLoop(ConnectionPtr connection, QString text,
                                           std::chrono::milliseconds interval = Watchdog::Reply);

// Sends "Wrong Version !" or "Invalid Password !" (length header and text only) once
// and waits for the send to complete. The connection stays open.
QCoro::Task<int> SendRefusal(ConnectionPtr connection, QString refusal);

} // namespace cc::net
