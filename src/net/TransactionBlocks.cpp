#include "net/TransactionBlocks.h"

#include "net/ConfirmNumbers.h"
#include "net/Delivery.h"
#include "net/Frame.h"
#include "platform/text/Padding.h"

#include <QDebug>

#include <exception>
#include <optional>

namespace cc::net {

namespace {

void report(const Connection &connection, QStringView command, const QString &failure)
{
    qWarning().noquote() << QStringLiteral("%1 connection %2: %3 failed: %4")
                                .arg(QLatin1String(familyName(connection.family())))
                                .arg(connection.slot())
                                .arg(command.toString(), failure);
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

QCoro::Task<> handOver(CutRequest cut, CommandHandler work, ConnectionPtr connection, QString text)
{
    const QString request = cutInto(*connection, cut, text);
    co_await work(connection, request);
}

QCoro::Task<> handOverThenReply(CutRequest cut, CommandHandler work, QString reply, ReplyDelivery how,
                                ConnectionPtr connection, QString text)
{
    const QString request = cutInto(*connection, cut, text);
    co_await work(connection, request);
    co_await DeliverReply(connection, reply, how);
}

QCoro::Task<> handOverThenResult(CutRequest cut, CommandHandler work, ConnectionPtr connection, QString text)
{
    const QString request = cutInto(*connection, cut, text);
    connection->resultText.clear();
    co_await work(connection, request);
    co_await StandardReplyLoop(connection, connection->resultText);
}

QCoro::Task<> confirmedPosting(TransactionServicesPtr services, std::shared_ptr<const PostingBlock> block,
                               CommandHandler work, ConnectionPtr connection, QString text)
{
    TransactionRecord &record = connection->state<TransactionRecord>();
    const QString request = cutInto(*connection, block->cut, text);
    const bool followUp = !block->followUpKind.isEmpty();
    if (followUp)
        BeginTransaction(*connection, block->followUpKind, request);

    std::optional<QString> failure;
    const qint32 previousNumber = connection->confirmationNumber;
    qint32 number = 0;
    std::unique_ptr<PostingTransaction> posting;
    try {
        posting = co_await services->openPosting(*connection);
        if (!posting)
            throw std::runtime_error("The database cannot be opened.");
        number = NextConfirmNumber(*connection, posting->confirmNumbers(), services->today());
    } catch (const std::exception &error) {
        failure = describe(error);
    } catch (...) {
        failure = QStringLiteral("Unexpected error.");
    }
    if (!failure) {
        record.posting = posting.get();
        failure = co_await attempt(work, connection, request);
        record.posting = nullptr;
    }
    if (!failure) {
        try {
            posting->commit();
        } catch (const std::exception &error) {
            failure = describe(error);
        } catch (...) {
            failure = QStringLiteral("Unexpected error.");
        }
    }
    posting.reset(); // not committed: everything it wrote, the number included, is undone

    QString reply;
    ReplyDelivery how = block->delivery;
    if (failure) {
        connection->confirmationNumber = previousNumber;
        report(*connection, block->command, *failure);
        reply = DispatchTable::errorReply(block->command, *failure);
        how = ReplyDelivery{};
    } else {
        reply = block->reply(record, number);
    }
    if (followUp) {
        FinishTransaction(*connection, block->followUpKind, reply, how);
        co_await DeliverTransactionReply(connection, block->followUpKind, block->keepSavedRequest);
    } else {
        co_await DeliverReply(connection, reply, how);
    }
}

QCoro::Task<> numberRequest(QString command, QString kind, CommandHandler work, ConnectionPtr connection,
                            QString text)
{
    connection->currentText = text;
    BeginTransaction(*connection, kind, text);
    connection->resultText.clear();
    std::optional<QString> failure = co_await attempt(work, connection, text);
    if (!failure && connection->resultText.isEmpty())
        failure = QStringLiteral("No reply.");
    QString reply = connection->resultText;
    if (failure) {
        report(*connection, command, *failure);
        reply = DispatchTable::errorReply(command, *failure);
    }
    FinishTransaction(*connection, kind, reply, ReplyDelivery{});
    co_await DeliverTransactionReply(connection, kind);
}

} // namespace

CutRequest RequestFrom(int position)
{
    return [position](Connection &, const QString &text) { return text.mid(position - 1); };
}

CutRequest WholeText()
{
    return [](Connection &, const QString &text) { return text; };
}

QString RequestSlot(QStringView request, int from, int width)
{
    return cc::text::trimBlanksView(request.mid(from - 1, width)).toString();
}

CommandHandler HandOver(CutRequest cut, CommandHandler work)
{
    if (!work)
        return {};
    return [cut, work](ConnectionPtr connection, QString text) {
        return handOver(cut, work, std::move(connection), std::move(text));
    };
}

CommandHandler HandOverThenReply(CutRequest cut, CommandHandler work, QString reply, ReplyDelivery how)
{
    if (!work)
        return {};
    return [cut, work, reply, how](ConnectionPtr connection, QString text) {
        return handOverThenReply(cut, work, reply, how, std::move(connection), std::move(text));
    };
}

CommandHandler HandOverThenResult(CutRequest cut, CommandHandler work)
{
    if (!work)
        return {};
    return [cut, work](ConnectionPtr connection, QString text) {
        return handOverThenResult(cut, work, std::move(connection), std::move(text));
    };
}

std::function<QString(const TransactionRecord &, qint32)> MarkerAndNumber(QString marker)
{
    return [marker](const TransactionRecord &, qint32 number) { return marker + ConfirmNumberText(number); };
}

CommandHandler ConfirmedPosting(TransactionServicesPtr services, PostingBlock block, CommandHandler work)
{
    if (!services || !services->openPosting || !work)
        return {};
    auto shared = std::make_shared<const PostingBlock>(std::move(block));
    return [services, shared, work](ConnectionPtr connection, QString text) {
        return confirmedPosting(services, shared, work, std::move(connection), std::move(text));
    };
}

CommandHandler NumberRequest(QString command, QString kind, CommandHandler work)
{
    if (!work)
        return {};
    return [command, kind, work](ConnectionPtr connection, QString text) {
        return numberRequest(command, kind, work, std::move(connection), std::move(text));
    };
}

} // namespace cc::net
