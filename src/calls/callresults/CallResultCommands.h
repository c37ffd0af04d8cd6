// `ProcessCallRecord`: the work of the call results "@@SaveCallCycle@@" and
// "@@SaveInvoicing@@" (a confirmed posting of the transaction service). It reads
// the call record, opens the year's history database and builds every row the
// record stores, refusing a record that cannot be stored whole; then it hands
// back the writes, which the dispatcher makes in one write step with the
// confirmation number, so a record is stored whole, number included, or not at
// all, and its confirmation goes out after the commit.
#pragma once

#include "calls/CallRow.h"
#include "net/Connection.h"
#include "trnsvc/PostingTransaction.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <functional>

namespace cc::engine {
class Database;
}

namespace cc::calls {

// The pending-order step of a sales call's record card, decided before any write:
// the bonus values of a new line (for the call's log row) and the writes, made
// inside the call's write step with the call's confirmation number text.
struct PendingOrderPart {
    bool setsBonus = false;
    QString bonusCode;
    QString bonusPackage;
    double bonusQty = 0;
    std::function<void(engine::Database &current, engine::Database &history, const QString &confirmation)> write;
};

// What call-result recording takes from outside its folder.
struct CallsServices {
    std::function<QDate()> workingDate; // DateTRN of the record card
    // Locks the sub-route for the work-station (work-station, sub-route,
    // salesman, module) inside the caller's write step on the current database;
    // never raises. Without it no lock is taken.
    std::function<void(engine::Database &, const QString &, const QString &, const QString &, const QString &)>
        lockSubRoute;
    // The sub-route's geography chain (the code in 20 characters, then its area,
    // depot, stock point, route, salesman and distance, 20 each), or one blank
    // when the sub-route is unknown. Without it no geography trend is posted.
    std::function<QCoro::Task<QString>(net::ConnectionPtr, QString)> subRouteChain;
    // The pending orders' part of a sales call (record, card row, invoicing). Without
    // it no pending-order line is made or settled.
    std::function<PendingOrderPart(const QString &, const CallRow &, bool)> pendingOrders;

    QDate today() const { return workingDate ? workingDate() : QDate::currentDate(); }
};

QCoro::Task<trnsvc::PostingWrites> ProcessCallRecord(CallsServices services, net::ConnectionPtr connection,
                                                     QString record);

} // namespace cc::calls
