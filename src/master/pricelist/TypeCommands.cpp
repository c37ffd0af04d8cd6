/*
 * Answers the client-module requests that add, find and delete code-table rows. Each handler cuts
 * its fields out of the message, empties the connection's currentText, opens the database where it
 * needs tables and sends one reply. Writes go through storeAsOneStep, whose failure reply takes
 * the place of the normal one. AddCodeType and FindCodeType share state on the connection's
 * record: an add leaves its table name in currentTableName, and a later look-up reads that name
 * together with codeTableEdit. The deletes ask their guards first, and a guard that raises counts
 * as a refusal.
 */
#include "master/pricelist/TypeCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "clientsvc/ClientModuleRecord.h"
#include "db/DatabaseFiles.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/outlets/NodeMoveCounters.h"
#include "master/outlets/OutletRecount.h"
#include "master/pricelist/CodeTypeTable.h"
#include "master/pricelist/StoredStep.h"
#include "master/pricelist/TypeDeleteGuards.h"
#include "net/Delivery.h"
#include "net/DispatchTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "platform/text/Stamps.h"
#include "schema/Layouts.h"
#include "schema/Creators.h"
#include "schema/TableNames.h"

#include <exception>
#include <optional>

namespace cc::master::pricelist {

using namespace cc::net;
using namespace cc::clientsvc;

namespace {

constexpr int kTableNameWidth = 30;

// Positions count from 1 behind the table name: in the text after the command, characters 1-30 are
// the name, 31-50 the code and 51-100 the description.
constexpr text::FieldSpec kCodeTypeRequest[] = {{"Code", 1, 20}, {"Description", 21, 50}};

QCoro::Task<db::DatabasePtr> codeTableDatabase(Connection &connection)
{
    return db::slotDatabase(connection, db::OpenFileOutletTypeOnline, &db::SlotDatabases::DepoPriceListDatabase);
}

QString refusedTable(QStringView command, const QString &name)
{
    return DispatchTable::errorReply(command, QStringLiteral("No code table named \"%1\".").arg(name));
}

// Compares addresses, not contents: a copy of the layout would not pass as the outlet-type table,
// and its counters would then be left alone.
bool isOutletTypeTable(const schema::TableLayout &layout)
{
    return &layout == &schema::codeTableLayout(schema::CodeTable::OutletType);
}

} // namespace

// `command` is copied before the first suspension, but `done` is read after the writes, so its
// text must outlive the whole coroutine, as the constants in the header do.
QCoro::Task<> AddCodeType(ConnectionPtr connection, QString text, QStringView command, QStringView done,
                          PriceListServices services)
{
    const QString commandText = command.toString();
    const QStringView rest = QStringView(text).mid(command.size());
    const QString tableName = text::trimBlanks(rest.left(kTableNameWidth));
    ClientModuleRecord &record = connection->state<ClientModuleRecord>();
    // The name is remembered before it is checked, so after a refused name a look-up without a
    // prefix answers count 0 and the not-found text.
    record.currentTableName = tableName;
    connection->currentText.clear();

    const schema::TableLayout *layout = schema::codeTableNamed(tableName);
    if (!layout) {
        co_await singleSend(connection, refusedTable(commandText, tableName));
        co_return;
    }
    const text::FixedRecord request(kCodeTypeRequest, rest.mid(kTableNameWidth));
    const CodeRow row{request.trimmed("Code"), request.trimmed("Description"),
                      text::dateWithMonthName(services.today())};
    const db::DatabasePtr database = co_await codeTableDatabase(*connection);
    int count = 0;
    // A new outlet type counts the customers and division rows that already
    // name it, in the same step. While there is no outlet-type table every
    // type counts under itself: the first type, which makes the table,
    // recounts every counter, so that from then on the registered types alone
    // count, each row once.
    const bool outletType = isOutletTypeTable(*layout);
    // The lambda works on this coroutine's locals by reference; they stay alive because the
    // coroutine waits until the step has ended. `count` gets out the same way.
    const std::function<void()> writes = [&] {
        // Both questions must be asked before saveCodeRow: afterwards the table exists and the
        // code is registered, so neither recount would run.
        const bool makesTable = outletType && !database->tableExists(codeTableName(*layout));
        const bool registered = outletType && !makesTable && outlets::isRegisteredOutletType(*database, row.code);
        count = saveCodeRow(*database, *layout, row);
        if (makesTable)
            outlets::recountOutletPositions(*database);
        else if (outletType && !registered)
            outlets::countRowsOfNewOutletType(*database, row.code);
    };
    const std::optional<QString> failure = co_await storeAsOneStep(connection->slot(), commandText, writes);
    co_await singleSend(connection, failure.value_or(done.toString() + text::str(count)));
}

QCoro::Task<> FindCodeType(ConnectionPtr connection, QString text, QStringView command, QStringView found,
                           QStringView notFound)
{
    const QString commandText = command.toString();
    const QString foundText = found.toString();
    // The position counts from 1: "@@FINDPriceType:@@" has 18 characters, so the two-digit length
    // starts at 19.
    const QString key = text::trimBlanks(text::readLengthKey(text, command.size() + 1).key);
    ClientModuleRecord &record = connection->state<ClientModuleRecord>();
    // Mode and table name are taken before the first suspension, so the request finishes with the
    // values it started with.
    const bool afterPrefix = record.codeTableEdit;
    const QString tableName = record.currentTableName;
    connection->currentText.clear();

    // This answer stands when no code table is named or its table is missing; only a look-up that
    // reaches the table replaces it.
    QString result = codeTypeFindResult(0, nullptr, notFound);
    const schema::TableLayout *layout = schema::codeTableNamed(tableName);
    // An unknown name is an error only after an append prefix; otherwise it falls through to the
    // count 0 answer.
    if (!layout && afterPrefix) {
        record.codeTableEdit = false;
        co_await singleSend(connection, refusedTable(commandText, tableName));
        co_return;
    }
    if (layout) {
        const db::DatabasePtr database = co_await codeTableDatabase(*connection);
        std::optional<QString> failure;
        // After an append prefix a missing table is created and looked up
        // (empty). An empty outlet-type table means no type counts any more:
        // the counters are recounted in the same step.
        if (afterPrefix && !database->tableExists(codeTableName(*layout))) {
            const std::function<void()> writes = [&] {
                schema::CreateCodeTable(*database, QLatin1String(layout->baseName), db::dataSuffix());
                if (isOutletTypeTable(*layout))
                    outlets::recountOutletPositions(*database);
            };
            failure = co_await storeAsOneStep(connection->slot(), commandText, writes);
        }
        if (failure) {
            result.clear();
            record.codeTableEdit = false;
            co_await singleSend(connection, *failure);
            co_return;
        }
        // Asked again because without a prefix a missing table is not created above.
        if (database->tableExists(codeTableName(*layout))) {
            const int count = codeRowCount(*database, *layout);
            const std::optional<CodeRow> row = findCodeRow(*database, *layout, key);
            result = codeTypeFindResult(count, row ? &*row : nullptr, notFound);
        }
    }
    // The append mode lasts for one look-up: each path that replies clears it first, the error
    // replies included.
    record.codeTableEdit = false;
    co_await singleSend(connection, foundText + result);
}

QCoro::Task<> DELETERECORDPriceType(ConnectionPtr connection, QString text)
{
    const QString code = text::readLengthKey(text, kDELETERECORDPriceType.size() + 1).key;
    connection->currentText.clear();
    const schema::TableLayout &layout = schema::codeTableLayout(schema::CodeTable::PriceType);
    const db::DatabasePtr database = co_await codeTableDatabase(*connection);
    // Starts at 0, not -1, so that a check that raises leaves a value that refuses the delete:
    // only a negative answer lets it through.
    int inUse = 0;
    try {
        inUse = priceTypeInUse(*database, code);
    } catch (const std::exception &error) {
        reportFailure(*connection, kDELETERECORDPriceType, QString::fromLocal8Bit(error.what()));
    }
    if (inUse >= 0) {
        co_await singleSend(connection, kPriceTypeKept.toString());
        co_return;
    }
    int count = 0;
    // With no price-type table nothing is deleted, `count` stays 0 and the reply is still the
    // deleted text.
    const std::function<void()> writes = [&] {
        if (database->tableExists(codeTableName(layout)))
            count = deleteCodeRow(*database, layout, code);
    };
    const std::optional<QString> failure = co_await storeAsOneStep(connection->slot(), kDELETERECORDPriceType, writes);
    co_await singleSend(connection, failure.value_or(kPriceTypeDeleted.toString() + text::str(count)));
}

QCoro::Task<> DELETERECORDOutletType(ConnectionPtr connection, QString text)
{
    const QString code = text::trimBlanks(text::readLengthKey(text, kDELETERECORDOutletType.size() + 1).key);
    connection->currentText.clear();
    const schema::TableLayout &layout = schema::codeTableLayout(schema::CodeTable::OutletType);
    const db::DatabasePtr database = co_await codeTableDatabase(*connection);
    double openOutlets = 0;
    bool keep = false;
    try {
        openOutlets = outletTypeHolders(*database, code);
        keep = keepsOutletType(openOutlets);
    } catch (const std::exception &error) {
        reportFailure(*connection, kDELETERECORDOutletType, QString::fromLocal8Bit(error.what()));
        keep = true;
    }
    // Taken from the first check, so the refusal below and the final deleted reply both report
    // that figure; it is 0 when the check raised.
    const QString count = text::str(openOutlets, text::Precision::Single);
    if (keep) {
        co_await singleSend(connection, kOutletTypeKept.toString() + count);
        co_return;
    }
    // The rows are counted again in the delete's own step: a customer saved
    // with the type since the check still keeps it.
    int heldNow = 0;
    const std::function<void()> writes = [&] {
        heldNow = outletTypeRows(*database, code);
        if (heldNow == 0 && database->tableExists(codeTableName(layout)))
            deleteCodeRow(*database, layout, text::readLengthKey(text, kDELETERECORDOutletType.size() + 1).key);
    };
    const std::optional<QString> failure = co_await storeAsOneStep(connection->slot(), kDELETERECORDOutletType, writes);
    // A failure wins over heldNow, which may have been set before the step failed. If 2 rows hold
    // the type by now, nothing was deleted and the refusal carries 2 instead of the first figure.
    if (!failure && heldNow > 0) {
        co_await singleSend(connection, kOutletTypeKept.toString() + text::str(heldNow, text::Precision::Single));
        co_return;
    }
    co_await singleSend(connection, failure.value_or(kOutletTypeDeleted.toString() + count));
}

} // namespace cc::master::pricelist
