/*
 * Works out two day counts for a summary request: the span from the first service-out to the last
 * service-in, and the longest gap between an order and its delivery. Both open the period's
 * databases and answer 0 when there are none. The scope then decides between a single calculation
 * and one per team member, where the largest result wins. The delivery figure walks its orders
 * through walkOrderPass and shares `turns` with it, so that pass can be stopped early.
 */
#include "reports/performance/DayFigures.h"

#include "platform/engine/Database.h"
#include "platform/os/TurnTaking.h"
#include "reports/performance/FigureSources.h"
#include "reports/performance/ManPowerTeamTable.h"
#include "reports/performance/OrderPass.h"
#include "reports/performance/RecordCardFigureTable.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace cc::reports::performance {

namespace {

// The service figure of one salesman code with the request's van.
int salesmanServiceDays(engine::Database &current, engine::Database &history, const SummaryRequest &request,
                        const QString &code, bool everyStockLocation)
{
    // A code without a van, or with another van than the request's, counts 0. This check also
    // applies when every stock location is wanted.
    const std::optional<QString> van = salesmanVan(current, code);
    if (!van || *van != request.canvassVan)
        return 0;
    const std::optional<QString> stockLocation =
        everyStockLocation ? std::nullopt : std::optional<QString>(request.canvassVan);
    return serviceDays(serviceMovements(history, request.year, request.periodValue(), request.outletCode,
                                        request.itemCode, stockLocation));
}

// One pass over the order rows of a code (all of them without one): the largest gap.
QCoro::Task<int> onTimePass(net::ConnectionPtr connection, FigureDatabases databases, SummaryRequest request,
                            std::optional<QString> callsBy, os::TurnTaking &turns)
{
    int largest = 0;
    co_await walkOrderPass(connection, databases, request, OrderRows::All, callsBy, turns,
                           [&largest](const OrderLine &order, const std::vector<DeliveryLine> &deliveries) {
                               // `largest` is captured by reference; it lives in this coroutine's
                               // frame, which waits for the walk to finish.
                               if (deliveries.empty())
                                   return;
                               // Both days are floored before subtracting, so calendar days count,
                               // not hours: an order at 100.9 delivered at 101.1 gives 1. The
                               // delivery used is the last in the list.
                               const int gap = int(std::floor(deliveries.back().day) - std::floor(order.day));
                               largest = std::max(largest, gap);
                           });
    co_return largest;
}

} // namespace

// Outs on 10.5 and 12 with ins on 11 and 15.2 give 15 - 10 = 5. The movements may come in any
// order, and outs are not paired with their own ins.
int serviceDays(const std::vector<ServiceMovement> &movements)
{
    std::optional<double> earliestOut;
    std::optional<double> latestIn;
    for (const ServiceMovement &movement : movements) {
        const double day = std::floor(movement.day);
        // The sign decides the direction: a negative volume is an out, and zero counts as an in.
        if (movement.volume < 0)
            earliestOut = earliestOut ? std::min(*earliestOut, day) : day;
        else
            latestIn = latestIn ? std::max(*latestIn, day) : day;
    }
    if (!earliestOut || !latestIn)
        return 0;
    // If the last in precedes the first out, the difference is negative and becomes 0.
    return std::max(0, int(*latestIn - *earliestOut));
}

QCoro::Task<double> GetServiceOutInDays(net::ConnectionPtr connection, QString body)
{
    const SummaryRequest request = readSummaryRequest(body);
    const std::optional<FigureDatabases> opened = co_await openPeriodFigure(connection, request);
    if (!opened)
        co_return 0.0;
    const FigureDatabases &databases = *opened;
    engine::Database &current = *databases.current;
    engine::Database &history = *databases.history;
    // salesmanServiceDays checks that the code is a salesman of the request's van:
    // the man-power code's for one salesman and the company, each member's for a team.
    switch (request.scope) {
    case FigureScope::Salesman:
        co_return double(salesmanServiceDays(current, history, request, request.manPowerCode, false));
    case FigureScope::Level0:
        co_return double(salesmanServiceDays(current, history, request, request.manPowerCode, true));
    default: break;
    }
    // A team's figure is its highest member's, not a sum; an empty team gives 0.
    int largest = 0;
    const QStringList members = teamOf(current, request, request.canvassVan);
    for (const QString &member : members)
        largest = std::max(largest, salesmanServiceDays(current, history, request, member, false));
    co_return double(largest);
}

QCoro::Task<double> GetOnTimeDeliveryDays(net::ConnectionPtr connection, QString body, os::TurnTaking &turns)
{
    const SummaryRequest request = readSummaryRequest(body);
    const std::optional<FigureDatabases> opened = co_await openPeriodFigure(connection, request);
    if (!opened)
        co_return 0.0;
    const FigureDatabases &databases = *opened;
    // A whole period's order rows ("level0") are many: the pass lets others in as it goes.
    if (takesOnePass(request)) {
        // The code may be absent, and the pass then covers the order rows of all codes.
        const std::optional<QString> callsBy = onePassCode(request);
        const int days = co_await onTimePass(connection, databases, request, callsBy, turns);
        co_return double(days);
    }
    int largest = 0;
    const QStringList members = teamOf(*databases.current, request, request.canvassVan);
    for (const QString &member : members) {
        const std::optional<QString> callsBy = member;
        const int days = co_await onTimePass(connection, databases, request, callsBy, turns);
        // Tested before the result is used, so a member's interrupted pass is dropped and the
        // answer rests on the members finished before it.
        if (turns.stopped())
            break; // the program ends
        largest = std::max(largest, days);
    }
    co_return double(largest);
}

} // namespace cc::reports::performance
