/*
 * Lists, removes, adds and changes the rows that tie a customer to a division. The list gathers
 * its rows and their guarantee totals first and sends them afterwards. The writing handlers read
 * their fixed-width request, then pass a closure to storeAndReply that changes the row, the
 * customer counters and the sub-route visit orders in one write step. The row as it stood before
 * the change has to be known in each of them, since the counters move from its old place to the
 * new one.
 */
#include "master/customerextras/DivisionRowCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "master/MasterRequests.h"
#include "master/customerextras/CodeGroupRecords.h"
#include "master/customerextras/DivisionRowRecords.h"
#include "master/customers/BankGuaranteeTable.h"
#include "master/customers/CustomerOutletCounters.h"
#include "master/customers/CustomerTable.h"
#include "master/customers/DivisionRowTable.h"
#include "master/geography/SubRouteSequenceTable.h"
#include "net/Delivery.h"
#include "net/RecordMessage.h"
#include "platform/text/Padding.h"
#include "platform/engine/Database.h"

namespace cc::master::customerextras {

using namespace cc::net;
using customers::DivisionRow;
using geography::SequenceMode;

namespace {

// One division row with the guarantees valid for it, looked up before sending starts so that
// building a record needs no database.
struct ListedRow {
    DivisionRow row;
    customers::ValidGuarantees guarantees;
};

// The customer leaves one visit order and takes its place in another (either
// blank: that part is left out).
void moveInVisitOrders(cc::engine::Database &db, const QString &code, const QString &from, const QString &to,
                       int position, const QDate &workingDate)
{
    // The removal comes first. If both names are the same sub-route, the customer is taken out and
    // placed again at the new position; in the other order the removal would undo the placing.
    if (!from.isEmpty())
        geography::UpdateSubRouteSequence(db, {code, SequenceMode::Remove, position, from, workingDate});
    if (!to.isEmpty())
        geography::UpdateSubRouteSequence(db, {code, SequenceMode::Place, position, to, workingDate});
}

// A new division row: blanks, zeros, no hold.
DivisionRow freshRow(const QString &code, const QString &division, const QDate &workingDate)
{
    DivisionRow row;
    row.code = code;
    row.groupCode = division;
    row.description = QStringLiteral(" ");
    row.handleBySalesman = QStringLiteral(" ");
    row.underSubRouteCode = QStringLiteral(" ");
    // These three are filled to their full field width, while the other text fields get a single
    // blank.
    row.secondCC1 = QString(kSecondCC1Width, u' ');
    row.secondCC2 = QString(kSecondCC2Width, u' ');
    row.secondCC3 = QString(kSecondCC3Width, u' ');
    row.userId = QStringLiteral(" ");
    row.statusCust = 0;
    row.lastUpdate = workingDate;
    return row;
}

// An empty result means the codes are accepted. The arguments must arrive trimmed, since a code
// made of blanks would not count as empty here.
QString codeRefusal(const QString &code, const QString &division)
{
    if (code.isEmpty() || division.isEmpty())
        return QStringLiteral("The customer or the division code is blank.");
    if (code.size() > kCodeColumnWidth)
        return QStringLiteral("The customer code is longer than 12 characters.");
    return QString();
}

// A write of one division row: refused codes write nothing; the reply by the
// standard reply loop.
QCoro::Task<> answerRowWrite(ConnectionPtr connection, QStringView command, QString code, QString division,
                             QString done, detail::Writes writes, std::chrono::milliseconds watchdog)
{
    // The closure in writes refers to local variables of the calling handler. They stay alive
    // because the caller awaits this coroutine to its end; starting it without awaiting would
    // leave those references dangling. The check stands before storeAndReply, so a refused code
    // never runs the closure.
    const QString refusal = codeRefusal(code, division);
    QString reply;
    if (refusal.isEmpty())
        reply = co_await storeAndReply(*connection, command, done, writes);
    else
        reply = failureReply(*connection, command)(refusal);
    co_await standardReplyLoop(connection, reply, watchdog);
    connection->currentText.clear();
}

} // namespace

QCoro::Task<> GetCustomerMultiDivision(ConnectionPtr connection, QString text, ExtrasServices services)
{
    const QString code = cc::text::trimBlanks(behind(text, clientsvc::kGetCustomerMultiDivision));
    std::vector<ListedRow> listed;
    try {
        const db::DatabasePtr database = co_await extrasDatabase(*connection);
        const QDate workingDate = services.workingDate();
        const auto rows = customers::divisionRowsOf(*database, code);
        // No division row table gives no value, which is treated as an empty list and not as a
        // failure.
        for (const DivisionRow &row : rows.value_or(std::vector<DivisionRow>())) {
            // Only guarantees valid on the working date count for the row's division. The division
            // code is trimmed for this lookup, while the row itself is listed as stored. When the
            // lookup has no value, the row is still listed with a default count and total.
            const auto valid =
                customers::validGuarantees(*database, code, cc::text::trimBlanks(row.groupCode), workingDate);
            listed.push_back({row, valid.value_or(customers::ValidGuarantees())});
        }
    } catch (const std::exception &error) {
        // Rows gathered before the failure are dropped, so the client does not take part of a list
        // for the whole. The sending below still runs, with a count of zero.
        reportFailure(*connection, clientsvc::kGetCustomerMultiDivision, QString::fromLocal8Bit(error.what()));
        listed.clear();
    }
    RecordList how;
    how.wait = {WaitFlag::List, Watchdog::ListRecord};
    how.endMarker = kEOF_CustomerMultiDivision.toString();
    how.endWatchdog = Watchdog::Reply;
    // The end marker is wanted even when the client stops the list early.
    how.endsAfterStop = true;
    // Builds the text for an index on request and ignores the second argument, so asking twice for
    // an index gives the same record. It reads listed by reference, which therefore must not
    // change until sendRecordList has finished.
    const RecordAt recordAt = [&](qsizetype index, bool) {
        const ListedRow &l = listed[index];
        return kCustomerMultiDivisionInfo.toString() + divisionRowRecord(l.row, l.guarantees.count, l.guarantees.total);
    };
    co_await sendRecordList(connection, qsizetype(listed.size()), recordAt, how);
    connection->currentText.clear();
}

QCoro::Task<> RemoveMultiDivision(ConnectionPtr connection, QString text, ExtrasServices services)
{
    const QStringView command = clientsvc::kRemoveMultiDivision;
    const cc::text::FixedRecord request(kRemovalFields, behind(text, command));
    const QString code = request.trimmed("Code");
    const QString division = request.trimmed("GroupCode");
    const QString subRoute = request.trimmed("SubRoute");
    const QDate workingDate = services.workingDate();
    // Capturing by reference works because this handler awaits the write below, which keeps its
    // local variables alive while the closure runs.
    const detail::Writes writes = [&](cc::engine::Database &db) {
        // The deleted row is handed back because the counters need the place it had; with no new
        // row to count, the second place is nullopt.
        const std::optional<DivisionRow> gone = customers::deleteDivisionRow(db, code, division);
        // A removal that deleted nothing moves no counter.
        customers::moveDivisionRowCounters(services.counters, db, code, gone, std::nullopt);
        // A customer saved under the division still names it: made general,
        // so that the calendar's arrival does not make the row again from it.
        customers::dropCustomerDivision(db, code, division);
        // The empty target leaves out the placing, so the position of 0 puts the customer nowhere.
        // The sub-route to leave is the one named in the request, not the one in the deleted row.
        moveInVisitOrders(db, code, subRoute, QString(), 0, workingDate);
    };
    const QString reply = co_await storeAndReply(*connection, command, kRemoveMultiDivisionIsDone.toString(), writes);
    co_await standardReplyLoop(connection, reply);
    connection->currentText.clear();
    connection->resultText.clear();
}

QCoro::Task<> AddMultiCycle(ConnectionPtr connection, QString text, ExtrasServices services)
{
    const QStringView command = clientsvc::kAddMultiCycle;
    const cc::text::FixedRecord r(kMultiCycleFields, behind(text, command));
    const QString code = r.trimmed("Code");
    const QString division = r.trimmed("GroupCode");
    const QDate workingDate = services.workingDate();
    // Serves new and existing rows alike. It runs only after answerRowWrite has accepted both
    // codes, although it is defined before that check.
    const detail::Writes writes = [&](cc::engine::Database &db) {
        // The stored row is kept unchanged beside the edited copy, as the counters below compare
        // the two.
        const std::optional<DivisionRow> stored = customers::findDivisionRow(db, code, division);
        DivisionRow row = stored.value_or(freshRow(code, division, workingDate));
        // Both amounts start at zero so that the calculation below also holds for a new row: with
        // a limit of 500, the remaining credit is 0 - 0 + 500 = 500.
        if (!stored) {
            row.creditLimit = 0;
            row.creditRemains = 0;
        }
        const double limit = r.number("CreditLimit");
        row.code = code;
        row.outletType = r.trimmed("OutletType");
        row.groupCode = division;
        row.description = r.trimmed("Description");
        // The remaining credit follows the change of the limit.
        row.creditRemains = row.creditRemains - row.creditLimit + limit;
        // The limit may be replaced only after the remaining credit has been worked out from the
        // old one. With a stored limit of 1000, 300 remaining and a new limit of 1500, the
        // customer gets 300 - 1000 + 1500 = 800. A new limit of 500 gives -200, as the 700 already
        // used still counts.
        row.creditLimit = limit;
        row.creditTerm = r.number("CreditTerm");
        row.bgRatio = r.number("BGRatio");
        row.hasDownLine = r.number("HasDownLine");
        row.installment = r.number("Installment");
        row.intallmentInterval = r.number("IntallmentInterval");
        // A blank salesman or sub-route in the request does not clear anything: the stored value
        // stays, or the single blank of a fresh row.
        if (!r.trimmed("HandleBySalesman").isEmpty())
            row.handleBySalesman = r.trimmed("HandleBySalesman");
        if (!r.trimmed("UnderSubRouteCode").isEmpty())
            row.underSubRouteCode = r.trimmed("UnderSubRouteCode");
        // Read with field and not trimmed, unlike the texts above, and written even when blank.
        row.secondCC1 = r.field("SecondCC1");
        row.secondCC2 = r.field("SecondCC2");
        row.secondCC3 = r.field("SecondCC3");
        // Writing the row releases a hold on it.
        row.userId = QStringLiteral(" ");
        row.statusCust = 0;
        row.lastUpdate = workingDate;
        customers::writeDivisionRow(db, row);
        // A stored row leaves the counters of the place it had, whatever
        // previous place the request names (a retry names "@@New@@" again).
        customers::moveDivisionRowCounters(services.counters, db, code, stored, row);

        // Taken from the row and not from the request, because a blank request keeps the stored
        // sub-route and the visit order has to match what was written. For a fresh row without
        // one, trimming turns the single blank into an empty text, and no placing happens.
        const QString subRoute = cc::text::trimBlanks(row.underSubRouteCode);
        const QString previousSubRoute = r.trimmed("PreviousSubRoute");
        // The new-row mark is not a sub-route. It becomes an empty text here so that no removal is
        // tried under that name.
        const QString from = previousSubRoute == kNewRowMark ? QString() : previousSubRoute;
        moveInVisitOrders(db, code, from, subRoute, sequencePosition(r.field("Position")), workingDate);
    };
    co_await answerRowWrite(connection, command, code, division, kAddMultiCycle_Accepted.toString(), writes, Watchdog::Reply);
}

QCoro::Task<> UpdateMultiDivisionCycle(ConnectionPtr connection, QString text, ExtrasServices services)
{
    const QStringView command = clientsvc::kUpdateMultiDivisionCycle;
    const cc::text::FixedRecord r(kDivisionCycleFields, behind(text, command));
    const QString code = r.trimmed("Code");
    const QString division = r.trimmed("GroupCode");
    const QDate workingDate = services.workingDate();
    // Changes only the sub-route, the salesman and the three SecondCC texts. For a stored row the
    // credit values and a hold stay as they were read, whereas AddMultiCycle recalculates the
    // credit and releases the hold.
    const detail::Writes writes = [&](cc::engine::Database &db) {
        // The stored row first: the counters move from its old place.
        const std::optional<DivisionRow> stored = customers::findDivisionRow(db, code, division);
        DivisionRow row = stored.value_or(freshRow(code, division, workingDate));
        // Blank values overwrite here, in contrast to AddMultiCycle. That is how a customer is
        // taken off a sub-route without removing the row.
        row.underSubRouteCode = r.field("UnderSubRouteCode");
        row.handleBySalesman = r.field("HandleBySalesman");
        row.secondCC1 = r.field("SecondCC1");
        row.secondCC2 = r.field("SecondCC2");
        row.secondCC3 = r.field("SecondCC3");
        customers::writeDivisionRow(db, row);

        // The row, the counters and the visit orders agree: a blank new
        // sub-route leaves the customer under no sub-route of the division
        // (stored blank, counted under none, placed in no visit order).
        const QString subRoute = r.trimmed("UnderSubRouteCode");
        // Gets the row as read and the row as written. Without a stored row the first is empty, so
        // there is no old place to leave.
        customers::moveDivisionRowCounters(services.counters, db, code, stored, row);
        moveInVisitOrders(db, code, r.trimmed("PreviousSubRoute"), subRoute, sequencePosition(r.field("Position")),
                          workingDate);
    };
    // The reply waits under the Find watchdog here, while AddMultiCycle uses the Reply one.
    co_await answerRowWrite(connection, command, code, division, kUpdateMultiDivisionCycle_Accepted.toString(), writes, Watchdog::Find);
}

} // namespace cc::master::customerextras
