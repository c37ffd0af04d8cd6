/*
 * Answers the client modules' list, find, save and delete requests for the two reference tables
 * and the find and save of the priced-stock settings. The public family handlers only choose a
 * ReferenceKind; sendAll, find, save and remove do the work for both. The request text is read
 * first, then the current database is awaited, the table work runs as an engine step, and the
 * reply goes out only once that step has been awaited. Writes go through db::replyAfterWrites,
 * which is given both the done text and the failure reply.
 */
#include "master/reference/ReferenceCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "db/WriteRequest.h"
#include "master/reference/PricedStockTable.h"
#include "master/reference/ReferenceTable.h"
#include "net/Delivery.h"
#include "net/DispatchTable.h"
#include "net/RecordMessage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/WriteStep.h"

#include <QDebug>

namespace cc::master::reference {

using namespace cc::net;

namespace {

// The current database in the connection's slot (its box may wait for the operator).
QCoro::Task<db::DatabasePtr> currentDatabase(Connection &connection)
{
    return db::slotDatabase(connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
}

// What follows the command in the text the handler got.
QStringView behind(const QString &text, QStringView command)
{
    // Gives a view into the caller's text, not a copy, so that text must outlive it. The command
    // is not compared again; its length alone decides where the rest begins.
    return QStringView(text).mid(command.size());
}

// The failure reply of a write, reported on standard error as well.
std::function<QString(const QString &)> failureReply(const Connection &connection, QStringView command)
{
    // Captures the slot number and the command view by value and not the connection, so the
    // function does not keep the connection alive. The characters behind the view must last as
    // long as the function; the callers pass the static texts of a family or a command constant of
    // the service.
    return [slot = connection.slot(), command](const QString &reason) {
        qWarning().noquote() << QStringLiteral("client-module connection %1: %2 failed: %3")
                                    .arg(slot)
                                    .arg(command.toString(), reason);
        return DispatchTable::errorReply(command, reason);
    };
}

// A single send that leaves the connection's last reply as it was (a follow-up
// repeats the listing's, not this).
QCoro::Task<int> answerOnce(const ConnectionPtr &connection, const QString &reply)
{
    return endSend(connection, reply, Watchdog::None, false);
}

// The connection is taken by value, so the coroutine's frame holds it through every wait; a
// reference to the caller's pointer could dangle after the first one.
QCoro::Task<> sendAll(ReferenceKind kind, ConnectionPtr connection)
{
    const ReferenceTexts &texts = referenceTexts(kind);
    const db::DatabasePtr database = co_await currentDatabase(*connection);
    // Filled by the step through a reference and read again by recordAt for each record, so it has
    // to live in this frame until the whole list has been sent.
    std::vector<ReferenceRow> rows;
    // A read that may make the missing table: a step of its own, stored before the reply.
    const engine::CommitTicket stored =
        engine::writeStep(texts.listCommand.toString(), [&] { rows = allReferenceRows(*database, kind); });
    co_await stored;
    // One record per message, confirmed on the record flag; the end marker by the
    // standard reply loop.
    RecordList how;
    how.wait = {WaitFlag::Record, Watchdog::Reply};
    how.endMarker = texts.endMarker.toString();
    how.endWatchdog = Watchdog::Reply;
    // Builds each record's text when it is asked for, from the rows already in memory; the table
    // is not read again while the client confirms record after record.
    const RecordAt recordAt = [&](qsizetype index, bool) { return referenceListRecord(kind, rows[index]); };
    co_await sendRecordList(connection, qsizetype(rows.size()), recordAt, how);
}

QCoro::Task<> find(ReferenceKind kind, ConnectionPtr connection, QString text)
{
    const ReferenceTexts &texts = referenceTexts(kind);
    // Copied out of the text before the first wait. With "A12" and 17 blanks behind the command,
    // the key is "A12"; anything after position 20 is ignored.
    const QString key = requestedKey(behind(text, texts.findCommand));
    const db::DatabasePtr database = co_await currentDatabase(*connection);
    std::optional<ReferenceRow> row;
    // Run as a write step although it looks up one row, because the lookup makes a missing table.
    const engine::CommitTicket stored =
        engine::writeStep(texts.findCommand.toString(), [&] { row = findReferenceRow(*database, kind, key); });
    co_await stored;
    const QString reply = row ? referenceFoundReply(kind, *row) : texts.notFound.toString();
    co_await answerOnce(connection, reply);
}

QCoro::Task<> save(ReferenceKind kind, ConnectionPtr connection, QString text)
{
    const ReferenceTexts &texts = referenceTexts(kind);
    // Read before the database is asked for, so a refused request neither waits for it nor touches
    // the table.
    const SaveRequest request = readSaveRequest(kind, behind(text, texts.saveCommand));
    QString reply;
    if (!request.refusal.isEmpty()) {
        // A refusal takes the same path as a failed write: it is logged, and the client gets the
        // usual error reply with the refusal as its reason.
        reply = failureReply(*connection, texts.saveCommand)(request.refusal);
    } else {
        const db::DatabasePtr database = co_await currentDatabase(*connection);
        // Captures by reference; database and request stay valid because this frame is suspended,
        // not left, while the write is awaited.
        const std::function<void()> writes = [&] { saveReferenceRow(*database, kind, request.row); };
        const db::WriteReplies replies{texts.saved.toString(), failureReply(*connection, texts.saveCommand)};
        reply = co_await db::replyAfterWrites(texts.saveCommand.toString(), writes, replies);
        // Runs after the awaited write and before the answer, whatever the reply says, since the
        // outcome is not looked at here. A refused request never gets this far.
        engine::Engine::instance().refreshWorkspaces();
    }
    co_await answerOnce(connection, reply);
}

QCoro::Task<> remove(ReferenceKind kind, ConnectionPtr connection, QString text)
{
    const ReferenceTexts &texts = referenceTexts(kind);
    const QString key = requestedKey(behind(text, texts.deleteCommand));
    const db::DatabasePtr database = co_await currentDatabase(*connection);
    // A key without a row, or no table at all, is deleted all the same.
    const std::function<void()> writes = [&] { deleteReferenceRow(*database, kind, key); };
    const db::WriteReplies replies{texts.deleted.toString(), failureReply(*connection, texts.deleteCommand)};
    const QString reply = co_await db::replyAfterWrites(texts.deleteCommand.toString(), writes, replies);
    engine::Engine::instance().refreshWorkspaces();
    co_await answerOnce(connection, reply);
}

} // namespace

// Not a coroutine itself: it moves the connection into sendAll and returns that task, so no second
// frame is needed. The request text is unused, as the listing takes no key.
QCoro::Task<> GetAllDocuments(ConnectionPtr connection, QString)
{
    return sendAll(ReferenceKind::Document, std::move(connection));
}

QCoro::Task<> FindDocument(ConnectionPtr connection, QString text)
{
    return find(ReferenceKind::Document, std::move(connection), std::move(text));
}

QCoro::Task<> AddDocuments(ConnectionPtr connection, QString text)
{
    return save(ReferenceKind::Document, std::move(connection), std::move(text));
}

QCoro::Task<> DeleteDocument(ConnectionPtr connection, QString text)
{
    return remove(ReferenceKind::Document, std::move(connection), std::move(text));
}

QCoro::Task<> GetAllProductCompetitor(ConnectionPtr connection, QString)
{
    return sendAll(ReferenceKind::ProductCompetitor, std::move(connection));
}

QCoro::Task<> FindProductCompetitor(ConnectionPtr connection, QString text)
{
    return find(ReferenceKind::ProductCompetitor, std::move(connection), std::move(text));
}

QCoro::Task<> AddProductCompetitor(ConnectionPtr connection, QString text)
{
    return save(ReferenceKind::ProductCompetitor, std::move(connection), std::move(text));
}

QCoro::Task<> DeleteProductCompetitor(ConnectionPtr connection, QString text)
{
    return remove(ReferenceKind::ProductCompetitor, std::move(connection), std::move(text));
}

// Unlike the saves of the two families, this one sends its reply by the standard reply loop. The
// flags are read before the first wait, and the write captures them by reference from this frame.
QCoro::Task<> SaveStatusCheckPricedStock(ConnectionPtr connection, QString text)
{
    const QStringView command = clientsvc::kSaveStatusCheckPricedStock;
    const PricedStockFlags flags = readPricedStockFlags(behind(text, command));
    const db::DatabasePtr database = co_await currentDatabase(*connection);
    const std::function<void()> writes = [&] { savePricedStockFlags(*database, flags); };
    const db::WriteReplies replies{kSaveStatusCheckPricedStockIsDone.toString(), failureReply(*connection, command)};
    const QString reply = co_await db::replyAfterWrites(command.toString(), writes, replies);
    engine::Engine::instance().refreshWorkspaces();
    co_await standardReplyLoop(connection, reply);
}

QCoro::Task<> FindStatusCheckPricedStock(ConnectionPtr connection, QString)
{
    const db::DatabasePtr database = co_await currentDatabase(*connection);
    std::optional<PricedStockSettings> settings;
    const engine::CommitTicket stored = engine::writeStep(clientsvc::kFindStatusCheckPricedStock.toString(),
                                                         [&] { settings = readPricedStockSettings(*database); });
    co_await stored;
    // Empty settings mean that the table holds no row, which is answered with the not-found text
    // and not with default values.
    const QString reply = settings ? pricedStockFoundReply(*settings) : kStatusNotFound.toString();
    co_await answerOnce(connection, reply);
}

} // namespace cc::master::reference
