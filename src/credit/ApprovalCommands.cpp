/*
 * Coroutine handlers for saving and listing credit-limit approvals. A save parses the request
 * text, stamps it with the current period, hands the write to db::replyAfterWrites and sends back
 * either the done marker or an error reply. A listing takes its selector from the connection's
 * state, reads the matching approvals, joins them with customer data from a second database and
 * sends the resulting messages one at a time, waiting on WaitFlag::History between batches.
 * Database exceptions are caught inside the handlers and end as a log line, and for a save also as
 * an error reply.
 */
#include "credit/ApprovalCommands.h"

#include "credit/ApprovalRecords.h"
#include "credit/ApprovalTable.h"
#include "credit/CreditFailures.h"
#include "db/CurrentPeriod.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "db/WriteRequest.h"
#include "net/Delivery.h"
#include "net/DispatchTable.h"
#include "net/RecordMessage.h"
#include "platform/engine/Database.h"
#include "platform/text/Numbers.h"
#include "trnsvc/TransactionDispatch.h"
#include "trnsvc/TransactionRecord.h"
#include "clientsvc/ClientModuleDispatch.h"

#include <QDebug>

#include <exception>

namespace cc::credit {

using namespace cc::net;

namespace {

QString failureReply(QStringView command, const QString &reason)
{
    return DispatchTable::errorReply(command, reason);
}

// The approvals the selector asks for: the working date's, or a period's.
std::vector<Approval> selectedApprovals(engine::Database &history, const QString &year, const QString &selector,
                                        const QDate &workingDate)
{
    // One number serves two purposes: if the working date's day number is 45000, the selector
    // "45000" lists that day, while "7" lists period 7. A day other than the working date is
    // therefore looked up as a period.
    const double workingDay = text::dayNumber(workingDate);
    const double value = text::val(selector);
    if (value == workingDay)
        return approvalsOfDay(history, year, workingDay);
    return approvalsOfPeriod(history, year, value);
}

QStringList approvalRecords(engine::Database *current, const std::vector<Approval> &approvals,
                            const GeneralRowLookUp &generalRow)
{
    QStringList records;
    for (const Approval &approval : approvals) {
        std::optional<GeneralRowCredit> general;
        // Without a database or a look-up function the record is still made, with the name and
        // figures left blank.
        if (current && generalRow)
            general = generalRow(*current, approval.customerCode.trimmed());
        records << approvalRecord(approval, general);
    }
    return records;
}

} // namespace

QCoro::Task<> SaveApprovalCreditLimit(ConnectionPtr connection, QString text, CreditServices)
{
    const QStringView command = clientsvc::kSaveApprovalCreditLimit;
    // The text still starts with the command marker; cutting it off makes the field positions
    // count from 1, as readApprovalRequest expects.
    std::optional<Approval> approval = readApprovalRequest(QStringView(text).mid(command.size()));
    // Period code and year are both read before the first wait, so the stamped period and the
    // table's year belong to the same moment.
    const QString periodCode = db::currentPeriod().periodCode;
    const QString year = db::currentPeriodYear();
    // The branches fill this reply instead of returning, so one send at the end serves success and
    // failure alike.
    QString reply;
    if (!approval) {
        reply = failureReply(command, QStringLiteral("The approval date is no day number."));
    } else if (approvalTableName(year).isEmpty()) {
        reply = failureReply(command, QStringLiteral("No current period."));
    } else {
        // The request carries no period or week; both come from the server's current period code,
        // not from the client.
        approval->period = periodOfCode(periodCode);
        approval->week = weekOfCode(periodCode);
        try {
            const db::DatabasePtr history =
                co_await db::slotDatabase(*connection, db::OpenFileHistoryDepot, &db::SlotDatabases::DepoDatabase);
            // The write step captures copies, so it does not refer to this coroutine's locals
            // however late it runs.
            const Approval stored = *approval;
            // Locals, not temporaries, in the awaited call (GCC 12 destroys those twice).
            const std::function<void()> writes = [history, year, stored] { saveApproval(*history, year, stored); };
            // The pair holds the text for success and a function that turns a failure reason into
            // an error reply; the one that applies comes back as the reply.
            const db::WriteReplies replies{kSaveApprovalCreditLimitIsDone.toString(),
                                           [command](const QString &reason) { return failureReply(command, reason); }};
            const QString stepName = DispatchTable::commandName(command);
            reply = co_await db::replyAfterWrites(stepName, writes, replies);
        } catch (const std::exception &error) {
            reply = failureReply(command, QString::fromLocal8Bit(error.what()));
        }
    }
    // Success is told by the reply's text alone. Whatever failed, be it the parse, the period, the
    // database or the write, is logged here once, with the whole error reply as the reason.
    if (reply != kSaveApprovalCreditLimitIsDone)
        reportCreditFailure(connection->slot(), command, reply);
    co_await standardReplyLoop(connection, reply);
}

QCoro::Task<> SendApprovalCreditLimit(ConnectionPtr connection, QString, CreditServices services)
{
    const QStringView command = trnsvc::kGetApprovalCreditLimit;
    // Read before the first wait: the dispatcher's next request replaces it.
    const QString selector = connection->state<trnsvc::TransactionRecord>().selector;
    const QDate workingDate = services.today();
    const QString year = db::currentPeriodYear();
    // Tested before a database is opened, because without a table name there is nothing to query.
    // The History flag is set to Closed and the command ends with no message sent from here.
    if (approvalTableName(year).isEmpty()) {
        reportCreditFailure(connection->slot(), command, QStringLiteral("no current period"));
        connection->setFlag(WaitFlag::History, FlagValue::Closed);
        co_return;
    }
    QStringList records;
    try {
        const db::DatabasePtr history = co_await db::slotDatabase(*connection, db::OpenPerformanceOnline,
                                                                  &db::SlotDatabases::TrnPerformanceDatabase);
        std::vector<Approval> approvals;
        // The inner try keeps a failed query apart from a failed open: after a failed query the
        // listing goes on with no approvals, while a failed open reaches the outer catch and ends
        // the command.
        try {
            approvals = selectedApprovals(*history, year, selector, workingDate);
        } catch (const std::exception &error) {
            // No approval saved this year yet: the end message alone.
            reportCreditFailure(connection->slot(), command, QString::fromLocal8Bit(error.what()));
        }
        // The customer database is opened only when there are rows to join; otherwise this stays
        // null and approvalRecords has nothing to loop over.
        db::DatabasePtr current;
        if (!approvals.empty())
            current = co_await db::slotDatabase(*connection, db::OpenFileCustomerOnlineTRN,
                                                &db::SlotDatabases::TrnDatabase);
        // The records are finished text before this block ends, so both database handles go out of
        // scope before the waits on the client begin.
        records = approvalRecords(current.get(), approvals, services.generalRow);
    } catch (const std::exception &error) {
        reportCreditFailure(connection->slot(), command, QString::fromLocal8Bit(error.what()));
        connection->setFlag(WaitFlag::History, FlagValue::Closed);
        co_return;
    }

    const QStringList messages = approvalMessages(records);
    // The batches go without a watchdog: a slow client must not get (and count) a
    // batch twice; the wait ends with its answer or the connection.
    const RecordWait batchWait{WaitFlag::History, Watchdog::None};
    // The list holds at least the end message, so last() below is valid, and the loop stops one
    // short of it. With 120 records it sends two batches and leaves 20 records to the end message.
    for (qsizetype i = 0; i + 1 < messages.size(); ++i) {
        const int ack = co_await recordSend(connection, messages[i], batchWait);
        // A client that stops gets the bare end marker without the leftover records, and the
        // History flag is not set to Done.
        if (ack == FlagValue::Closed) {
            co_await endSend(connection, kEOF_SendingApprovalCreditLimit.toString(), Watchdog::Reply);
            co_return;
        }
    }
    co_await endSend(connection, messages.last(), Watchdog::Reply);
    connection->setFlag(WaitFlag::History, FlagValue::Done);
}

} // namespace cc::credit
