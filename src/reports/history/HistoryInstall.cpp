#include "reports/history/HistoryInstall.h"

#include "db/CurrentPeriod.h"
#include "reports/history/OneMinuteReportCommands.h"
#include "reports/history/RecordCardCommands.h"
#include "reports/history/SalesCallCommands.h"
#include "reports/history/ServerLogCommands.h"

namespace cc::reports::history {

void installHistory(trnsvc::TransactionDispatch &transaction, std::function<QDate()> workingDate)
{
    using trnsvc::install;
    install(transaction, trnsvc::kGetSalesCallsRecordCard, [workingDate](net::ConnectionPtr connection, QString request) {
        return GetSalesCallsRecordCard(std::move(connection), std::move(request), workingDate);
    });
    install(transaction, trnsvc::kGetSalesCallsRecordCardServiceLevel,
            [workingDate](net::ConnectionPtr connection, QString request) {
                return GetSalesCallsRecordCardServiceLevel(std::move(connection), std::move(request), workingDate);
            });
    install(transaction, trnsvc::kGetMKTAuditRecordCard, GetMKTAuditRecordCard);
    install(transaction, trnsvc::kGetSPVCallsRecordCard, GetSPVCallsRecordCard);
    install(transaction, trnsvc::kGetOneMinuteReport, GetOneMinuteReport);
    install(transaction, trnsvc::kGetProgressOneMinuteReport, GetProgressOneMinuteReport);
    install(transaction, trnsvc::kGetOMRProgressReport, [](net::ConnectionPtr connection, QString request) {
        return GetOMRProgressReport(std::move(connection), std::move(request),
                                    [] { return db::currentPeriod().periodMonth; });
    });
    install(transaction, trnsvc::kGetCCLogFromServerLogPeriod, GetCCLogFromServerLogPeriod);
    install(transaction, trnsvc::kGetOrderListingFromServerLogPeriod, GetOrderListingFromServerLogPeriod);
    install(transaction, trnsvc::kGetOneMinuteReportAll, [workingDate](net::ConnectionPtr connection, QString request) {
        return GetOneMinuteReportAll(std::move(connection), std::move(request), workingDate);
    });
}

} // namespace cc::reports::history
