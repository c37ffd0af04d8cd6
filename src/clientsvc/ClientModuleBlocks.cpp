/*
 * Builds the handlers that the client-module dispatcher supplies itself. Each factory returns a
 * plain lambda that starts a coroutine for one received text. The short blocks change only the
 * connection and its ClientModuleRecord, through the current text, the edit flags and the customer
 * wait flag. The hierarchy save also opens and finishes a transaction, and its follow-up handler
 * reads that transaction's record to choose between waiting, resending and repeating the last
 * reply.
 */
#include "clientsvc/ClientModuleBlocks.h"

#include "clientsvc/ClientModuleRecord.h"
#include "net/Delivery.h"
#include "net/FollowUps.h"
#include "net/Frame.h"
#include "platform/text/Padding.h"
#include "platform/os/LogLimiter.h"

#include <QDebug>

#include <exception>

namespace cc::clientsvc {

using namespace cc::net;

namespace {

QCoro::Task<> runConfirmByWord(int commandLength, ConnectionPtr connection, QString text)
{
    // The length cuts off the command itself. If nothing follows it, the word is empty, matches
    // neither case below and leaves the flag as it was.
    const QString word = cc::text::trimBlanksView(QStringView(text).mid(commandLength)).toString();
    connection->currentText = word;
    const QString lower = word.toLower();
    if (lower == u"stop")
        connection->setFlag(WaitFlag::Customer, FlagValue::Closed);
    else if (lower == u"goahead")
        connection->setFlag(WaitFlag::Customer, FlagValue::Done);
    co_return;
}

QCoro::Task<> runAcceptCustomers(int commandLength, ConnectionPtr connection, QString text)
{
    connection->state<ClientModuleRecord>().lastCustomerText = cc::text::trimBlanksView(QStringView(text).mid(commandLength)).toString();
    connection->currentText.clear();
    connection->setFlag(WaitFlag::Customer, FlagValue::Done);
    co_return;
}

// Sets one edit flag and leaves the others as they are, then makes the rest of the text the
// current text.
QCoro::Task<> runAppendPrefix(int prefixLength, EditFlag flag, bool namesTable, ConnectionPtr connection, QString text)
{
    ClientModuleRecord &record = connection->state<ClientModuleRecord>();
    switch (flag) {
    case EditFlag::CodeTable: record.codeTableEdit = true; break;
    case EditFlag::Geography: record.geographyEdit = true; break;
    case EditFlag::Customer: record.customerEdit = true; break;
    }
    QString rest = text.mid(prefixLength);
    if (namesTable) {
        // The name field is 30 characters wide, blanks included. A rest shorter than that is taken
        // whole as the name, and nothing is left for the current text.
        record.currentTableName = cc::text::trimBlanksView(QStringView(rest).left(30)).toString();
        rest = rest.mid(30);
    }
    connection->currentText = rest;
    co_return;
}

QCoro::Task<> saveManPowerHierarchy(ManPowerHierarchySave save, ConnectionPtr connection, QString text)
{
    const QString request = text.mid(kSaveManPowerHierarchy.size());
    beginTransaction(*connection, kSaveManPowerHierarchy, text);
    // Stays false when the save throws, so a failure is answered with the not-done text like a
    // refused save. The catch blocks only log, because co_await is not allowed inside a handler;
    // the reply is sent after them.
    bool done = false;
    try {
        done = co_await save(connection, request);
    } catch (const std::exception &error) {
        cc::os::logLimited("request failed", QStringLiteral("client-module connection %1: %2 failed: %3")
                                                 .arg(connection->slot())
                                                 .arg(kSaveManPowerHierarchy.toString(), QString::fromLocal8Bit(error.what())));
    } catch (...) {
        cc::os::logLimited("request failed", QStringLiteral("client-module connection %1: %2 failed")
                                                 .arg(connection->slot())
                                                 .arg(kSaveManPowerHierarchy.toString()));
    }
    connection->currentText.clear();
    finishTransaction(*connection, kSaveManPowerHierarchy,
                      done ? kSaveManPowerHierarchyDone : kSaveManPowerHierarchyNotDone, ReplyDelivery{});
    co_await deliverTransactionReply(connection, kSaveManPowerHierarchy.toString());
}

QCoro::Task<> saveManPowerHierarchyFollowUp(ConnectionPtr connection)
{
    const cc::net::FollowUpRecord *save = cc::net::followUps(*connection).find(kSaveManPowerHierarchy);
    // The save has no result yet, so there is nothing to answer. The record is read before any
    // co_await, and its pointer is not kept across one.
    if (save && save->inProgress) {
        connection->currentText = save->savedRequest;
        co_return;
    }
    if (save && save->delivering) {
        cc::net::sendReplyAgainNow(*connection, save->delivery); // the reply in flight, at once
        co_return;
    }
    // A copy, so the text being sent stays the same even if lastReply changes while the loop is
    // awaited.
    const QString last = connection->lastReply;
    co_await cc::net::standardReplyLoop(connection, last);
}

} // namespace

CommandHandler SaveManPowerHierarchyFollowUp()
{
    return [](ConnectionPtr connection, QString) { return saveManPowerHierarchyFollowUp(std::move(connection)); };
}

CommandHandler confirmByWord(int commandLength)
{
    // The lambda is not a coroutine itself. It passes its captures as arguments, which the
    // coroutine copies into its own frame, so a suspended run does not depend on the lambda
    // staying alive.
    return [commandLength](ConnectionPtr connection, QString text) {
        return runConfirmByWord(commandLength, std::move(connection), std::move(text));
    };
}

CommandHandler acceptCustomers(int commandLength)
{
    return [commandLength](ConnectionPtr connection, QString text) {
        return runAcceptCustomers(commandLength, std::move(connection), std::move(text));
    };
}

CommandHandler appendPrefix(int prefixLength, EditFlag flag, bool namesTable)
{
    return [prefixLength, flag, namesTable](ConnectionPtr connection, QString text) {
        return runAppendPrefix(prefixLength, flag, namesTable, std::move(connection), std::move(text));
    };
}

CommandHandler SaveManPowerHierarchy(ManPowerHierarchySave save)
{
    // Without a save function the handler is empty too, instead of one that would throw on its
    // first call.
    if (!save)
        return {};
    return [save](ConnectionPtr connection, QString text) {
        return saveManPowerHierarchy(save, std::move(connection), std::move(text));
    };
}

} // namespace cc::clientsvc
