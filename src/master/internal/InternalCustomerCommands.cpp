/*
 * Carries out the client commands that save, delete, count, list and find internal customers. Each
 * handler takes what it needs from the request, clears currentText, waits for the slot's database
 * and then answers on the same connection. Writes run as a callback inside storeAsOneStep, whose
 * optional result is the failure reply to send; an empty one means the step went through. Reads
 * run directly under a try block, and a failure there is reported and turned into a reply.
 */
#include "master/internal/InternalCustomerCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "clientsvc/ClientModuleRecord.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/internal/InternalCustomerRecords.h"
#include "master/internal/InternalCustomerTable.h"
#include "master/pricelist/CodeTypeTable.h"
#include "master/pricelist/StoredStep.h"
#include "net/Delivery.h"
#include "net/DispatchTable.h"
#include "net/RecordMessage.h"
#include "platform/engine/Database.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"

#include <exception>
#include <functional>
#include <optional>

namespace cc::master::internal {

using namespace cc::net;
using namespace cc::clientsvc;
using pricelist::reportFailure;
using pricelist::storeAsOneStep;

namespace {

// Not a coroutine itself: it hands on the task of slotDatabase. The connection goes in by
// reference, so the caller must keep it alive until the task has finished.
QCoro::Task<db::DatabasePtr> customerDatabase(Connection &connection)
{
    return db::slotDatabase(connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
}

// A price type table that cannot be read must not spoil the customer reply, so the error is
// swallowed and the block is built from an empty list.
QString priceTypeCodes(engine::Database &db)
{
    std::vector<QString> codes;
    try {
        for (const pricelist::CodeRow &row :
             pricelist::codeRowsInStoredOrder(db, schema::codeTableLayout(schema::CodeTable::InternalPriceType)))
            codes.push_back(row.code);
    } catch (const std::exception &) {
        // No table, or one that cannot be read: no codes.
    }
    return priceTypeCodeBlock(codes);
}

} // namespace

QCoro::Task<> ADDINTERNALCUSTOMERS(ConnectionPtr connection, QString text)
{
    // A view into `text`, not a copy. It stays valid because `text` is a by-value parameter held
    // in the coroutine frame.
    const QStringView record = QStringView(text).mid(kADDINTERNALCUSTOMERS.size());
    const InternalCustomer customer = readInternalCustomer(record);
    const std::optional<InternalTaxProperties> tax = readTaxPropertiesPart(record);
    connection->currentText.clear();
    const db::DatabasePtr database = co_await customerDatabase(*connection);
    int count = 0;
    // Both saves share one callback and so one step; the tax part is written only if the request
    // carried one. The lambda refers to locals of this coroutine, which outlive the co_await that
    // runs it.
    const std::function<void()> writes = [&] {
        count = saveInternalCustomer(*database, customer);
        if (tax)
            saveInternalTaxProperties(*database, customer.code, *tax);
    };
    const std::optional<QString> failure = co_await storeAsOneStep(connection->slot(), kADDINTERNALCUSTOMERS, writes);
    // count means something only when no failure came back; a failure text replaces the whole
    // reply.
    co_await singleSend(connection, failure.value_or(kADDINTERNALCUSTOMERSDONE.toString() + text::str(count)));
}

QCoro::Task<> DELETEINTERNALRECORD(ConnectionPtr connection, QString text)
{
    // Everything after the command text is the code, taken without trimming.
    const QString code = text.mid(kDELETEINTERNALRECORD.size());
    connection->currentText.clear();
    const db::DatabasePtr database =
        co_await db::slotDatabase(*connection, db::OpenFileManPowerOnline, &db::SlotDatabases::DepoDatabase);
    int count = 0;
    const std::function<void()> writes = [&] { count = deleteInternalCustomer(*database, code); };
    const std::optional<QString> failure = co_await storeAsOneStep(connection->slot(), kDELETEINTERNALRECORD, writes);
    co_await singleSend(connection, failure.value_or(kDELETEInternalRECORDis.toString() + text::str(count)));
}

QCoro::Task<> GetSummaryFileInternalCustomer(ConnectionPtr connection, QString)
{
    connection->currentText.clear();
    const db::DatabasePtr database = co_await customerDatabase(*connection);
    std::optional<QString> failure;
    // The summary creates a missing table first, so the count below has something to read. If the
    // creation fails, the count is skipped and the failure text is sent.
    if (!database->tableExists(internalCustomerTableName())) {
        const std::function<void()> writes = [&] { ensureInternalCustomerTable(*database); };
        failure = co_await storeAsOneStep(connection->slot(), kGetSummaryFileInternalCustomer, writes);
    }
    if (!failure) {
        try {
            const int count = internalCustomerCount(*database);
            co_await singleSend(connection, kSUMMARYFILEInternalCUSTOMERis.toString() + text::strTrimmed(count));
            co_return;
        } catch (const std::exception &error) {
            reportFailure(*connection, kGetSummaryFileInternalCustomer, QString::fromLocal8Bit(error.what()));
            // The reply is only stored here and sent after the block, because C++ allows no
            // co_await inside a catch handler.
            failure = DispatchTable::errorReply(kGetSummaryFileInternalCustomer.toString(),
                                                QString::fromLocal8Bit(error.what()));
        }
    }
    co_await singleSend(connection, *failure);
}

QCoro::Task<> GetAllInternalCustomers(ConnectionPtr connection, QString)
{
    connection->currentText.clear();
    const db::DatabasePtr database = co_await customerDatabase(*connection);
    std::vector<InternalCustomer> rows;
    // Set only after the rows have been read, so a missing table and a failed read both lead to
    // the no-records reply. An existing table without rows does not: it goes on to sendRecordList
    // with a count of 0.
    bool opened = false;
    try {
        if (database->tableExists(internalCustomerTableName())) {
            rows = internalCustomersByCode(*database, kInternalCustomerListCap);
            opened = true;
        }
    } catch (const std::exception &error) {
        reportFailure(*connection, kGetAllInternalCustomers, QString::fromLocal8Bit(error.what()));
    }
    if (!opened) {
        co_await endSend(connection, kAllInternalCustomersNoRecords.toString());
        co_return;
    }
    RecordList how;
    how.wait = {WaitFlag::Customer, Watchdog::ListRecord};
    how.endMarker = kAllInternalCustomersEOF.toString();
    // Captures rows by reference, so the vector has to stay unchanged until sendRecordList has
    // finished; each record is built only when asked for.
    const RecordAt recordAt = [&rows](qsizetype index, bool) {
        return internalCustomerRecord(rows[std::size_t(index)]);
    };
    co_await sendRecordList(connection, qsizetype(rows.size()), recordAt, how);
}

QCoro::Task<> FINDInternalCustomer(ConnectionPtr connection, QString text, TaxInvoiceNumberBlock numbers)
{
    // Takes the 20 characters at zero-based positions 59 to 78. A shorter request gives a shorter
    // or empty key.
    const QString key = text::trimBlanks(QStringView(text).mid(59, 20));
    ClientModuleRecord &record = connection->state<ClientModuleRecord>();
    // Copied before the first co_await, so this request keeps the mode it started with even if the
    // connection's record changes during the wait.
    const bool editing = record.customerEdit;
    connection->currentText.clear();
    const db::DatabasePtr database = co_await customerDatabase(*connection);

    std::optional<QString> failure;
    // Only a find made for editing creates the missing table; a plain find leaves it missing and
    // answers with the reply marker alone.
    if (editing && !database->tableExists(internalCustomerTableName())) {
        const std::function<void()> writes = [&] { ensureInternalCustomerTable(*database); };
        failure = co_await storeAsOneStep(connection->slot(), kFINDInternalCustomer, writes);
    }
    // The edit mode serves one find: it is cleared whether or not the table step succeeded.
    record.customerEdit = false;
    if (failure) {
        co_await singleSend(connection, *failure);
        co_return;
    }

    QString result;
    try {
        if (database->tableExists(internalCustomerTableName())) {
            const std::optional<InternalCustomer> found = findInternalCustomer(*database, key.toUpper());
            // The parts follow in a fixed order: the record or the not-found text, price type
            // codes, invoice numbers, tax properties. A customer that is not found still gets the
            // parts after it.
            result = found ? internalCustomerRecord(*found) : kNoFindInternalCustomers.toString();
            result += priceTypeCodes(*database);
            // left cuts a block that is too long and padRight fills one that is too short, so the
            // tax properties start at the same distance behind it.
            result += text::padRight(QStringView(numbers(*database)).left(kTaxInvoiceNumberBlockWidth),
                                     kTaxInvoiceNumberBlockWidth);
            result += taxPropertiesBlock(internalTaxProperties(*database, key));
        }
    } catch (const std::exception &error) {
        // A table that cannot be read answers as a missing one.
        reportFailure(*connection, kFINDInternalCustomer, QString::fromLocal8Bit(error.what()));
        // Parts gathered before the failure are dropped, so the client never gets half a reply.
        result.clear();
    }
    co_await singleSend(connection, kFindInternalCustomerReply.toString() + result);
    connection->resultText.clear();
}

} // namespace cc::master::internal
