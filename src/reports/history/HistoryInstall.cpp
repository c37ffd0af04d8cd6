/*
 * Registers a handler with the transaction dispatch for each history command of the port, tying
 * the command to the coroutine that answers it. Handlers with the same three parameters share one
 * table and loop; the others are installed one by one. Nothing is read here: a handler gets the
 * date source itself, not a date, so the working date is asked for only while a request is served.
 */
#include "reports/history/HistoryInstall.h"

#include "db/CurrentPeriod.h"
#include "reports/history/OneMinuteReportCommands.h"
#include "reports/history/RecordCardCommands.h"
#include "reports/history/SalesCallCommands.h"
#include "reports/history/ServerLogCommands.h"

#include <QStringView>

#include <utility>

namespace cc::reports::history {

// Each closure keeps its own copy of `workingDate`, so the handlers do not depend on this
// parameter after the call returns.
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
    // The listings whose only service is the working date.
    using Listing = QCoro::Task<> (*)(net::ConnectionPtr, QString, std::function<QDate()>);
    // An entry must match `Listing` exactly; a handler that needs a further argument is installed
    // by itself, as GetOMRProgressReport is below.
    const std::pair<QStringView, Listing> dated[] = {
        {trnsvc::kGetMKTAuditRecordCard, GetMKTAuditRecordCard},
        {trnsvc::kGetSPVCallsRecordCard, GetSPVCallsRecordCard},
        {trnsvc::kGetOneMinuteReport, GetOneMinuteReport},
        {trnsvc::kGetProgressOneMinuteReport, GetProgressOneMinuteReport},
        {trnsvc::kGetCCLogFromServerLogPeriod, GetCCLogFromServerLogPeriod},
        {trnsvc::kGetOrderListingFromServerLogPeriod, GetOrderListingFromServerLogPeriod},
    };
    // `listing` is captured by value because the table is a local array that ends with this
    // function.
    for (const auto &[command, listing] : dated)
        install(transaction, command, [listing, workingDate](net::ConnectionPtr connection, QString request) {
            return listing(std::move(connection), std::move(request), workingDate);
        });
    install(transaction, trnsvc::kGetOMRProgressReport, [workingDate](net::ConnectionPtr connection, QString request) {
        // The month is a callable too, so the current period is looked up when the handler calls
        // it, not when it is installed.
        return GetOMRProgressReport(std::move(connection), std::move(request),
                                    [] { return db::currentPeriod().periodMonth; }, workingDate);
    });
    install(transaction, trnsvc::kGetOneMinuteReportAll, [workingDate](net::ConnectionPtr connection, QString request) {
        return GetOneMinuteReportAll(std::move(connection), std::move(request), workingDate);
    });
}

} // namespace cc::reports::history
