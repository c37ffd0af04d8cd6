#include "reports/performance/OrderPass.h"

#include "platform/engine/Database.h"
#include "platform/os/TurnTaking.h"
#include "reports/performance/PeriodDeliveries.h"
#include "reports/performance/SharedPeriodLines.h"
#include "reports/performance/SummaryProgress.h"

#include <utility>

namespace cc::reports::performance {

QCoro::Task<> walkOrderPass(
    net::ConnectionPtr connection, FigureDatabases databases, SummaryRequest request, OrderRows which,
    std::optional<QString> callsBy, cc::os::TurnTaking &turns,
    std::function<void(const OrderLine &order, const std::vector<DeliveryLine> &deliveries)> each)
{
    engine::Database &history = *databases.history;
    const double period = request.periodValue();
    std::vector<OrderLine> own;
    const std::vector<OrderLine> *orders = &own;
    // A whole period's orders find their deliveries among the period's, read
    // in the same pass; a salesman's few look each order's up.
    PeriodLinesHold held;
    const PeriodDeliveries *inPeriod = nullptr;
    if (callsBy) {
        own = co_await orderLines(history, request.year, period, which, callsBy, turns);
    } else {
        held = co_await holdPeriodLines(connection, history, request.year, period, which, turns);
        const PeriodLines *lines = held.lines();
        if (!lines)
            co_return; // nobody waits for the figure
        orders = &lines->orders;
        if (lines->deliveries.complete())
            inPeriod = &lines->deliveries;
    }
    ProgressPass progress(connection, qint64(orders->size()));
    if (!orders->empty())
        co_await progress.begin();
    for (const OrderLine &order : *orders) {
        co_await progress.row();
        turns.pause();
        const bool goesOn = co_await turns.offer();
        if (!goesOn || connection->isClosed())
            break; // the program ends, or nobody waits for the figure
        each(order, inPeriod ? inPeriod->of(order) : deliveriesOf(history, request.year, period, order));
    }
    co_await held.release(turns);
}

} // namespace cc::reports::performance
