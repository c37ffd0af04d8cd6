/*
 * Answers a request for full customer records: the text is parsed into two filters and an order,
 * the slot's database is opened, and the matching rows are sent one by one, each waiting for the
 * client's answer. A division filter takes the path over division rows and general rows, other
 * requests read the general rows alone. Both paths send the count through sendCount and the
 * records through one RecordSender, whose running number is compared with the number the client
 * acknowledged last, kept in the connection's ClientModuleRecord. A false result from a sending
 * step means the client stopped, and the listing must then end without sending more.
 */
#include "master/customerlists/FullCustomerCommands.h"

#include "calendar/year/CalendarState.h"
#include "clientsvc/ClientModuleDispatch.h"
#include "clientsvc/ClientModuleRecord.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/customerlists/CustomerListRecords.h"
#include "master/customerlists/FullCustomerRecords.h"
#include "master/customerlists/FullCustomerTable.h"
#include "net/Delivery.h"
#include "platform/engine/ValueCoercion.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

#include <QDebug>

#include <cmath>
#include <optional>
#include <vector>

namespace cc::master::customerlists {

using namespace cc::net;

namespace {

// The parsed request. The kinds may still be any 16-bit number; which of them are acceptable is
// decided by the listings, not by the parser.
struct Request {
    int kind1 = 0;
    QString value1;
    int kind2 = 0;
    QString value2;
    bool byCode = false;
};

// A kind: the leading number, halves to even; nothing outside 16 bits.
std::optional<int> kindOf(const QString &field)
{
    // Halves go to the even neighbour: 2.5 becomes kind 2 and 3.5 becomes kind 4.
    const double n = cc::engine::roundHalfEven(cc::text::val(field));
    // Written as a negated range so that a NaN, for which every comparison is false, is refused
    // too. The check must precede the cast, which is undefined for values an int cannot hold.
    if (!(n >= -32768 && n <= 32767))
        return std::nullopt;
    return static_cast<int>(n);
}

std::optional<Request> requestOf(const QString &text)
{
    // The marker is cut off by its length without being compared, so the text must already be
    // known to begin with it.
    const QString rest = cc::text::trimBlanks(QStringView(text).mid(clientsvc::kGetAllCustomersOnly.size()));
    const cc::text::FixedRecord fields(kCustomersOnlyRequest, rest);
    const std::optional<int> kind1 = kindOf(fields.trimmed("Kind1"));
    const std::optional<int> kind2 = kindOf(fields.trimmed("Kind2"));
    // One kind out of range rejects the whole request, even if the other is usable.
    if (!kind1 || !kind2)
        return std::nullopt;
    return Request{*kind1, fields.trimmed("Value1"), *kind2, fields.trimmed("Value2"),
                   cc::text::val(fields.trimmed("Order")) != 0};
}

// The column of a kind; kind 6, the division, is GroupCode of the division rows.
QString columnOf(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("Code");
    case 2: return QStringLiteral("OutletType");
    case 3: return QStringLiteral("UnderSubRouteCode");
    case 4: return QStringLiteral("HandleBySalesman");
    // Kinds 5 and 6 share a column name but not a table: kind 6 leads to the division rows, while
    // kind 5 alone stays with the general rows.
    case 5:
    case 6: return QStringLiteral("GroupCode");
    // An empty column name must not reach a filter, so callers test the kind with isFilterKind
    // before they use a kind from the request here.
    default: return QString();
    }
}

// Kind 0 is no filter but is still a valid first kind, so callers that accept it test for it
// separately.
bool isFilterKind(int kind)
{
    return kind >= 1 && kind <= 6;
}

void reportFullListFailure(const Connection &connection, const QString &reason)
{
    qWarning().noquote() << QStringLiteral("client-module connection %1: SendCustomersOnly: %2")
                                .arg(connection.slot())
                                .arg(reason);
}

// The number the client acknowledged last with "@@AllCustomersAccepted@@".
double acknowledgedNumber(Connection &connection)
{
    return cc::text::val(connection.state<clientsvc::ClientModuleRecord>().lastCustomerText);
}

// The count message, acknowledged once, without a watchdog; false on a stop.
QCoro::Task<bool> sendCount(ConnectionPtr connection, int count)
{
    Delivery delivery(connection, WaitFlag::Customer);
    if (!delivery.send(kListOfCustomersAre.toString() + QString::number(count)))
        co_return false;
    // Waits once and never repeats the message; whatever answer comes, other than Closed, lets the
    // listing go on.
    const int answer = co_await delivery.wait();
    co_return answer != FlagValue::Closed;
}

// One record: sent again on the watchdog only while the number the client
// acknowledged last is not the record's and none of it waits unsent; with bytes
// unsent the listing waits for the client without sending. False on a stop.
QCoro::Task<bool> sendRecord(ConnectionPtr connection, QString record, int number)
{
    Delivery delivery(connection, WaitFlag::Customer, Watchdog::Report);
    if (!delivery.send(record))
        co_return false;
    // Set once a timeout finds bytes still unsent, and never cleared for this record: from then on
    // it is not sent again, and only an answer or a stop ends the wait.
    bool quiet = false;
    for (;;) {
        const int answer = co_await delivery.wait();
        if (answer == FlagValue::Closed)
            co_return false;
        if (answer != FlagValue::TimedOut)
            co_return true;
        // The watchdog may fire although the record was acknowledged. If record 7 times out and
        // the client's last number is 7, it counts as delivered; sending it again would give the
        // client a duplicate.
        if (!quiet && acknowledgedNumber(*connection) == number)
            co_return true;
        if (quiet || connection->bytesRemaining != 0) {
            quiet = true;
            // The flag still holds the timeout, and this path goes back to wait() without a new
            // send, so it is set to Waiting by hand.
            connection->setFlag(WaitFlag::Customer, FlagValue::Waiting);
            continue;
        }
        if (!delivery.send(record))
            co_return false;
    }
}

// Builds the records of a listing and sends them, numbered on from 1.
class RecordSender {
public:
    // The working date is fixed here for the whole listing, so every record's guarantees are
    // figured for the same day even if the calendar moves on while the client is slow.
    RecordSender(ConnectionPtr connection, db::DatabasePtr database, QDate workingDate)
        : connection_(std::move(connection)), database_(std::move(database)), workingDate_(workingDate)
    {
    }

