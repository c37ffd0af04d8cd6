/*
 * Connects requests to the code that answers them. The summary figures are set out in a table,
 * from which one loop registers a handler per entry with the client-module dispatch. The monitors
 * are registered one by one with the user-ID dispatch and share the function that gives the
 * working date.
 */
#include "reports/performance/PerformanceInstall.h"

#include "reports/performance/CountFigures.h"
#include "reports/performance/DayFigures.h"
#include "reports/performance/MonitorCommands.h"
#include "reports/performance/StatisticsFigures.h"
#include "reports/performance/SummaryBlock.h"
#include "reports/performance/SummaryRecords.h"
#include "reports/performance/VolumeFigures.h"

namespace cc::reports::performance {

void installPerformance(clientsvc::ClientModuleDispatch &clientModule, useridsvc::UserIdDispatch &userId,
                        std::function<QDate()> workingDate)
{
    using namespace clientsvc;
    // Seven calculations are wrapped in takingNoTurns. The two order figures, on-time delivery and
    // order versus invoice, go in bare. Man power is the one entry whose flag is false.
    const SummaryCommand figures[] = {
        {kGetSummaryFileManPower, kSummaryFileManPowerIs, false, takingNoTurns(CountManPowerRecords)},
        {kGetSummaryCustomerLoyalty, kSummaryFileCustomerLoyaltyIs, true, takingNoTurns(CountCustomerLoyalty)},
        {kGetSellingOutPriceAgainstSellingPrice, kSummarySellingOutInIs, true, takingNoTurns(GetSellingOutVsSellingIn)},
        {kGetSummaryFileCustomer, kSummaryFileCustomerIs, true, takingNoTurns(CountCustomers)},
        {kGetServiceOUT_INFromCC, kSummaryServiceOutInIs, true, takingNoTurns(GetServiceOutInDays)},
        {kGetOnTimeDeliveryToCustomer, kSummaryOnTimeDeliveryIs, true, GetOnTimeDeliveryDays},
        {kGetOrderVsInvoiceAccomplishment, kSummaryOrderVsInvoiceIs, true, GetOrderVsInvoiceAccomplishment},
        {kGetTotalCallsFromCC, kSummaryTotalCallsIs, true, takingNoTurns(SumTotalCalls)},
        {kGetNumberOfExploration, kSummaryNumberOfExplorationIs, true, takingNoTurns(CountExplorations)},
    };
    // The array ends with this function, so a handler called later needs its own copy of its
    // entry.
    for (const SummaryCommand &figure : figures)
        install(clientModule, figure.command, summaryFigureBlock(figure));

    // workingDate is moved from here and must not be used further down.
    const MonitorServices monitors{std::move(workingDate)};
    // Captured by value: the local is gone by the time a request comes in.
    install(userId, useridsvc::kCCMonitoring, [monitors](net::ConnectionPtr connection, QString request) {
        return SendCCMonitor(std::move(connection), std::move(request), monitors);
    });
    install(userId, useridsvc::kCCProfitMonitoring, [monitors](net::ConnectionPtr connection, QString request) {
        return SendCCProfitMonitor(std::move(connection), std::move(request), monitors);
    });
}

} // namespace cc::reports::performance
