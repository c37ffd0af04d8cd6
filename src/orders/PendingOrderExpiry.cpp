/*
 * Opens the current database first and the history database only once the expiry is switched on
 * and the table is there. All overdue lines are then cancelled in one write step, and the
 * coroutine returns after that step is stored.
 */
#include "orders/PendingOrderExpiry.h"

#include "db/Openers.h"
#include "orders/MovingControlTable.h"
#include "orders/PendingOrderCancel.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Numbers.h"

namespace cc::orders {

QCoro::Task<> PurgeLongMovingPendingOrders(OrdersServices services)
{
    db::SlotDatabases own;
    co_await db::OpenFileCustomerOnline(own);
    const db::DatabasePtr current = own.DepoDatabase;
    if (!current)
        co_return;
    const std::optional<int> age = findLongMoving(*current, QLatin1String(kExpiryControlCode), false);
    if (!age || *age == 0 || !tableExists(*current))
        co_return;
    co_await db::OpenPerformanceOnline(own);
    const db::DatabasePtr history = own.TrnPerformanceDatabase;
    if (!history)
        co_return;
    // The comparison is strict: 30 days before working day 45000 is 44970, so a line dated 44970
    // stays and one dated 44969 goes.
    const double cutOff = text::dayNumber(services.today()) - *age;
    const engine::CommitTicket stored = engine::writeStep(QStringLiteral("PurgeLongMovingPendingOrders"), [&] {
        cancelLinesWhere(services.postCancellation, *current, *history, QStringLiteral("DateTRN < ?"), {cutOff});
    });
    co_await stored;
}

} // namespace cc::orders
