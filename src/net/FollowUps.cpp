/*
 * Repeats a transaction's reply to a client that missed it, without storing anything twice. A
 * transaction calls beginTransaction, then finishTransaction, then deliverTransactionReply; all
 * three work on one record per kind, held in the connection's ledger. The handler made by followUp
 * reads that same record and picks its answer from the flags it finds there.
 */
#include "net/FollowUps.h"

#include "net/Delivery.h"

namespace cc::net {

QCoro::Task<int> deliverReply(ConnectionPtr connection, QString text, ReplyDelivery how)
{
    switch (how.loop) {
    case ReplyLoop::Standard:
        co_return co_await standardReplyLoop(std::move(connection), std::move(text), how.interval);
    case ReplyLoop::Bounded:
        co_return co_await boundedReplyLoop(std::move(connection), std::move(text), how.interval, how.limit);
    case ReplyLoop::DataAcknowledged:
        co_return co_await dataAcknowledgedReplyLoop(std::move(connection), std::move(text), how.interval);
    case ReplyLoop::Single:
        co_return co_await singleSend(std::move(connection), std::move(text));
    }
    // Reached only by a value outside the enumeration; the caller then sees the same result as for
    // a connection that could not send.
    co_return FlagValue::Closed;
}

// Looks up without inserting, unlike record(), so null means that no record of this kind was ever
// made. The pointer leads into the hash and must not be kept across a wait, since a new kind may
// move the records.
const FollowUpRecord *FollowUpLedger::find(QStringView kind) const
{
    const auto it = records_.constFind(kind.toString());
    return it == records_.cend() ? nullptr : &it.value();
}

// `delivering` stays as it is: the previous reply of this kind may still be in flight, and its own
// delivery resets the flag.
void beginTransaction(Connection &connection, QStringView kind, const QString &request)
{
    FollowUpRecord &record = followUps(connection).record(kind);
    record.inProgress = true;
    record.answered = false;
    record.savedRequest = request;
    record.reply.clear();
}

void finishTransaction(Connection &connection, QStringView kind, const QString &reply, ReplyDelivery how)
{
    FollowUpRecord &record = followUps(connection).record(kind);
    record.inProgress = false;
    record.answered = true;
    record.reply = reply;
    record.delivery = how;
}

QCoro::Task<int> deliverTransactionReply(ConnectionPtr connection, QString kind, bool keepSavedRequest)
{
    FollowUpRecord &delivered = followUps(*connection).record(kind);
    delivered.delivering = true;
    const FollowUpRecord record = delivered; // a copy: a new transaction may start meanwhile
    const int result = co_await deliverReply(connection, record.reply, record.delivery);
    // Looked up afresh, because another kind may have been added during the wait and the first
    // reference may no longer hold.
    FollowUpRecord &now = followUps(*connection).record(kind);
    now.delivering = false;
    if (result != FlagValue::TimedOut && !keepSavedRequest) {
        // If a second transaction of the kind began during the delivery, or finished with a
        // different reply, the saved request is the second one's and stays.
        if (!now.inProgress && now.reply == record.reply)
            now.savedRequest.clear();
    }
    co_return result;
}

// The flag must be the one the loop waits on: Data for the acknowledged loop, Send for the two
// resending ones. A single send has no resend to trigger.
void sendReplyAgainNow(Connection &connection, const ReplyDelivery &how)
{
    switch (how.loop) {
    case ReplyLoop::DataAcknowledged:
        connection.timeOut(WaitFlag::Data, FlagValue::DataTimedOut);
        return;
    case ReplyLoop::Standard:
    case ReplyLoop::Bounded:
        connection.timeOut(WaitFlag::Send, FlagValue::TimedOut);
        return;
    case ReplyLoop::Single:
        return;
    }
}

bool transactionUnderWay(const Connection &connection, QStringView kind)
{
    // The ledger is made on first use (an empty one changes no answer).
    const FollowUpRecord *record = followUps(const_cast<Connection &>(connection)).find(kind);
    return record && (record->inProgress || record->delivering);
}

std::function<bool(const Connection &)> whileTransactionUnderWay(QString kind)
{
    return [kind = std::move(kind)](const Connection &connection) { return transactionUnderWay(connection, kind); };
}

// `inProgress` is tested before `delivering`, as both are set when a new transaction starts while
// the old reply is in flight; the old reply is then not sent again.
QCoro::Task<> answerFollowUpOf(ConnectionPtr connection, QString kind, bool keepSavedRequest)
{
    const FollowUpRecord *record = followUps(*connection).find(kind);
    if (!record)
        co_return;
    if (record->inProgress) {
        connection->currentText = record->savedRequest;
        co_return;
    }
    if (record->delivering) {
        sendReplyAgainNow(*connection, record->delivery);
        co_return;
    }
    if (!record->answered)
        co_return;
    co_await deliverTransactionReply(connection, kind, keepSavedRequest);
}

CommandHandler followUp(QString kind, bool keepSavedRequest)
{
    return [kind, keepSavedRequest](ConnectionPtr connection, QString) {
        return answerFollowUpOf(std::move(connection), kind, keepSavedRequest);
    };
}

} // namespace cc::net
