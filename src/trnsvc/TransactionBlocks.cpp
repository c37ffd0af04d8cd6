#include "trnsvc/TransactionBlocks.h"

#include "trnsvc/ConfirmNumbers.h"
#include "net/Delivery.h"
#include "net/Frame.h"
#include "platform/engine/WriteTurn.h"
#include "platform/text/Padding.h"
#include "platform/os/LogLimiter.h"
#include "platform/os/PostedTurn.h"

#include <QDebug>

#include <exception>
#include <optional>

namespace cc::trnsvc {

using namespace cc::net;


namespace {

void report(const Connection &connection, QStringView command, const QString &failure)
{
    cc::os::logLimited("request failed", QStringLiteral("%1 connection %2: %3 failed: %4")
                                             .arg(QLatin1String(familyName(connection.family())))
                                             .arg(connection.slot())
                                             .arg(command.toString(), failure));
}

QString describe(const std::exception &error)
{
    return QString::fromLocal8Bit(error.what());
}

// Runs the work; the failure's message when it throws.
QCoro::Task<std::optional<QString>> attempt(CommandHandler work, ConnectionPtr connection, QString request)
{
    try {
        co_await work(connection, request);
    } catch (const std::exception &error) {
        co_return describe(error);
    } catch (...) {
        co_return QStringLiteral("Unexpected error.");
    }
    co_return std::nullopt;
}

QString cutInto(Connection &connection, const CutRequest &cut, const QString &text)
{
    QString request = cut(connection, text);
    connection.currentText = request;
    return request;
}

QCoro::Task<> runHandOver(CutRequest cut, CommandHandler work, ConnectionPtr connection, QString text)
{
    const QString request = cutInto(*connection, cut, text);
    co_await work(connection, request);
}

QCoro::Task<> runHandOverThenReply(CutRequest cut, CommandHandler work, QString reply, ReplyDelivery how,
                                ConnectionPtr connection, QString text)
{
    const QString request = cutInto(*connection, cut, text);
    co_await work(connection, request);
    co_await deliverReply(connection, reply, how);
}

QCoro::Task<> runHandOverThenResult(CutRequest cut, CommandHandler work, ConnectionPtr connection, QString text)
{
    const QString request = cutInto(*connection, cut, text);
    connection->resultText.clear();
    co_await work(connection, request);
    co_await standardReplyLoop(connection, connection->resultText);
}

// Runs synchronous code; the failure's message when it throws.
template <class Code>
std::optional<QString> trapped(Code code)
{
    try {
        code();
    } catch (const std::exception &error) {
        return describe(error);
    } catch (...) {
        return QStringLiteral("Unexpected error.");
    }
    return std::nullopt;
}

// The posting's work up to its writes: reads and waits.
QCoro::Task<std::optional<QString>> prepare(PostingWork work, ConnectionPtr connection, QString request,
                                            PostingWrites &writes)
{
    try {
        writes = co_await work(connection, request);
        if (!writes)
            co_return QStringLiteral("No writes.");
    } catch (const std::exception &error) {
        co_return describe(error);
    } catch (...) {
        co_return QStringLiteral("Unexpected error.");
    }
    co_return std::nullopt;
}

// Opens the connection's posting; the open may wait for the operator.
QCoro::Task<std::optional<QString>> openBlockPosting(TransactionServicesPtr services, ConnectionPtr connection,
                                                std::unique_ptr<PostingTransaction> &posting)
{
    try {
        posting = co_await services->openPosting(*connection);
        if (!posting)
            co_return QStringLiteral("The database cannot be opened.");
    } catch (const std::exception &error) {
        co_return describe(error);
    } catch (...) {
        co_return QStringLiteral("Unexpected error.");
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> awaitStored(cc::engine::CommitTicket stored)
{
    try {
        co_await stored;
    } catch (const std::exception &error) {
        co_return describe(error);
    }
    co_return std::nullopt;
}

// A posting writes only while its client is there to be confirmed: once its
// client has closed its side (it can no longer acknowledge the confirmation,
// and may have left altogether) or its connection has closed, before its
// write step begins, it writes nothing and draws no number. It is answered
// all the same, in its place, with its error reply: the requests its client
// sent behind it are answered after it, so a client that pairs replies with
// its requests in order takes none of them for the posting's, and it sends
// the posting again (to this run or the next), which then stores it once. (A
// client that has left altogether gets nothing: its connection ends.)
const QString kClientEnded = QStringLiteral("Nothing written: the client has ended its side.");

// Whether the client is seen gone by what the connection knows already, at no
// cost: enough to spare the reads of a client seen gone.
bool clientSeenGone(const Connection &connection)
{
    return connection.isClosed() || connection.peerEndedItsSide();
}

// The same, right before the write step, with a close or reset that has
// arrived and was not read yet, whatever bytes wait unread ahead of it: a
// turn of the loop writes its slice of postings before it serves the events
// found ready at that turn, and a client may leave while the write ahead of
// its own keeps the thread. One look at the network (a system call) for each
// posting that writes.
bool clientHasLeft(Connection &connection)
{
    return connection.peerHasLeft();
}

QCoro::Task<> runConfirmedPosting(TransactionServicesPtr services, std::shared_ptr<const PostingBlock> block,
                               PostingWork work, ConnectionPtr connection, QString text)
{
    TransactionRecord &record = connection->state<TransactionRecord>();
    const QString request = cutInto(*connection, block->cut, text);
    const bool followUp = !block->followUpKind.isEmpty();
    if (followUp)
        beginTransaction(*connection, block->followUpKind, request);

    // The posting's turn to write comes before its reads: they decide the writes,
    // with no wait between them and the write step but the opening of the posting.
    // Once the program's end has begun, a posting not yet written writes nothing
    // and is not answered: the end closes its connection, its client sends it
    // again to the next run.
    const bool turnGiven = co_await cc::engine::turnToWrite();
    if (!turnGiven || cc::os::programEnding())
        co_return;

    const qint32 previousNumber = connection->confirmationNumber;
    qint32 number = 0;
    PostingWrites writes;
    std::optional<QString> failure;
    std::unique_ptr<PostingTransaction> posting;
    bool refused = clientSeenGone(*connection);
    if (!refused) {
        failure = co_await prepare(work, connection, request, writes);
        if (!failure)
            failure = co_await openBlockPosting(services, connection, posting);
        if (cc::os::programEnding())
            co_return; // the end began meanwhile
        refused = !failure && clientHasLeft(*connection); // meanwhile, or before the turn
    }

    // The posting's write step: the number and the writes, with no wait in between.
    cc::engine::CommitTicket stored;
    if (!failure && !refused) {
        failure = trapped([&] {
            posting->begin();
            number = NextConfirmNumber(*connection, posting->confirmNumbers(), services->today());
            record.posting = posting.get();
            writes(*connection);
            record.posting = nullptr;
            stored = posting->commit();
        }); // a posting not committed undoes everything it wrote, the number included
        record.posting = nullptr;
    }
    posting.reset();
    if (!failure && !refused)
        failure = co_await awaitStored(stored);

    QString reply;
    ReplyDelivery how = block->delivery;
    if (refused || failure) {
        connection->confirmationNumber = previousNumber;
        if (failure)
            report(*connection, block->command, *failure);
        reply = DispatchTable::errorReply(block->command, failure ? *failure : kClientEnded);
        how = ReplyDelivery{};
    } else {
        reply = block->reply(record, number);
    }
    if (followUp) {
        finishTransaction(*connection, block->followUpKind, reply, how);
        co_await deliverTransactionReply(connection, block->followUpKind, block->keepSavedRequest);
    } else {
        co_await deliverReply(connection, reply, how);
    }
}

QCoro::Task<> runNumberRequest(QString command, QString kind, CommandHandler work, ConnectionPtr connection,
                            QString text)
{
    connection->currentText = text;
    beginTransaction(*connection, kind, text);
    connection->resultText.clear();
    std::optional<QString> failure = co_await attempt(work, connection, text);
    if (!failure && connection->resultText.isEmpty())
        failure = QStringLiteral("No reply.");
    QString reply = connection->resultText;
    if (failure) {
        report(*connection, command, *failure);
        reply = DispatchTable::errorReply(command, *failure);
    }
    finishTransaction(*connection, kind, reply, ReplyDelivery{});
    co_await deliverTransactionReply(connection, kind);
}

} // namespace

CutRequest requestFrom(int position)
{
    return [position](Connection &, const QString &text) { return text.mid(position - 1); };
}

CutRequest wholeText()
{
    return [](Connection &, const QString &text) { return text; };
}

QString requestSlot(QStringView request, int from, int width)
{
    return cc::text::trimBlanksView(request.mid(from - 1, width)).toString();
}

CommandHandler handOver(CutRequest cut, CommandHandler work)
{
    if (!work)
        return {};
    return [cut, work](ConnectionPtr connection, QString text) {
        return runHandOver(cut, work, std::move(connection), std::move(text));
    };
}

CommandHandler handOverThenReply(CutRequest cut, CommandHandler work, QString reply, ReplyDelivery how)
{
    if (!work)
        return {};
    return [cut, work, reply, how](ConnectionPtr connection, QString text) {
        return runHandOverThenReply(cut, work, reply, how, std::move(connection), std::move(text));
    };
}

CommandHandler handOverThenResult(CutRequest cut, CommandHandler work)
{
    if (!work)
        return {};
    return [cut, work](ConnectionPtr connection, QString text) {
        return runHandOverThenResult(cut, work, std::move(connection), std::move(text));
    };
}

std::function<QString(const TransactionRecord &, qint32)> markerAndNumber(QString marker)
{
    return [marker](const TransactionRecord &, qint32 number) { return marker + confirmNumberText(number); };
}

CommandHandler confirmedPosting(TransactionServicesPtr services, PostingBlock block, PostingWork work)
{
    if (!services || !services->openPosting || !work)
        return {};
    auto shared = std::make_shared<const PostingBlock>(std::move(block));
    return [services, shared, work](ConnectionPtr connection, QString text) {
        return runConfirmedPosting(services, shared, work, std::move(connection), std::move(text));
    };
}

CommandHandler numberRequest(QString command, QString kind, CommandHandler work)
{
    if (!work)
        return {};
    return [command, kind, work](ConnectionPtr connection, QString text) {
        return runNumberRequest(command, kind, work, std::move(connection), std::move(text));
    };
}

} // namespace cc::trnsvc
