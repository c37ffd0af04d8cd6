// Follow-up-capable transactions and their follow-up commands.
//
// A client that missed the answer to a transaction asks again with the follow-up
// command ("@@SaveCallCycle-FoUp@@" for "@@SaveCallCycle@@"). Each kind of transaction
// keeps its own record on the connection: whether one is being stored, the request it
// carries, and the reply it was answered with. A follow-up looks only at the record of
// its own kind, so it never repeats the confirmation of another kind of transaction,
// and it never stores anything again.
#pragma once

#include "net/Connection.h"
#include "net/DispatchTable.h"
#include "net/WaitFlags.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <chrono>
#include <functional>

namespace cc::net {

// The delivery patterns a reply goes out with.
enum class ReplyLoop {
    Standard,          // resent on every watchdog time-out until the send completes
    Bounded,           // the same, at most `limit` resends
    DataAcknowledged,  // resent until the client confirms it on the data flag
    Single,            // sent once, waiting for the send to complete
};

struct ReplyDelivery {
    ReplyLoop loop = ReplyLoop::Standard;
    std::chrono::milliseconds interval = Watchdog::Reply;
    int limit = 50; // resends of a bounded loop
};

// Sends the text by the delivery pattern; the final flag value (Closed when the
// connection could not send, TimedOut when a bounded loop ran out of resends).
QCoro::Task<int> deliverReply(ConnectionPtr connection, QString text, ReplyDelivery how);

struct FollowUpRecord {
    bool inProgress = false;  // being stored: a follow-up gets no answer yet
    bool delivering = false;  // its reply is in flight: a follow-up has it sent again at once
    bool answered = false;    // stored (or failed) and answered: a follow-up repeats `reply`
    QString savedRequest;     // the request while it is stored and answered
    QString reply;
    ReplyDelivery delivery;
};

// The follow-up records of one connection, by kind (the kind is the text of the
// transaction's command).
class FollowUpLedger {
public:
    FollowUpRecord &record(QStringView kind) { return records_[kind.toString()]; }
    const FollowUpRecord *find(QStringView kind) const;

private:
    QHash<QString, FollowUpRecord> records_;
};

inline FollowUpLedger &followUps(Connection &connection) { return connection.state<FollowUpLedger>(); }

// The transaction of this kind starts: in progress, its request saved, no reply yet.
void beginTransaction(Connection &connection, QStringView kind, const QString &request);
// The transaction is stored (or has failed): its reply and how it is delivered. From
// now on a follow-up of this kind repeats that reply.
void finishTransaction(Connection &connection, QStringView kind, const QString &reply, ReplyDelivery how);

// Delivers the kind's reply. When the delivery ends other than by running out of
// resends, the saved request is emptied (unless `keepSavedRequest`).
QCoro::Task<int> deliverTransactionReply(ConnectionPtr connection, QString kind, bool keepSavedRequest = false);

// The reply in flight, delivered as `how` says, sent again now as its watchdog's
// time-out would (a text still leaving is not written twice).
void sendReplyAgainNow(Connection &connection, const ReplyDelivery &how);

// True while a transaction of the kind is being stored on the connection or its reply
// is in flight there: a follow-up then adds nothing (the transaction answers).
bool transactionUnderWay(const Connection &connection, QStringView kind);
// That test for a follow-up's entry of the command table (CommandEntry::
// followsRequestUnderWay): such a follow-up is handed on at once, not behind the
// requests that wait.
std::function<bool(const Connection &)> whileTransactionUnderWay(QString kind);

// Answers a follow-up of the kind: a transaction still being stored puts its request
// back into the connection's current text and nothing is sent (the first run answers);
// one whose reply is in flight has that reply sent again at once, as its watchdog would
// (sendReplyAgainNow: still the one message in flight, acknowledged once); an answered
// one gets its reply again, delivered the same way; a connection that has had no
// transaction of this kind gets no answer.
QCoro::Task<> answerFollowUpOf(ConnectionPtr connection, QString kind, bool keepSavedRequest = false);

// The handler of a follow-up command of the kind.
CommandHandler followUp(QString kind, bool keepSavedRequest = false);

} // namespace cc::net
