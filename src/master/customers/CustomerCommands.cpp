/*
 * Answers five customer commands: save, delete, two finds and the tax properties. Each handler
 * cuts its arguments out of the fixed positions of the text, opens the customer database in the
 * connection's slot, lets the table and record functions do the work, and sends one reply. The
 * save and the delete pack their statements into a callback for storeWrites and compose the
 * success reply only after it has returned without a failure. Errors are caught and reported
 * inside the handler, so the client still gets an answer, and the connection's current text is
 * cleared after sending.
 */
#include "master/customers/CustomerCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "clientsvc/ClientModuleRecord.h"
#include "db/CurrentPeriod.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "db/WriteRequest.h"
#include "master/MasterRequests.h"
#include "master/customers/AssignedItemTable.h"
#include "master/customers/CustomerFind.h"
#include "master/customers/CustomerRecords.h"
#include "master/customers/CustomerTable.h"
#include "master/customers/CustomerTaxTable.h"
#include "master/customers/DivisionRowTable.h"
#include "master/customers/RecordCardCounts.h"
#include "master/geography/AccessDateTable.h"
#include "master/geography/SubRouteSequenceTable.h"
#include "net/Delivery.h"
#include "net/DispatchTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "schema/Creators.h"
#include "db/DatabaseFiles.h"

#include <exception>
#include <optional>

