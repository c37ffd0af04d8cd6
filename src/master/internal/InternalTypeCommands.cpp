/*
 * Lists and deletes the internal outlet types and price types. A list request is passed to the
 * shared sender with a specification of its table and marker texts. A delete reads the code, opens
 * the types' database, checks whether customers still use the type, and only then removes the row
 * as one stored step. When that check cannot be carried out the type is kept, so a read error does
 * not cost a type that is in use.
 */
#include "master/internal/InternalTypeCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/internal/InternalCustomerTable.h"
#include "master/pricelist/CodeTypeTable.h"
#include "master/pricelist/PriceListSenders.h"
#include "master/pricelist/StoredStep.h"
#include "master/pricelist/TypeDeleteGuards.h"
#include "net/Delivery.h"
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
using pricelist::codeTableName;
using pricelist::reportFailure;
using pricelist::storeAsOneStep;

namespace {

// Uses the connection's own database slot; the opener and the member pointer must name the same
// handle.
QCoro::Task<db::DatabasePtr> typesDatabase(Connection &connection)
{
    return db::slotDatabase(connection, db::OpenFileOutletTypeOnline, &db::SlotDatabases::DepoPriceListDatabase);
}

// `DeleteInternalCodeTableRecord`: the row of the code goes (none when there is
// no table or row); the rows left, or the command's failure reply.
struct DeleteOutcome {
    // Stays 0 when there is no table. It has a meaning only while failure is empty.
    int rowsLeft = 0;
    std::optional<QString> failure;
};

// The code is taken by value and lives in the coroutine frame. The database comes by reference, so
// the caller has to hold its pointer until the task is done; both callers await it at once.
QCoro::Task<DeleteOutcome> deleteType(Connection &connection, engine::Database &database, schema::CodeTable table,
                                      QStringView command, QString code)
{
    const schema::TableLayout &layout = schema::codeTableLayout(table);
    DeleteOutcome outcome;
    // Captures by reference, which holds because this coroutine waits for the step to finish
    // before its locals go. The count is taken inside the step, right after the row is deleted.
    const std::function<void()> writes = [&] {
        if (database.tableExists(codeTableName(layout)))
            outcome.rowsLeft = pricelist::deleteCodeRow(database, layout, code);
    };
    // An empty result means stored; otherwise it is the complete reply text, which the callers
    // send instead of their success text.
    outcome.failure = co_await storeAsOneStep(connection.slot(), command, writes);
    co_return outcome;
}

} // namespace

QCoro::Task<> GetAllInternalOutletType(ConnectionPtr connection, QString)
{
    connection->currentText.clear();
    const pricelist::TypeListSpec list{schema::CodeTable::InternalOutletType, true, kInternalOutletTypeRecordMarker,
                                       kInternalOutletTypeFinished, true, true};
    // Awaited here because the specification is a local of this coroutine and must last until the
    // list has been sent.
    co_await pricelist::sendCodeTypeList(connection, list);
}

QCoro::Task<> GetAllInternalPriceType(ConnectionPtr connection, QString)
{
    connection->currentText.clear();
    const pricelist::TypeListSpec list{schema::CodeTable::InternalPriceType, false, kInternalPriceTypeRecordMarker,
                                       kInternalPriceTypeFinished, true, false};
    co_await pricelist::sendCodeTypeList(connection, list);
}

QCoro::Task<> DELETERECORDInternalOutletType(ConnectionPtr connection, QString text)
{
    // Positions count from 1, so the length and key start at the command's size + 1.
    const QString code = text::readLengthKey(text, kDELETERECORDInternalOutletType.size() + 1).key;
    connection->currentText.clear();
    const db::DatabasePtr database = co_await typesDatabase(*connection);
    int holders = 0;
    // Carries the decision out of the try block: C++ allows no co_await inside a catch handler, so
    // the reply has to be sent after it.
    bool keep = false;
    try {
        // With two customers holding the type, holders is 2, the type stays and the reply ends in
        // that number.
        holders = customersWithOutletType(*database, code);
        keep = holders != 0;
    } catch (const std::exception &error) {
        // Only a missing table means "no holder"; a table that cannot be read
        // keeps the type.
        reportFailure(*connection, kDELETERECORDInternalOutletType, QString::fromLocal8Bit(error.what()));
        // The count is still 0 here, so this flag and not the number must decide; testing holders
        // alone would delete the type.
        keep = true;
    }
    const QString count = text::str(double(holders), text::Precision::Single);
    if (keep) {
        co_await singleSend(connection, kInternalOutletTypeKept.toString() + count);
        co_return;
    }
    const DeleteOutcome deleted = co_await deleteType(*connection, *database, schema::CodeTable::InternalOutletType,
                                                      kDELETERECORDInternalOutletType, code);
    co_await singleSend(connection, deleted.failure.value_or(kInternalOutletTypeDeleted.toString() + count));
}

QCoro::Task<> DELETERECORDInternalPriceType(ConnectionPtr connection, QString text)
{
    const QString code = text::readLengthKey(text, kDELETERECORDInternalPriceType.size() + 1).key;
    connection->currentText.clear();
    const db::DatabasePtr database = co_await typesDatabase(*connection);
    // Starts at 0, which already means "keep": only a negative result leads to the deletion. If
    // positionInUse throws, the 0 stays and the type is kept.
    int inUse = 0;
    try {
        // Unlike the outlet type, which customers hold as its code, PriceType is a number in the
        // customer's row. The check therefore needs the table of types as well as the customer
        // layout.
        inUse = pricelist::positionInUse(*database, schema::CodeTable::InternalPriceType,
                                         schema::internalCustomerLayout(), QStringLiteral("PriceType"), code);
    } catch (const std::exception &error) {
        reportFailure(*connection, kDELETERECORDInternalPriceType, QString::fromLocal8Bit(error.what()));
    }
    if (inUse >= 0) {
        co_await singleSend(connection, kInternalPriceTypeKept.toString());
        co_return;
    }
    const DeleteOutcome deleted = co_await deleteType(*connection, *database, schema::CodeTable::InternalPriceType,
                                                      kDELETERECORDInternalPriceType, code);
    // The number sent is that of the price types left after the deletion. A failed step sends its
    // error text alone, with no count.
    co_await singleSend(connection, deleted.failure.value_or(kInternalPriceTypeDeleted.toString()
                                                             + text::str(deleted.rowsLeft)));
}

} // namespace cc::master::internal
