/*
 * Answers four fixed-column commands about moving-control codes and pending orders. Each handler
 * cuts its fields out of the text, opens the database through customerOnlineDatabase, and sends
 * its answer on the same connection. The moving-control handlers await their table work before
 * they reply; the two order queries work on lines fetched with selectLines.
 */
#include "orders/ClientOrderCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "db/WriteRequest.h"
#include "net/Delivery.h"
#include "net/DispatchTable.h"
#include "net/RecordMessage.h"
#include "orders/MovingControlTable.h"
#include "orders/OrderLookUps.h"
#include "orders/PendingOrderRecords.h"
#include "orders/PendingOrderTotals.h"
#include "platform/engine/Engine.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

#include <cmath>

namespace cc::orders {

using net::ConnectionPtr;

namespace {

QCoro::Task<db::DatabasePtr> customerOnlineDatabase(net::Connection &connection)
{
    return db::slotDatabase(connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
}

// Positions count from 1, hence the minus one. "@@AddMovingControl@@" has 20 characters, so its
// code field starts at 21 and covers indexes 20 to 39. A text that ends early gives a shorter or
// empty field.
QString fieldOf(const QString &text, int from, int width = 20)
{
    return text::trimBlanks(QStringView(text).mid(from - 1, width));
}

} // namespace

QCoro::Task<> SaveMovingControl(ConnectionPtr connection, QString text)
{
    const QStringView command = clientsvc::kAddMovingControl;
    const QString code = fieldOf(text, 21);
    const QString description = fieldOf(text, 41, 50);
    // Rounded half to even into the 16-bit column, as every whole-number column is.
    const double days = text::roundHalfEven(text::val(fieldOf(text, 91)));
    QString reply;
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too. The
    // value is already rounded: 32767.5 has become 32768 and is refused, and qint16(days) below
    // cannot overflow.
    if (!(days >= 0 && days <= 32767)) {
        reply = net::DispatchTable::errorReply(command, u"The number of days must lie between 0 and 32767.");
    } else {
        const db::DatabasePtr current = co_await customerOnlineDatabase(*connection);
        // The lambda holds locals by reference; they live in this coroutine's frame, which lasts
        // until replyAfterWrites has been awaited.
        const std::function<void()> writes = [&] { saveMovingControl(*current, code, description, qint16(days)); };
        const db::WriteReplies replies{kAddMovingControlIsDone.toString(), [command](const QString &reason) {
                                           return net::DispatchTable::errorReply(command, reason);
                                       }};
        reply = co_await db::replyAfterWrites(command.toString(), writes, replies);
        engine::Engine::instance().refreshWorkspaces();
    }
    co_await net::endSend(connection, reply);
}

QCoro::Task<> FindMovingControl(ConnectionPtr connection, QString text)
{
    const QString code = fieldOf(text, 22);
    const db::DatabasePtr current = co_await customerOnlineDatabase(*connection);
    std::optional<int> days;
    // The look-up makes a missing table: a step of its own, stored before the reply.
    const engine::CommitTicket stored = engine::writeStep(clientsvc::kFindMovingControl.toString(),
                                                         [&] { days = findLongMoving(*current, code, true); });
    co_await stored;
    // The optional tells a stored 0, which is a valid answer, from a code without a row.
    const QString reply = days ? movingFoundReply(*days) : kMovingNotFound.toString();
    co_await net::endSend(connection, reply);
}

QCoro::Task<> SendPOOutstandingForItem(ConnectionPtr connection, QString text)
{
    const QString item = fieldOf(text, 36);
    const double flag = std::nearbyint(text::val(fieldOf(text, 56)));
    // Clamped before the conversion, since a double outside the range of int has no defined
    // conversion: 40000 becomes 32767, and a NaN or an infinity becomes 0.
    const int unitFlag = std::isfinite(flag) ? int(std::clamp(flag, -32768.0, 32767.0)) : 0;
    const db::DatabasePtr current = co_await customerOnlineDatabase(*connection);
    const ItemOutstanding figures =
        itemOutstanding(selectLines(*current, QStringLiteral("ItemCode = ?"), {item}), unitFlag);
    const QString reply = outstandingReply(item, figures.count, figures.quantity, figures.average);
    co_await net::endSend(connection, reply, net::Watchdog::Find);
}

QCoro::Task<> SendPendingOrderList(ConnectionPtr connection, QString text)
{
    const QString prefix = fieldOf(text, 20);
    const QString division = fieldOf(text, 40);
    const db::DatabasePtr current = co_await customerOnlineDatabase(*connection);
    QString where = QStringLiteral("Division = ?");
    QVariantList params{division};
    if (!prefix.isEmpty()) {
        where += QStringLiteral(" And SPNumber Like ?");
        // Bound second, matching the order of the question marks. A prefix "AB" is bound as "AB*";
        // a blank one leaves the condition out.
        params << prefix + u'*';
    }
    const std::vector<PendingLine> lines =
        selectLines(*current, where, params, QStringLiteral("SPDate, OutletCode, SPNumber"));
    if (lines.empty()) {
        co_await net::endSend(connection, kPendingOrderNoRecords.toString());
        co_return;
    }
    // A line whose customer is gone gets a blank name; the list goes on.
    const net::RecordAt recordAt = [&](qsizetype index, bool first) {
        // The name is looked up when its record is asked for, so current and lines, both held by
        // reference, must outlive the sendRecordList call below.
        const PendingLine &line = lines[std::size_t(index)];
        return listRecord(line, first, customerName(*current, text::trimBlanks(line.outletCode)).value_or(QString()));
    };
    net::RecordList how;
    how.wait = {net::WaitFlag::Customer, net::Watchdog::ListRecord};
    how.endMarker = kAllPendingOrderEof.toString();
    co_await net::sendRecordList(connection, qsizetype(lines.size()), recordAt, how);
}

} // namespace cc::orders
