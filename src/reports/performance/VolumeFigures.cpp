/*
 * Relates two volumes or two price sums of a period to each other. Both figures parse the request,
 * open the databases and then choose between one pass over the rows and a loop over a sales team's
 * members. The sums are collected first and divided once at the end, in share(). The order figure
 * takes turns as it walks; the price figure takes none.
 */
#include "reports/performance/VolumeFigures.h"

#include "platform/engine/Database.h"
#include "platform/os/TurnTaking.h"
#include "reports/performance/FigureSources.h"
#include "reports/performance/OrderPass.h"
#include "reports/performance/RecordCardFigureTable.h"
#include "reports/performance/SellingOutPriceTable.h"
#include "reports/performance/SummaryProgress.h"

#include <optional>
#include <utility>

namespace cc::reports::performance {

namespace {

struct OrderedAndDelivered {
    double ordered = 0;
    double delivered = 0;
};

// One pass over the successful order rows of a code (all of them without one).
QCoro::Task<OrderedAndDelivered> orderPass(net::ConnectionPtr connection, FigureDatabases databases,
                                           SummaryRequest request, std::optional<QString> callsBy,
                                           os::TurnTaking &turns)
{
    // Lives in this coroutine's frame, so the callback's reference stays valid while the walk is
    // suspended. An order line counts once however many deliveries it has: 100 ordered with
    // deliveries of 60 and 25 gives 100 and 85.
    OrderedAndDelivered sums;
    co_await walkOrderPass(connection, databases, request, OrderRows::Successful, callsBy, turns,
                           [&sums](const OrderLine &order, const std::vector<DeliveryLine> &deliveries) {
                               sums.ordered += order.units;
                               for (const DeliveryLine &delivery : deliveries)
                                   sums.delivered += delivery.units;
                           });
    co_return sums;
}

// The zero test keeps a period without orders or prices from dividing by zero. 85 of 100 gives 85
// at scale 100 and 0.85 at scale 1.
double share(double part, double whole, double scale)
{
    return whole == 0 ? 0.0 : roundToCents(part / whole * scale);
}

} // namespace

QCoro::Task<double> GetOrderVsInvoiceAccomplishment(net::ConnectionPtr connection, QString body, os::TurnTaking &turns)
{
    const SummaryRequest request = readSummaryRequest(body);
    const std::optional<FigureDatabases> opened = co_await openPeriodFigure(connection, request);
    if (!opened)
        co_return 0.0;
    const FigureDatabases &databases = *opened;
    // A whole period's order rows ("level0") are many: the pass lets others in as it goes.
    if (takesOnePass(request)) {
        const std::optional<QString> callsBy = onePassCode(request);
        const OrderedAndDelivered sums = co_await orderPass(connection, databases, request, callsBy, turns);
        co_return share(sums.delivered, sums.ordered, 100.0);
    }
    OrderedAndDelivered team;
    const QStringList members = teamOf(*databases.current, request, request.canvassVan);
    for (const QString &member : members) {
        const std::optional<QString> callsBy = member;
        const OrderedAndDelivered sums = co_await orderPass(connection, databases, request, callsBy, turns);
        // Tested before adding, as a pass cut by the end may hold part of its rows; the summary
        // block sends nothing once the turns are stopped.
        if (turns.stopped())
            break; // the program ends
        // Volumes are added, not ratios: members with 10 of 10 and 0 of 90 give 0.1, not the mean
        // 0.5.
        team.ordered += sums.ordered;
        team.delivered += sums.delivered;
    }
    co_return share(team.delivered, team.ordered, 1.0);
}

QCoro::Task<double> GetSellingOutVsSellingIn(net::ConnectionPtr connection, QString body)
{
    const SummaryRequest request = readSummaryRequest(body);
    const std::optional<FigureDatabases> opened = co_await openPeriodFigure(connection, request);
    if (!opened)
        co_return 0.0;
    const FigureDatabases &databases = *opened;
    SellingPrices sums;
    if (takesOnePass(request)) {
        sums = sumSellingPrices(*databases.history, request.periodValue(), onePassCode(request));
        // The sums are already complete here; the messages count through the rows afterwards.
        co_await sendProgressOfPass(connection, sums.rows);
    } else {
        // A team's period is rounded to a 16-bit whole number, where the one pass hands over the
        // unrounded value: 2.5 becomes 2 here.
        const std::optional<qint16> period = periodArgument(request.periodText);
        if (!period)
            co_return 0.0;
        const QStringList members = teamOf(*databases.current, request);
        for (const QString &member : members) {
            const SellingPrices own = sumSellingPrices(*databases.history, *period, member);
            sums.sellingOut += own.sellingOut;
            sums.sellingIn += own.sellingIn;
        }
    }
    // 110 out against 100 in gives 10; 90 against 100 gives -10.
    co_return share(sums.sellingOut - sums.sellingIn, sums.sellingIn, 100.0);
}

} // namespace cc::reports::performance
