/*
 * Answers the client commands that prepare, fill, query and delete from a price list and refill
 * its principal codes. The lower-case handlers do the work for whichever PriceListFamily they are
 * given, and thin wrappers bind them to kOrdinary with its command and reply texts. A writing
 * handler gathers its input and databases first, puts the changes in a synchronous lambda, awaits
 * storeAsOneStep, then sends the failure text or its confirmation. The look-up writes nothing and
 * turns its errors into the not-found answer.
 */
#include "master/pricelist/PriceListCommands.h"

#include "calendar/link/CalendarArrivalHooks.h"
#include "clientsvc/ClientModuleDispatch.h"
#include "db/CurrentPeriod.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/pricelist/CodeTypeTable.h"
#include "master/pricelist/PriceListLogTable.h"
#include "master/pricelist/PriceListRecords.h"
#include "master/pricelist/PriceListTable.h"
#include "master/pricelist/StoredStep.h"
#include "net/Delivery.h"
#include "net/DispatchTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "platform/text/Stamps.h"
#include "schema/Layouts.h"
#include "schema/PriceListFill.h"

#include <exception>
#include <optional>

namespace cc::master::pricelist {

using namespace cc::net;
using namespace cc::clientsvc;

namespace {

void report(const Connection &connection, QStringView command, const QString &reason)
{
    reportFailure(connection, command, reason);
}

QCoro::Task<db::DatabasePtr> priceListDatabase(Connection &connection)
{
    return db::slotDatabase(connection, db::OpenFilePriceListOnline, &db::SlotDatabases::DepoPriceListDatabase);
}

// Uses the same connection slot as priceListDatabase, but with a different opener.
QCoro::Task<db::DatabasePtr> lookUpDatabase(Connection &connection)
{
    return db::slotDatabase(connection, db::OpenFileOutletTypeOnline, &db::SlotDatabases::DepoPriceListDatabase);
}

// The change-log row of a one-by-one upload, with the period and week of the
// current period code.
PriceLogRow logRowOf(const PriceItem &item, const QDateTime &changeTime, const QString &periodCode)
{
    PriceLogRow row;
    row.code = item.code;
    row.description = item.description;
    row.prices = item.prices;
    row.taxPersen = item.taxPersen;
    row.lastUpdate = changeTime;
    row.userId = item.userId;
    row.principalCode = item.principalCode;
    // The code is read as four digits of year, two of period and two of week: "20240312" gives
    // period 3 and week 12, while the caller takes "2024" as the year of the log table.
    row.period = int(text::val(QStringView(periodCode).mid(4, 2)));
    row.week = int(text::val(QStringView(periodCode).mid(6, 2)));
    return row;
}

} // namespace

QCoro::Task<> savePriceListRequest(ConnectionPtr connection, PriceListFamily family, QStringView command,
                                   QStringView ready)
{
    const db::DatabasePtr database = co_await priceListDatabase(*connection);
    // Capturing by reference works because this coroutine's frame, which holds database and
    // family, stays alive while storeAsOneStep is awaited. The other write lambdas depend on the
    // same thing.
    const std::function<void()> writes = [&] { openPriceListTable(*database, *family.table); };
    const std::optional<QString> failure = co_await storeAsOneStep(connection->slot(), command, writes);
    connection->currentText.clear();
    co_await singleSend(connection, failure.value_or(ready.toString()));
}

QCoro::Task<> uploadPriceListItem(ConnectionPtr connection, PriceListFamily family, QStringView command,
                                  QString text, PriceListServices services, QStringView accepted)
{
    PriceItem item = readUploadedItem(QStringView(text).mid(command.size()), false);
    item.stamp = text::shortYearStamp(services.today(), services.now());
    const db::DatabasePtr database = co_await priceListDatabase(*connection);
    const std::function<void()> writes = [&] {
        // Thrown inside the write step so that a missing table becomes the failure answer. This
        // upload never creates the table; savePriceListRequest has to have made it ready.
        if (!database->tableExists(priceListTableName(*family.table)))
            throw engine::DbError(engine::err::Generic, QStringLiteral("The price list does not exist."));
        savePriceListItem(*database, item, *family.table);
    };
    const std::optional<QString> failure = co_await storeAsOneStep(connection->slot(), command, writes);
    connection->currentText.clear();
    co_await singleSend(connection, failure.value_or(accepted.toString()));
}

QCoro::Task<> uploadPriceListItemOneByOne(ConnectionPtr connection, PriceListFamily family, QStringView command,
                                          QString text, PriceListServices services, QStringView accepted)
{
    const QString record = text.mid(command.size());
    // Date and time are taken once, before the first wait, so the item's stamp and the values
    // given to savePriceListItemOneByOne agree however long the databases take to open.
    const QDate today = services.today();
    const QTime now = services.now();
    PriceItem item = readUploadedItem(record, true);
    item.stamp = text::shortYearStamp(today, now);

    // The change log: only for a change time that reads as a date, in the
    // history database of the current period code's year.
    const QDateTime changeTime = readChangeTime(record);
    // Read once and kept across the waits: the log table's year and the row's period and week must
    // come from the same code, even if the current period changes meanwhile.
    const QString periodCode = db::currentPeriod().periodCode;
    const QString year = periodCode.left(4);
    db::DatabasePtr history;
    if (changeTime.isValid() && !priceLogTableName(family.log, year).isEmpty()) {
        try {
            // If this throws, history stays null and the handler goes on; the write step below
            // then stores the item without a log row.
            history = co_await db::slotDatabase(*connection, db::OpenFileHistoryDepot, &db::SlotDatabases::DepoDatabase);
        } catch (const std::exception &error) {
            report(*connection, command, QString::fromLocal8Bit(error.what()));
        }
    } else {
        report(*connection, command,
               QStringLiteral("item %1 stored without a change-log row (no change time or no current period)")
                   .arg(item.code));
    }
    const db::DatabasePtr database = co_await priceListDatabase(*connection);

    const std::function<void()> writes = [&] {
        // Stored first and outside the inner try, so an error here fails the whole step and the
        // client gets the failure text, whereas a log error is only reported.
        savePriceListItemOneByOne(*database, item, today, now, *family.table);
        if (!history)
            return;
        // The log is a part of its own: its failure leaves the item stored.
        try {
            // done() is reached only after both the log table and the row have succeeded; an
            // exception from either skips it and lands in the catch below.
            engine::JoinedStep logPart(QStringLiteral("WritePriceListLog"));
            openPriceLog(*history, family.log, year);
            writePriceLogRow(*history, family.log, year, logRowOf(item, changeTime, periodCode));
            logPart.done();
        } catch (const std::exception &error) {
            report(*connection, command,
                   QStringLiteral("change-log row not written: %1").arg(QString::fromLocal8Bit(error.what())));
        }
    };
    const std::optional<QString> failure = co_await storeAsOneStep(connection->slot(), command, writes);
    connection->currentText.clear();
    co_await singleSend(connection, failure.value_or(accepted.toString()));
}

QCoro::Task<> sendPriceListProduct(ConnectionPtr connection, PriceListFamily family, QStringView command,
                                   QString text, QStringView found, QStringView notFound)
{
    const QString code = text::readLengthKey(text, command.size() + 1).key;
    // Starts as the not-found text and is replaced only once both the item and its price types
    // have been read, so no half-built answer can go out.
    QString result = notFound.toString();
    try {
        const db::DatabasePtr database = co_await lookUpDatabase(*connection);
        if (const std::optional<PriceItem> item = findPriceListItem(*database, code, *family.table)) {
            // Stored order matters here, since customers' price types are positions in this list;
            // codeRowsByCode would pair them with the wrong types.
            const std::vector<CodeRow> types =
                codeRowsInStoredOrder(*database, schema::codeTableLayout(family.priceTypes));
            result = productResult(*item, types);
        }
    } catch (const std::exception &error) {
        // Any failure, a missing price-type table included, is the not-found answer.
        report(*connection, command, QString::fromLocal8Bit(error.what()));
    }
    connection->resultText.clear();
    // The found text leads the reply in either case; what follows it tells the client whether
    // there is an item.
    co_await singleSend(connection, found.toString() + result);
}

namespace {

// Keeps the address of the layout, not a copy, so priceListLayout() must return an object that
// lives as long as the program. Handlers take the family by value, which copies only this pointer
// and the two enum values.
const PriceListFamily kOrdinary{&schema::priceListLayout(), schema::CodeTable::PriceType, PriceLog::Ordinary};

} // namespace

// Differs from savePriceListRequest only by its capital S: this is the registered handler, the
// other does the work for any family. It is a plain function that returns the inner task, so
// everything the task needs is passed on by value.
QCoro::Task<> SavePriceListRequest(ConnectionPtr connection, QString)
{
    return savePriceListRequest(std::move(connection), kOrdinary, kSavePriceList_Request, kSavePriceListReady);
}

QCoro::Task<> SendingPriceList(ConnectionPtr connection, QString text, PriceListServices services)
{
    return uploadPriceListItem(std::move(connection), kOrdinary, kSendingPriceList, std::move(text),
                               std::move(services), kPriceListAccepted);
}

QCoro::Task<> SendingPriceListOneByOne(ConnectionPtr connection, QString text, PriceListServices services)
{
    return uploadPriceListItemOneByOne(std::move(connection), kOrdinary, kSendingPriceListOneByOne, std::move(text),
                                       std::move(services), kPriceListAccepted);
}

QCoro::Task<> GetPriceListProduct(ConnectionPtr connection, QString text)
{
    return sendPriceListProduct(std::move(connection), kOrdinary, kGetPriceListProduct, std::move(text),
                                kPriceListProduct, kNoPriceListProduct);
}

QCoro::Task<> DeletePriceList(ConnectionPtr connection, QString text)
{
    const QString code = text::trimBlanks(QStringView(text).mid(kDeletePriceList.size()));
    const db::DatabasePtr database = co_await priceListDatabase(*connection);
    const std::function<void()> writes = [&] {
        // A missing table counts as nothing to delete, so the client still gets the confirmation
        // and not an error.
        if (database->tableExists(priceListTableName()))
            deletePriceListItem(*database, code);
    };
    const std::optional<QString> failure = co_await storeAsOneStep(connection->slot(), kDeletePriceList, writes);
    connection->currentText.clear();
    co_await standardReplyLoop(connection, failure.value_or(kPriceListDeleted.toString()));
}

QCoro::Task<> UpdateExtraEffortOnPrincipalCode(ConnectionPtr connection, QString, PriceListServices services)
{
    const db::DatabasePtr database =
        co_await db::slotDatabase(*connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
    const QString table = priceListTableName();
    std::optional<QString> failure;
    // Without the table there is nothing to refill: failure stays unset and the done text is sent.
    if (database->tableExists(table)) {
        // A look-up supplied with the services takes precedence; the calendar link's is only the
        // fallback.
        schema::PrincipalCodeLookUp lookUp = services.principalCodeLookUp;
        if (!lookUp)
            lookUp = calendar::arrivalPrincipalCodeLookUp();
        // The codes are collected and all answers awaited before the write step, because the
        // lambda given to storeAsOneStep is an ordinary function and cannot wait.
        const QStringList codes = schema::priceListItemCodes(*database, table);
        std::optional<schema::PrincipalCodes> principalCodes
            = co_await schema::askPrincipalCodes(codes, std::move(lookUp));
        if (!principalCodes) {
            // The program's end cut the look-ups short: the answers are not the
            // inventory module's, so every row keeps its principal, and the
            // client, whose connection is going, is sent nothing.
            report(*connection, kUpdateExtraEffortOnPrincipalCode,
                   QStringLiteral("the program's end cut the principal look-ups short; nothing was written"));
            co_return;
        }
        schema::UpgradeContext context;
        context.principalCodeOf = std::move(*principalCodes);
        context.workingDate = services.today();
        // The working date is fixed once for the whole refill, but the time is asked anew at each
        // call. The lambda holds its own copy of the services.
        context.timeOfDay = [services] { return services.now(); };
        const std::function<void()> writes = [&] { schema::fillPriceListRows(*database, table, context); };
        failure = co_await storeAsOneStep(connection->slot(), kUpdateExtraEffortOnPrincipalCode, writes);
    }
    connection->currentText.clear();
    connection->resultText.clear();
    co_await standardReplyLoop(connection, failure.value_or(kPrincipalCodesDone.toString()));
}

} // namespace cc::master::pricelist
