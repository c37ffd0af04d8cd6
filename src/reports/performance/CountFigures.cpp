/*
 * Answers two row counts from the depo database as doubles. Each counts first and creates the
 * table through writeStep only when the count reports it missing, so ordinary requests write
 * nothing.
 */
#include "reports/performance/CountFigures.h"

#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "platform/engine/Database.h"
#include "platform/engine/WriteStep.h"
#include "reports/performance/CustomerCountTable.h"
#include "reports/performance/FigureSources.h"
#include "reports/performance/ManPowerTeamTable.h"
#include "reports/performance/SummaryRequest.h"

namespace cc::reports::performance {

QCoro::Task<double> CountManPowerRecords(net::ConnectionPtr connection, QString)
{
    const db::DatabasePtr database =
        co_await db::slotDatabase(*connection, db::OpenFileManPowerOnline, &db::SlotDatabases::DepoDatabase);
    std::optional<int> count = countManPower(*database);
    if (!count) {
        co_await engine::writeStep(QStringLiteral("GetSummaryFileManPower"), [&] { createManPowerTable(*database); });
        count = countManPower(*database);
    }
    // If there is still no count after the creation, the answer is 0.
    co_return double(count.value_or(0));
}

QCoro::Task<double> CountCustomers(net::ConnectionPtr connection, QString body)
{
    const SummaryRequest request = readSummaryRequest(body);
    const db::DatabasePtr database =
        co_await db::slotDatabase(*connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
    const bool whole = request.blank || request.scope == FigureScope::Level0;
    if (whole || request.scope == FigureScope::Salesman) {
        // Here the count serves as a test for the table. Other scopes skip the creation, since a
        // missing table simply adds 0 to their total.
        if (!countCustomers(*database))
            co_await engine::writeStep(QStringLiteral("GetSummaryFileCustomer"), [&] { createCustomerTable(*database); });
        if (whole)
            co_return double(countCustomers(*database).value_or(0));
    }
    // totalOverScope picks the salesman codes and adds up what the lambda gives for each; an
    // absent code counts 0.
    co_return totalOverScope(*database, request, [&](const std::optional<QString> &code) {
        return double(code ? countCustomersOf(*database, *code) : 0);
    });
}

} // namespace cc::reports::performance