    // The record of `general` with the values of its listed row; `withDivisionRows`
    // adds the customer's division rows to the assignment count.
    QString record(const customers::Customer &general, const ListedValues &listed, bool withDivisionRows) const
    {
        // The counts keep their initial values when divisionRowsOf gives nothing, which differs
        // from an empty list: that gives a row count of 1.
        RecordFigures figures;
        addGuarantees(*database_, general.code, workingDate_, figures);
        const std::optional<std::vector<customers::DivisionRow>> rows = divisionRowsOf(*database_, general.code);
        if (rows) {
            // The general row counts as one. With two division rows and three filled slots in the
            // listed row, the row count is 3 and the assignment count 1 + 3 = 4; if the division
            // rows are added and have one and no filled slots, it grows by 2 and 1 to 7.
            figures.rowCount = static_cast<int>(rows->size()) + 1;
            figures.assignmentCount = 1 + filledSlots(listed.secondCC);
            if (withDivisionRows)
                for (const customers::DivisionRow &row : *rows)
                    figures.assignmentCount += 1 + filledSlots({row.secondCC1, row.secondCC2, row.secondCC3});
        }
        // Uses the sub-route of the listed row, so a division row shows its own chain and not that
        // of the general row.
        addSubRouteChain(*database_, listed.underSubRouteCode, figures);
        return fullCustomerRecord(general, listed, figures);
    }

