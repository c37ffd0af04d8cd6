/*
 * Answers requests for a sub-route's customers or its visit order with fixed-width records. Each
 * sender asks senderDatabase for a database, reads its rows and finishes through endSend; with no
 * database the end marker goes out alone. The visit-order senders fetch the rows with orderOf and
 * look every row up with visit, whose result decides whether the row is sent, skipped or ends the
 * walk. Two of them gather the text in walkIntoOneMessage, while SendTodaySubRouteSequence waits
 * for an answer after each record.
 */
#include "master/geography/SequenceSenders.h"

#include "master/geography/SenderDatabase.h"
#include "master/geography/SequenceRecords.h"
#include "master/geography/SubRouteCustomerTable.h"
#include "master/geography/SubRouteSequenceTable.h"
#include "net/RecordMessage.h"
#include "platform/engine/Database.h"
#include "platform/engine/WriteStep.h"

#include <exception>
#include <optional>
#include <vector>

namespace cc::master::geography {

using namespace cc::net;

namespace {

// One row of a visit order and what its customer look-up found.
enum class LookUp { Found, Gone, Failed };
// customer is filled only when result is Found; for Gone and Failed it keeps its defaults, so
// callers must test result first.
struct Visit {
    LookUp result = LookUp::Failed;
    SubRouteCustomer customer;
};

// Looks the row's customer up; a customer that is gone takes its row out of the
// order (a write step of its own), a look-up that fails deletes nothing.
Visit visit(engine::Database &db, const QString &subRoute, const SequenceRow &row, const Connection &connection,
            const char *sender)
{
    Visit result;
    try {
        const QString code = row.outletCode.trimmed();
        const std::optional<SubRouteCustomer> customer = findSubRouteCustomer(db, code);
        if (customer) {
            result.result = LookUp::Found;
            result.customer = *customer;
        } else {
            result.result = LookUp::Gone;
            engine::writeStep(QStringLiteral("DeleteSequenceRow"), [&] { deleteSequenceOutlet(db, subRoute, code); });
        }
    } catch (const std::exception &error) {
        reportSenderFailure(connection, sender, QString::fromLocal8Bit(error.what()));
        // Needed although Failed is the default: a delete that throws arrives here with Gone
        // already set, and the walk has to stop instead of skipping the row.
        result.result = LookUp::Failed;
    }
    return result;
}

// The rows of the order; nothing when there is no table (or it cannot be read).
std::optional<std::vector<SequenceRow>> orderOf(engine::Database &db, const QString &subRoute,
                                                const Connection &connection, const char *sender)
{
    // A missing table and a failed read both end as nullopt, but only the failed read is reported.
    // A table without rows gives an empty vector instead.
    try {
        return visitOrder(db, subRoute);
    } catch (const std::exception &error) {
        reportSenderFailure(connection, sender, QString::fromLocal8Bit(error.what()));
    }
    return std::nullopt;
}

// The one-message walk: what `append` makes of each found row, until the first
// look-up that fails.
template <class Append>
QString walkIntoOneMessage(engine::Database &db, const QString &subRoute, const Connection &connection,
                           const char *sender, Append append)
{
    QString text;
    // The order is copied into memory before the walk, so the deletes visit makes do not disturb
    // the loop. There is no co_await in here: the whole walk finishes before the calling sender
    // can be suspended again.
    const std::optional<std::vector<SequenceRow>> order = orderOf(db, subRoute, connection, sender);
    if (!order)
        return text;
    for (const SequenceRow &row : *order) {
        const Visit found = visit(db, subRoute, row, connection, sender);
        // Rows already appended are kept: if five rows are walked and the third look-up fails, the
        // records of the first two still go out.
        if (found.result == LookUp::Failed)
            break;
        if (found.result == LookUp::Found)
            text += append(row, found.customer);
    }
    return text;
}

} // namespace

// The parameters are taken by value so that they live in the coroutine's own frame; references
// could dangle once the first co_await suspends it.
QCoro::Task<> SendSubRouteCustomerListTurbo(ConnectionPtr connection, QString subRoute)
{
    const char *sender = "SendSubRouteCustomerListTurbo";
    QString message = kEOF_TodayCallsSequence.toString();
    const db::DatabasePtr database = co_await senderDatabase(connection, sender);
    if (database) {
        try {
            // Three customers make 26 characters of marker followed by 3 x 370 = 1110 characters
            // of records.
            for (const SubRouteCustomer &customer : customersOfSubRoute(*database, subRoute))
                message += subRouteCustomerRecord(customer);
        } catch (const std::exception &error) {
            reportSenderFailure(*connection, sender, QString::fromLocal8Bit(error.what()));
            // Drops any records already appended, so a failure sends the bare marker and not a
            // part of the list; walkIntoOneMessage keeps its part.
            message = kEOF_TodayCallsSequence.toString();
        }
    }
    co_await endSend(connection, message, Watchdog::LongRow);
}

QCoro::Task<> SendTodaySubRouteSequenceTurbo(ConnectionPtr connection, QString subRoute)
{
    const char *sender = "SendTodaySubRouteSequenceTurbo";
    QString message = kEOF_TodayCallsSequence.toString();
    const db::DatabasePtr database = co_await senderDatabase(connection, sender);
    if (database)
        message += walkIntoOneMessage(*database, subRoute, *connection, sender,
                                      [](const SequenceRow &, const SubRouteCustomer &customer) {
                                          return subRouteCustomerRecord(customer);
                                      });
    co_await endSend(connection, message, Watchdog::Reply);
}

QCoro::Task<> SendOutletSequenceInSubRoute(ConnectionPtr connection, QString subRoute)
{
    const char *sender = "SendOutletSequenceInSubRoute";
    QString message = kEOF_OutletSequenceInSubRoute.toString();
    const db::DatabasePtr database = co_await senderDatabase(connection, sender);
    // The text uses only the row, yet the customer is still looked up, because that decides
    // whether the row belongs in the list. Three rows found give 32 + 3 x 40 = 152 characters.
    if (database)
        message += walkIntoOneMessage(*database, subRoute, *connection, sender,
                                      [](const SequenceRow &row, const SubRouteCustomer &) {
                                          return outletSequenceRow(row.outletCode, row.lastUpdate);
                                      });
    const int sent = co_await endSend(connection, message, Watchdog::Find);
    // Passes a closed send on to the Customer flag, the one SendTodaySubRouteSequence waits on for
    // its answers.
    if (sent == FlagValue::Closed)
        connection->setFlag(WaitFlag::Customer, FlagValue::Closed);
}

QCoro::Task<> SendTodaySubRouteSequence(ConnectionPtr connection, QString subRoute)
{
    const char *sender = "SendTodaySubRouteSequence";
    const db::DatabasePtr database = co_await senderDatabase(connection, sender);
    std::optional<std::vector<SequenceRow>> order;
    if (database)
        order = orderOf(*database, subRoute, *connection, sender);
    // With no database, no table or a failed read the loop is passed over and the end marker is
    // still sent, so the client is told the list is over.
    if (order) {
        for (const SequenceRow &row : *order) {
            // Another connection may rewrite the order while this one waits: a
            // row it removed is looked up like any other and skipped when gone.
            const Visit found = visit(*database, subRoute, row, *connection, sender);
            if (found.result == LookUp::Failed)
                break;
            if (found.result == LookUp::Gone)
                continue;
            const QString message = kSendingCallsSequence.toString() + subRouteCustomerRecord(found.customer);
            const RecordWait how{WaitFlag::Customer, Watchdog::ListRecord};
            const int answer = co_await recordSend(connection, message, how);
            // Only Closed ends the sender here; after any other answer the next row follows.
            if (answer == FlagValue::Closed)
                co_return;  // a stop: nothing more, not even the end message
        }
    }
    const QString end = kEOF_TodayCallsSequence.toString();
    co_await endSend(connection, end);
}

} // namespace cc::master::geography