namespace cc::master::customers {

using namespace cc::net;

namespace {

QString errorText(const std::exception &error)
{
    return QString::fromLocal8Bit(error.what());
}

QCoro::Task<db::DatabasePtr> customerDatabase(Connection &connection)
{
    return db::slotDatabase(connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
}

QString refusalText(SaveOutcome outcome)
{
    // SaveOutcome::Stored falls to the default text as well; ADDCUSTOMERS uses that on purpose to
    // get the general failure message.
    switch (outcome) {
    case SaveOutcome::BlankDivision:
        return QStringLiteral("The record names no division: nothing was saved.");
    case SaveOutcome::CodeRefused:
        return QStringLiteral("The customer code is blank or longer than 12 characters: nothing was saved.");
    case SaveOutcome::NumberRefused:
        return QStringLiteral("The visit position or a day number is out of range: nothing was saved.");
    default:
        return QStringLiteral("The customer could not be saved.");
    }
}

// The record-card counts of this year's history, on the connection's history
// slot (made empty when the year has none). A history database that cannot be
// opened is not taken for zero counts: the failure ends the find.
std::array<int, 3> recordCardsOf(Connection &connection, const QString &code)
{
    // The slot must be opened for the year before DepoHistoryDatabase is dereferenced. An
    // exception from the opening or the counting is left to pass through to the find, which then
    // stops with the part it has built.
    const QString year = db::currentPeriodYear();
    db::SlotDatabases &slot = db::slotDatabases(connection);
    db::OpenFileHistoryOnline(slot, year);
    return CountOutletRecordCards(*slot.DepoHistoryDatabase, code, year);
}

} // namespace

QCoro::Task<> ADDCUSTOMERS(ConnectionPtr connection, QString text, CustomerServices services)
{
    const QStringView command = clientsvc::kADDCUSTOMERS;
    SaveRequest request{text.mid(command.size()), false, QString(), services.workingDate()};
    QString reply;
    // The record is checked before the database is opened, so a refused one costs no write step
    // and gets its specific reason.
    if (const std::optional<SaveOutcome> refused = refusalOf(request.record)) {
        reply = DispatchTable::errorReply(command, refusalText(*refused));
    } else {
        try {
            const db::DatabasePtr database = co_await customerDatabase(*connection);
            SaveResult result;
            // The callback holds references to locals of this coroutine. That works because
            // storeWrites is awaited here, which keeps the frame, the request and the result alive
            // until the writes are over.
            const std::function<void()> writes = [&] {
                result = SaveCustomerRecord(*database, request, services.counters);
            };
            const std::optional<QString> failure = co_await storeWrites(QStringLiteral("ADDCUSTOMERS"), writes);
            if (failure)
                reportFailure(*connection, command, *failure);
            else
                reply = kAddCustomersDone.toString() + cc::text::str(double(result.customers));
        } catch (const std::exception &error) {
            reportFailure(*connection, command, errorText(error));
        }
        // The reply is still empty only when the step failed or something was thrown. The client
        // then gets the general text, while the detailed error goes to reportFailure.
        if (reply.isEmpty())
            reply = DispatchTable::errorReply(command, refusalText(SaveOutcome::Stored));
    }
    co_await singleSend(connection, reply);
    connection->currentText.clear();
}

QCoro::Task<> DELETERECORD(ConnectionPtr connection, QString text, CustomerServices services)
{
    const QStringView command = clientsvc::kDELETERECORD;
    // The code as sent: not trimmed, not upper-cased.
    const QString code = cc::text::readLengthKey(text, command.size() + 1).key;
    const QDate workingDate = services.workingDate();
    QString reply;
    try {
        const db::DatabasePtr database = co_await customerDatabase(*connection);
        bool refused = false;
        qsizetype count = 0;
        // The lookup, the check for division rows and the deletions are all in one callback, so
        // the decision to delete is taken in the same write step that carries it out.
        const std::function<void()> writes = [&] {
            cc::engine::Database &db = *database;
            const std::optional<Customer> customer = findCustomer(db, code);
            // A customer with division rows is refused before the first statement that changes
            // anything: no row, sequence or access date is touched, and the count is not taken.
            if (customer && hasDivisionRows(db, code)) {
                refused = true;
                return;
            }
            bool deleted = false;
            if (customer) {
                // The sub-route is known only from the customer's row, which was read above. A
                // customer without one has no place in a visit sequence to give up, so the call is
                // skipped.
                const QString subRoute = cc::text::trimBlanks(customer->underSubRouteCode);
                if (!subRoute.isEmpty())
                    geography::UpdateSubRouteSequence(
                        db, {code, geography::SequenceMode::Remove, 0, subRoute, workingDate});
                deleted = deleteCustomer(db, code);
                deleteAssignedItems(db, code);
                deleteCustomerTaxProperties(db, code);
            }
            // Counted after the deletion, so the reply gives the customers that remain. An unknown
            // code also arrives here: nothing is deleted, but the date is stamped and the reply is
            // the usual count, not an error.
            count = customerCount(db);
            geography::stampAccessDate(db, schema::AccessDate::Customers, geography::accessStamp(workingDate));
            // The counters move only when a row really went. The customer was copied out of the
            // table, so its former sub-route, salesman and outlet type can still be read after the
            // deletion.
            if (deleted && services.counters) {
                OutletChange change;
                change.customerCode = code;
                change.previousSubRoute = cc::text::trimBlanks(customer->underSubRouteCode);
                change.previousSalesman = cc::text::trimBlanks(customer->handleBySalesman);
                change.previousOutletType = cc::text::trimBlanks(customer->outletType);
                change.removeOnly = true;
                services.counters(db, change);
            }
        };
        const std::optional<QString> failure = co_await storeWrites(QStringLiteral("DELETERECORD"), writes);
        if (failure)
            reportFailure(*connection, command, *failure);
        else
            reply = refused ? kDeleteRefused.toString() : kDeleteRecordIs.toString() + cc::text::str(double(count));
    } catch (const std::exception &error) {
        reportFailure(*connection, command, errorText(error));
    }
    if (reply.isEmpty())
        reply = DispatchTable::errorReply(command, u"The customer could not be deleted.");
    co_await singleSend(connection, reply);
    connection->currentText.clear();
}

QCoro::Task<> FINDCustomer(ConnectionPtr connection, QString text, CustomerServices services)
{
    // The command stands at 33; a division find carries "$Division$" and the
    // division (20 each) between the command and the length of the code.
    QString request = text.mid(32);
    QString division;
    if (request.contains(kDivisionMarker)) {
        division = cc::text::trimBlanks(cc::text::fieldAt(request, 38, 20));
        request.remove(17, 40);
    }
    const QString key = cc::text::trimBlanks(cc::text::readLengthKey(request, 18).key);
    clientsvc::ClientModuleRecord &record = connection->state<clientsvc::ClientModuleRecord>();
    // The edit flag counts for one find only: it is read and cleared before the database is
    // opened, so a failing find uses it up too.
    const bool editing = record.customerEdit;
    record.customerEdit = false;

    QString body;
    try {
        const db::DatabasePtr database = co_await customerDatabase(*connection);
        cc::engine::Database &db = *database;
        bool readable = db.tableExists(customerTableName());
        // A missing table is created only for a find that follows an edit request. A plain find
        // leaves the database unchanged and passes readable as false, which gives the body for no
        // table.
        if (!readable && editing) {
            cc::engine::writeStep(QStringLiteral("CreateCustomerTable"),
                                  [&] { schema::CreateCustomerTable(db, cc::db::dataSuffix()); });
            // Set by hand because readable was taken before the table existed.
            readable = true;
        } else if (readable && !db.tableDef(customerTableName()).hasField(QStringLiteral("SecondCC1"))) {
            cc::engine::writeStep(QStringLiteral("AddSecondCallCycleColumns"), [&] { AddSecondCallCycleColumns(db); });
        }
        // The history is reached through a callback, so it is opened only if the find gets as far
        // as the counts. The callback refers to the local key and connection and must not outlive
        // this call.
        FindRequest find{key, division, services.workingDate(), services.taxNumbers(db),
                         [&connection, &key] { return recordCardsOf(*connection, key); }};
        body = FindCustomerRecord(db, find, readable);
    } catch (const FindEnded &ended) {
        // The reply carries the body as far as it was built.
        reportFailure(*connection, clientsvc::kFINDCustomer, errorText(ended));
        body = ended.built();
    } catch (const std::exception &error) {
        reportFailure(*connection, clientsvc::kFINDCustomer, errorText(error));
    }
    // Sent after a failure too: the client then gets the reply marker with a partial or empty
    // body.
    co_await standardReplyLoop(connection, kFindCustomerReply.toString() + body, Watchdog::Find);
    connection->resultText.clear();
    connection->currentText.clear();
}

QCoro::Task<> FINDCustomerOnly(ConnectionPtr connection, QString text, CustomerServices services)
{
    // Field positions count from 1, so the code starts at the command's length plus one.
    const QString key = cc::text::trimBlanks(cc::text::fieldAt(text, clientsvc::kFINDCustomerOnly.size() + 1, 20));
    QString body;
    try {
        const db::DatabasePtr database = co_await customerDatabase(*connection);
        body = FindCustomerOnly(*database, key, services.taxNumbers(*database));
    } catch (const std::exception &error) {
        reportFailure(*connection, clientsvc::kFINDCustomerOnly, errorText(error));
    }
    co_await standardReplyLoop(connection, kFindCustomerOnlyReply.toString() + body, Watchdog::Find);
    connection->resultText.clear();
    connection->currentText.clear();
}

QCoro::Task<> GetCustomerTaxProperties(ConnectionPtr connection, QString text)
{
    const QString code = cc::text::trimBlanks(QStringView(text).mid(clientsvc::kGetCustomerTaxProperties.size()));
    // Blanks in the full width of 230 are the answer when the read fails, so the reply keeps its
    // length.
    QString properties = QString(230, u' ');
    try {
        const db::DatabasePtr database = co_await customerDatabase(*connection);
        properties = ReadCustomerTaxProperties(*database, code);
    } catch (const std::exception &error) {
        reportFailure(*connection, clientsvc::kGetCustomerTaxProperties, errorText(error));
    }
    co_await standardReplyLoop(connection, kSendingCustomerTaxProperties.toString() + properties, Watchdog::Reply);
    connection->currentText.clear();
}

} // namespace cc::master::customers
