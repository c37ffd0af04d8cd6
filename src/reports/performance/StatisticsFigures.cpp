/*
 * Computes three counts of a period along one shared path. periodCount parses the request, checks
 * its period and waits for the databases, then hands totalOverScope a callback that counts for one
 * code. The public functions differ in that callback alone and are plain functions returning
 * periodCount's task. A period that does not fit, or an open that yields nothing, gives 0.
 */
#include "reports/performance/StatisticsFigures.h"

#include "platform/engine/Database.h"
#include "reports/performance/CustomerCountTable.h"
#include "reports/performance/ExplorationReportTable.h"
#include "reports/performance/FigureSources.h"
#include "reports/performance/LoyaltyTable.h"
#include "reports/performance/TotalCallsTable.h"

namespace cc::reports::performance {

namespace {

using PerCode = std::function<double(engine::Database &current, engine::Database &history, const SummaryRequest &,
                                     int period, const std::optional<QString> &code)>;

// The parameters are taken by value: the coroutine can be suspended at the open after its caller
// has returned, and references to the caller's objects would then dangle.
QCoro::Task<double> periodCount(net::ConnectionPtr connection, QString body, PerCode perCode)
{
    const SummaryRequest request = readSummaryRequest(body);
    // Checked before the open, so "40000", which is past 32767, gives 0 without a database being
    // opened.
    const std::optional<qint16> period = periodArgument(request.periodText);
    if (!period)
        co_return 0.0;
    const std::optional<FigureDatabases> opened = co_await openPeriodFigure(connection, request);
    if (!opened)
        co_return 0.0;
    engine::Database &current = *opened->current;
    engine::Database &history = *opened->history;
    co_return totalOverScope(current, request, [&](const std::optional<QString> &code) {
        return perCode(current, history, request, *period, code);
    });
}

} // namespace

QCoro::Task<double> CountCustomerLoyalty(net::ConnectionPtr connection, QString request)
{
    return periodCount(std::move(connection), std::move(request),
                       [](engine::Database &, engine::Database &history, const SummaryRequest &, int period,
                          const std::optional<QString> &code) { return double(countLoyalty(history, period, code)); });
}

QCoro::Task<double> SumTotalCalls(net::ConnectionPtr connection, QString request)
{
    return periodCount(std::move(connection), std::move(request),
                       [](engine::Database &, engine::Database &history, const SummaryRequest &, int period,
                          const std::optional<QString> &code) { return double(sumTotalCalls(history, period, code)); });
}

QCoro::Task<double> CountExplorations(net::ConnectionPtr connection, QString request)
{
    return periodCount(std::move(connection), std::move(request),
                       [](engine::Database &current, engine::Database &history, const SummaryRequest &request,
                          int period, const std::optional<QString> &code) {
                           const QStringList customers = explorationCustomers(history, request.year, period, code);
                           // Past this test the scope is a salesman's and code is dereferenced
                           // unchecked, so totalOverScope has to pass one for that scope.
                           if (request.scope != FigureScope::Salesman)
                               return double(customers.size());
                           // A salesman's own count: only the customers he still handles.
                           const QString salesman = code->toLower();
                           // Codes are compared in lower case, so handler S01 matches code s01,
                           // and a customer without a handler is not counted. Customers handled by
                           // S01, S02 and nobody give s01 a count of 1.
                           int count = 0;
                           for (const QString &customer : customers) {
                               const std::optional<QString> handler = customerHandler(current, customer);
                               if (handler && handler->toLower() == salesman)
                                   ++count;
                           }
                           return double(count);
                       });
}

} // namespace cc::reports::performance