    // Sends the next record, numbered on from 1; false on a stop.
    QCoro::Task<bool> send(const customers::Customer &general, ListedValues listed, bool withDivisionRows)
    {
        // The number is not part of the record's text, so the client has to count along. It rises
        // only for records really sent, not for rows the caller passes over.
        const int number = ++counter_;
        const QString text = record(general, listed, withDivisionRows);
        const bool sent = co_await sendRecord(connection_, text, number);
        co_return sent;
    }

private:
    ConnectionPtr connection_;
    db::DatabasePtr database_;
    QDate workingDate_;
    int counter_ = 0;
};

QCoro::Task<db::DatabasePtr> fullCustomerDatabase(ConnectionPtr connection)
{
    db::DatabasePtr database;
    try {
        database = co_await db::slotDatabase(*connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
    } catch (const std::exception &error) {
        // The failure is logged and the pointer stays null, which the caller has to test before
        // using it.
        reportFullListFailure(*connection, QString::fromLocal8Bit(error.what()));
    }
    co_return database;
}

QCoro::Task<> noRecords(ConnectionPtr connection)
{
    co_await singleSend(connection, kAllCustomers_NoRecords.toString());
}

// The division-table listing: the division rows, then the general rows held as
// a whole, each joined to the customer's general row.
QCoro::Task<> SendCustomersOnlyMultiDivision(ConnectionPtr connection, db::DatabasePtr database, Request request)
{
    // Reached also when only the second kind is 6, so the first kind still needs its range check
    // here; 0 is allowed and means that the division is the only filter.
    if (!isFilterKind(request.kind1) && request.kind1 != 0) {
        co_await noRecords(connection);
        co_return;
    }
    const bool divisionFirst = request.kind1 == 6;
    std::vector<ColumnFilter> divisionFilters;
    std::vector<ColumnFilter> generalFilters;
    if (divisionFirst) {
        divisionFilters.push_back({columnOf(6), request.value1});
        if (isFilterKind(request.kind2)) {
            divisionFilters.push_back({columnOf(request.kind2), request.value2});
            // The general rows name their division between dollar signs: for the value "North" the
            // filter becomes "$North$", while the division rows are matched on plain "North".
            generalFilters.push_back({QStringLiteral("Division"), QLatin1Char('$') + request.value1 + QLatin1Char('$')});
            generalFilters.push_back({columnOf(request.kind2), request.value2});
        } else {
            // Without a usable second filter the general rows are matched on their own GroupCode,
            // not on Division.
            generalFilters.push_back({columnOf(6), request.value1});
        }
    } else if (request.kind1 == 0) {
        // Only the division rows are narrowed here; the filter list for the general rows stays
        // empty.
        divisionFilters.push_back({columnOf(6), request.value2});
    } else {
        divisionFilters.push_back({columnOf(request.kind1), request.value1});
        divisionFilters.push_back({columnOf(6), request.value2});
        generalFilters.push_back({columnOf(request.kind1), request.value1});
        generalFilters.push_back({QStringLiteral("Division"), QLatin1Char('$') + request.value2 + QLatin1Char('$')});
    }

    RecordSender sender(connection, database, calendar::calendarState().workingDate);
    std::vector<customers::DivisionRow> divisionRows;
    std::vector<customers::Customer> generalRows;
    // The handler only notes the failure, because C++ does not allow co_await inside a catch
    // block; the answer is sent after it.
    bool readable = true;
    try {
        // Both lists are read before anything is sent, so a failure in either can still be
        // answered with the no-records marker alone.
        divisionRows = divisionRowsMatching(*database, divisionFilters, request.byCode);
        generalRows = generalCustomersMatching(*database, generalFilters, request.byCode);
    } catch (const std::exception &error) {
        reportFullListFailure(*connection, QString::fromLocal8Bit(error.what()));
        readable = false;
    }
    if (!readable) {
        co_await noRecords(connection);
        co_return;
    }
    // An announcement, not a promise: division rows without a general row are included, and the
    // general rows are read again later, so fewer or more records may follow.
    const int count = static_cast<int>(divisionRows.size() + generalRows.size());
    const bool goOn = co_await sendCount(connection, count);
    if (!goOn)
        co_return;

    for (const customers::DivisionRow &row : divisionRows) {
        std::optional<customers::Customer> general;
        bool found = true;
        try {
            // Looked up only when the row's turn comes, so the customer's name and address are
            // current although the division rows were read before the count.
            general = customers::findCustomer(*database, row.code);
        } catch (const std::exception &error) {
            reportFullListFailure(*connection, QString::fromLocal8Bit(error.what()));
            found = false;
        }
        if (!found) {
            co_await noRecords(connection);
            co_return;
        }
        if (!general)
            continue;  // counted, but no record without a general row
        const ListedValues listed = listedValues(row);
        // The flag is false because each division row gets a record of its own; the assignment
        // count then covers the listed row only.
        const bool sent = co_await sender.send(*general, listed, false);
        if (!sent)
            co_return;
    }
    // The general pass reads its rows again: those of this moment.
    try {
        generalRows = generalCustomersMatching(*database, generalFilters, request.byCode);
    } catch (const std::exception &error) {
        reportFullListFailure(*connection, QString::fromLocal8Bit(error.what()));
        co_return;
    }
    for (const customers::Customer &row : generalRows) {
        const ListedValues listed = listedValues(row);
        const bool sent = co_await sender.send(row, listed, false);
        if (!sent)
            co_return;
    }
    co_await singleSend(connection, kAllCustomers_EOF.toString());
}

} // namespace

QCoro::Task<> GetAllCustomersOnly(ConnectionPtr connection, QString text)
{
    // Must happen before the first record: a "1" left from an earlier listing would make a timeout
    // of the new record 1 look like an acceptance.
    connection->state<clientsvc::ClientModuleRecord>().lastCustomerText.clear();
    const std::optional<Request> request = requestOf(text);
    if (!request) {
        co_await noRecords(connection);
        co_return;
    }
    const db::DatabasePtr database = co_await fullCustomerDatabase(connection);
    if (!database)
        co_return;
    // Comes before the range check below because a 6 in either place changes the tables read; the
    // division listing checks the first kind itself.
    if (request->kind1 == 6 || request->kind2 == 6) {
        co_await SendCustomersOnlyMultiDivision(connection, database, *request);
        co_return;
    }
    // Only the first kind is refused. A second kind of 9, say, just adds no filter.
    if (request->kind1 < 0 || request->kind1 > 6) {
        co_await noRecords(connection);
        co_return;
    }
    std::vector<ColumnFilter> filters;
    if (isFilterKind(request->kind1))
        filters.push_back({columnOf(request->kind1), request->value1});
    if (isFilterKind(request->kind2))
        filters.push_back({columnOf(request->kind2), request->value2});

    std::vector<customers::Customer> customers;
    bool readable = true;
    try {
        customers = generalRowsMatching(*database, filters, request->byCode);
    } catch (const std::exception &error) {
        reportFullListFailure(*connection, QString::fromLocal8Bit(error.what()));
        readable = false;
    }
    if (!readable) {
        co_await noRecords(connection);
        co_return;
    }
    if (!customers.empty()) {
        const int count = static_cast<int>(customers.size());
        const bool goOn = co_await sendCount(connection, count);
        if (!goOn)
            co_return;
    }
    RecordSender sender(connection, database, calendar::calendarState().workingDate);
    for (const customers::Customer &customer : customers) {
        const ListedValues listed = listedValues(customer);
        // Each customer appears once here, so the flag is true and the assignments of the division
        // rows are added to this single record.
        const bool sent = co_await sender.send(customer, listed, true);
        if (!sent)
            co_return;
    }
    co_await singleSend(connection, kAllCustomers_EOF.toString());
}

} // namespace cc::master::customerlists
