/*
 * Lists, finds, saves and deletes the rows of customer groups and divisions with one shared body
 * for each action; the public handlers just choose the table. codeGroupTexts supplies the command
 * to cut off and the markers to answer with, so the bodies hold hardly any text of their own.
 * Divisions differ in two ways: their list takes a prefix, and their delete is refused while they
 * are in use. Reads open the database through extrasDatabase, while changes go to storeAndReply as
 * a function and are answered after it returns.
 */
#include "master/customerextras/CodeGroupCommands.h"

#include "master/customerextras/CodeGroupRecords.h"
#include "master/customers/CodeGroupTable.h"
#include "master/customers/CustomerTable.h"
#include "master/customers/DivisionRowTable.h"
#include "net/Delivery.h"
#include "net/RecordMessage.h"
#include "platform/text/Padding.h"
#include "platform/engine/Database.h"

namespace cc::master::customerextras {

using namespace cc::net;
using customers::CodeGroup;
using customers::CodeGroupRow;

namespace {

QCoro::Task<> sendList(CodeGroup table, ConnectionPtr connection, QString prefix)
{
    const CodeGroupTexts &texts = codeGroupTexts(table);
    std::optional<std::vector<CodeGroupRow>> rows;
    try {
        const db::DatabasePtr database = co_await extrasDatabase(*connection);
        rows = customers::codeGroupRows(*database, table, prefix);
    } catch (const std::exception &) {
        // The database could not be opened: nothing is sent.
        connection->setFlag(WaitFlag::List, FlagValue::Closed);
        co_return;
    }
    // No result is treated as an empty list, so the client of a table without rows is not answered
    // like one whose database failed to open.
    const std::vector<CodeGroupRow> list = rows.value_or(std::vector<CodeGroupRow>());
    RecordList how;
    how.wait = {WaitFlag::List, Watchdog::ListRecord};
    how.endMarker = texts.endMarker.toString();
    how.endWatchdog = Watchdog::Reply;
    how.endsAfterStop = true;
    // Works on the index alone and ignores the second argument. It refers to list and texts, which
    // outlive it because the send is awaited below.
    const RecordAt recordAt = [&](qsizetype index, bool) {
        return texts.recordMarker.toString() + codeGroupListRecord(list[index]);
    };
    co_await sendRecordList(connection, qsizetype(list.size()), recordAt, how);
    connection->currentText.clear();
}

QCoro::Task<> find(CodeGroup table, ConnectionPtr connection, QString text)
{
    const CodeGroupTexts &texts = codeGroupTexts(table);
    const QString code = cc::text::trimBlanks(behind(text, texts.findCommand));
    // Three outcomes share this variable: it stays "not found" when no row matches, becomes the
    // found record on a match, and is replaced by the command's failure reply when opening or
    // reading raises.
    QString reply = texts.notFound.toString();
    try {
        const db::DatabasePtr database = co_await extrasDatabase(*connection);
        const std::optional<CodeGroupRow> row = customers::findCodeGroupRow(*database, table, code);
        if (row)
            reply = texts.found.toString() + codeGroupFoundRecord(*row);
    } catch (const std::exception &error) {
        reply = failureReply(*connection, texts.findCommand)(QString::fromLocal8Bit(error.what()));
    }
    // Cleared before the reply here, while the other bodies clear it after; the code was already
    // cut from this coroutine's own copy of the text.
    connection->currentText.clear();
    co_await standardReplyLoop(connection, reply);
    connection->resultText.clear();
}

QCoro::Task<> save(CodeGroup table, ConnectionPtr connection, QString text, ExtrasServices services)
{
    const CodeGroupTexts &texts = codeGroupTexts(table);
    CodeGroupSave request = readCodeGroupSave(behind(text, texts.saveCommand));
    QString reply;
    // A request that could not be read is answered at once and starts no write step.
    if (!request.refusal.isEmpty()) {
        reply = failureReply(*connection, texts.saveCommand)(request.refusal);
    } else {
        // The stamp comes from the service's working date, whatever the client sent, and must be
        // set before the row is copied for the write.
        request.row.stamp = dateStamp(services.workingDate());
        const CodeGroupRow row = request.row;
        const detail::Writes writes = [table, row](cc::engine::Database &db) {
            customers::saveCodeGroupRow(db, table, row);
        };
        reply = co_await storeAndReply(*connection, texts.saveCommand, texts.saved.toString(), writes);
    }
    co_await standardReplyLoop(connection, reply);
    connection->currentText.clear();
}

QCoro::Task<> remove(CodeGroup table, ConnectionPtr connection, QString text)
{
    const CodeGroupTexts &texts = codeGroupTexts(table);
    const QString code = cc::text::trimBlanks(behind(text, texts.deleteCommand));
    bool inUse = false;
    // The use check and the delete run in the same write step, so a customer saved in between
    // cannot end up naming a deleted division. Customer groups skip the check, as the table test
    // fails first. The result comes back through inUse, captured by reference, which holds because
    // storeAndReply is awaited here.
    const detail::Writes writes = [&](cc::engine::Database &db) {
        // A division that a customer or a division row names stays.
        inUse = table == CodeGroup::Division
                && (customers::customersUseDivision(db, code) || customers::divisionHasRows(db, code));
        if (!inUse)
            customers::deleteCodeGroupRow(db, table, code);
    };
    QString reply = co_await storeAndReply(*connection, texts.deleteCommand, texts.deleted.toString(), writes);
    // A step that kept the division still ends without error, so storeAndReply answers "deleted";
    // that text is exchanged for the in-use reply. If the step itself failed, the reply differs
    // from "deleted" and the failure is what the client gets.
    if (inUse && reply == texts.deleted)
        reply = kDivisionInUse.toString();
    co_await standardReplyLoop(connection, reply);
    connection->currentText.clear();
}

} // namespace

// The request text stays unnamed because this list takes no prefix; the empty one is passed
// instead.
QCoro::Task<> GetAllGroupCustomers(ConnectionPtr connection, QString)
{
    return sendList(CodeGroup::CustomerGroup, std::move(connection), QString());
}

QCoro::Task<> GetAllDivisions(ConnectionPtr connection, QString text)
{
    // The prefix: the first 20 characters behind the command.
    const QString prefix = cc::text::trimBlanks(cc::text::fieldAt(behind(text, codeGroupTexts(CodeGroup::Division).listCommand), 1, 20));
    // This function is no coroutine and its locals end on return, so the prefix is handed over as
    // a QString of its own, not as a view into text.
    return sendList(CodeGroup::Division, std::move(connection), prefix);
}

QCoro::Task<> FindGroupCustomer(ConnectionPtr connection, QString text)
{
    // The connection and the text move into the parameters of the shared coroutine, which keeps
    // them alive while it waits; the same holds for the handlers below.
    return find(CodeGroup::CustomerGroup, std::move(connection), std::move(text));
}

QCoro::Task<> FindDivision(ConnectionPtr connection, QString text)
{
    return find(CodeGroup::Division, std::move(connection), std::move(text));
}

QCoro::Task<> AddGroupCustomer(ConnectionPtr connection, QString text, ExtrasServices services)
{
    return save(CodeGroup::CustomerGroup, std::move(connection), std::move(text), std::move(services));
}

QCoro::Task<> AddDivision(ConnectionPtr connection, QString text, ExtrasServices services)
{
    return save(CodeGroup::Division, std::move(connection), std::move(text), std::move(services));
}

QCoro::Task<> DELETEGroupCustomer(ConnectionPtr connection, QString text)
{
    return remove(CodeGroup::CustomerGroup, std::move(connection), std::move(text));
}

QCoro::Task<> DELETEDivision(ConnectionPtr connection, QString text)
{
    return remove(CodeGroup::Division, std::move(connection), std::move(text));
}

} // namespace cc::master::customerextras
