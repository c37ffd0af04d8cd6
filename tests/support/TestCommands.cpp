/*
 * Builds a dispatch table whose handlers are coroutines that answer through the net layer's
 * delivery helpers. A handler gets the connection and the whole request text, and cuts the command
 * name off itself. Save and its follow-up entry meet only through the transaction key they share.
 */
#include "support/TestCommands.h"

#include "net/Acknowledgement.h"
#include "net/Delivery.h"
#include "net/RecordStream.h"
#include "net/FollowUps.h"

#include <QCoro/QCoroTimer>

#include <stdexcept>

namespace cc::test {

using namespace cc::net;
using namespace std::chrono_literals;

namespace {

QCoro::Task<> echo(ConnectionPtr conn, QString text)
{
    co_await standardReplyLoop(conn, QStringLiteral("@@EchoDone@@") + text.mid(8));
}

QCoro::Task<> list(ConnectionPtr conn, QString text)
{
    // Command names here are 8 characters long, so "@@List@@3 50" leaves "3 50": three records at
    // 50 ms. Without a number the count is 0 and no record is built.
    const QStringList args = text.mid(8).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int count = args.value(0).toInt();
    const int interval = args.size() > 1 ? args[1].toInt() : 701;
    QStringList records;
    for (int i = 1; i <= count; ++i)
        records << QStringLiteral("@@Record@@%1").arg(i);
    const RecordStream stream{std::chrono::milliseconds(interval), WaitFlag::Record, QStringLiteral("@@EOF-List@@")};
    co_await sendRecordStream(conn, records, stream);
}

const QString kSave = QStringLiteral("@@Save@@");

QCoro::Task<> save(ConnectionPtr conn, QString text)
{
    // Begun before the pause, so the 300 ms fall within the transaction.
    beginTransaction(*conn, kSave, text);
    co_await QCoro::sleepFor(300ms); // the writes of the request
    // The reply text is stored under the key here; the delivery below is given only the key, so it
    // must come second.
    finishTransaction(*conn, kSave, QStringLiteral("@@SaveDone@@") + text.mid(8),
                      ReplyDelivery{ReplyLoop::DataAcknowledged, Watchdog::Reply});
    co_await deliverTransactionReply(conn, kSave);
}

QCoro::Task<> fail(ConnectionPtr, QString)
{
    throw std::runtime_error("Test failure.");
    // Never reached, but it makes this a coroutine, so the exception is kept in the task and
    // rethrown to whoever awaits it.
    co_return;
}

} // namespace

DispatchTablePtr testCommandTable()
{
    auto table = std::make_shared<DispatchTable>();
    CommandEntry followUpOfSave{QStringLiteral("@@Save-FoUp@@"), 1, followUp(kSave)};
    // Must be set before the entry is moved into the table.
    followUpOfSave.followsRequestUnderWay = whileTransactionUnderWay(kSave);
    table->add(QStringLiteral("@@Echo@@"), 1, echo)
        .add(QStringLiteral("@@List@@"), 1, list)
        .add(acknowledgementEntry(QStringLiteral("@@Record-Accepted@@"), WaitFlag::Record, FlagValue::Done))
        .add(acknowledgementEntry(QStringLiteral("@@StopList@@"), WaitFlag::Record, FlagValue::Closed))
        .add(std::move(followUpOfSave))
        .add(QStringLiteral("@@Save@@"), 1, save)
        .add(acknowledgementEntry(QStringLiteral("@@SaveDone-Accepted@@"), WaitFlag::Data, FlagValue::Done))
        .add(QStringLiteral("@@Missing@@"), 1, nullptr)
        .add(QStringLiteral("@@Fail@@"), 1, fail);
    return table;
}

} // namespace cc::test
