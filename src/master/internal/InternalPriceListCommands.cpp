/*
 * Serves the internal price list by handing its layout, price types, log and marker texts to the
 * shared price-list functions. Most handlers are plain functions that return the shared function's
 * task; only the download and the rebuild are coroutines of their own. Uploads, download and
 * single item answer over the connection, while the rebuild opens its own database handle and
 * reports a failure to the log alone.
 */
#include "master/internal/InternalPriceListCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "db/DatabaseFiles.h"
#include "db/Openers.h"
#include "master/pricelist/PriceListCommands.h"
#include "master/pricelist/PriceListSenders.h"
#include "platform/engine/Database.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"
#include "schema/UpgradeRunner.h"
#include "schema/Upgrades.h"

#include <QDebug>

namespace cc::master::internal {

using namespace cc::clientsvc;
using net::ConnectionPtr;
using pricelist::PriceListFamily;
using pricelist::PriceListServices;

namespace {

// Tells the shared functions which list they work on. The first member is a pointer, so the layout
// behind it must outlive every task started with it.
PriceListFamily internalFamily()
{
    return {&schema::internalPriceListLayout(), schema::CodeTable::InternalPriceType, pricelist::PriceLog::Internal};
}

} // namespace

// The command has no parameters, so its text is ignored. As this is no coroutine, all arguments
// must be passed by value or refer to constants: its locals are gone once the task is returned.
QCoro::Task<> SaveInternalPriceListRequest(ConnectionPtr connection, QString)
{
    return pricelist::savePriceListRequest(std::move(connection), internalFamily(), kSaveInternalPriceList_Request,
                                           kSaveInternalPriceListReady);
}

QCoro::Task<> SendingInternalPriceList(ConnectionPtr connection, QString text, PriceListServices services)
{
    return pricelist::uploadPriceListItem(std::move(connection), internalFamily(), kSendingInternalPriceList,
                                          std::move(text), std::move(services), kInternalPriceListAccepted);
}

// Differs from SendingInternalPriceList in the shared function and the command, but answers with
// the same accepted text.
QCoro::Task<> SendingInternalPriceListOneByOne(ConnectionPtr connection, QString text, PriceListServices services)
{
    return pricelist::uploadPriceListItemOneByOne(std::move(connection), internalFamily(),
                                                  kSendingInternalPriceListOneByOne, std::move(text),
                                                  std::move(services), kInternalPriceListAccepted);
}

QCoro::Task<> GetAllInternalPriceList(ConnectionPtr connection, QString text)
{
    connection->currentText.clear();
    // A view into the handler's own copy of the text, which lives until the coroutine ends;
    // clearing the connection's buffer does not affect it. A text with nothing behind the command
    // gives an empty prefix.
    const QStringView rest = QStringView(text).mid(kGetAllInternalPriceList.size());
    // The internal download always names its principal and selects the items
    // stored with that one. Items stored without a principal (the bulk
    // upload's, and a one-by-one upload naming none, whose empty text is
    // stored as no value) match no principal, an empty one included.
    pricelist::PriceListDownload request{
        &schema::internalPriceListLayout(),
        {schema::CodeTable::InternalPriceType, false, kInternalPriceListRecordMarker, kInternalPriceListStartHere,
         false, false},
        kInternalPriceListRecordMarker,
        kInternalPriceListFinished,
        text::trimBlanks(rest.left(20)),
        text::trimBlanks(text::fieldAt(rest, 21, 20)),
        false,
        true};
    co_await pricelist::sendPriceListDownload(connection, std::move(request));
}

QCoro::Task<> GetInternalPriceListProduct(ConnectionPtr connection, QString text)
{
    return pricelist::sendPriceListProduct(std::move(connection), internalFamily(), kGetInternalPriceListProduct,
                                           std::move(text), kInternalPriceListProduct, kNoInternalPriceListProduct);
}

// Runs without a connection, so there is no client to answer. It ends quietly when the database
// could not be opened.
QCoro::Task<> ConvertInternalPriceListTable()
{
    // A handle of its own on the current database, closed when done.
    db::SlotDatabases handles;
    co_await db::OpenFilePriceListOnline(handles);
    if (!handles.DepoPriceListDatabase)
        co_return;
    schema::UpgradeContext context;
    // The suffix selects which table is rebuilt, and must be the one the handlers use for their
    // table names.
    context.dataSuffix = db::dataSuffix();
    const schema::TableResult result =
        schema::runRebuild(*handles.DepoPriceListDatabase, schema::internalPriceListRebuild(), context);
    // A failure is only logged and not thrown, so the close below is reached in that case too.
    if (result.outcome == schema::TableOutcome::Failed)
        qWarning().noquote() << QStringLiteral("ConvertInternalPriceListTable: %1").arg(result.detail);
    handles.DepoPriceListDatabase->close();
}

} // namespace cc::master::internal
