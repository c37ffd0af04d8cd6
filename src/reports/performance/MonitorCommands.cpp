/*
 * Gathers a monitor's figures, turns them into text and hands the send loop a builder that puts
 * the heading and time stamp in front. All database reading is finished before the send loop
 * starts, so the builder needs no database. The year and period come from the slot's
 * WorkTableName, which is read only after the transaction opener has been awaited.
 */
#include "reports/performance/MonitorCommands.h"

#include "db/DatabaseFiles.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "platform/engine/Database.h"
#include "platform/text/Padding.h"
#include "reports/performance/CustomerCountTable.h"
#include "reports/performance/FigureRows.h"
#include "reports/performance/ManPowerTeamTable.h"
#include "reports/performance/MonitorRecords.h"
#include "reports/performance/MonitorSendLoop.h"
#include "reports/performance/PendingOrderSummaryTable.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <QTime>

namespace cc::reports::performance {

namespace {

float countSubRoutes(engine::Database &current)
{
    const QString table = cc::schema::tableName(cc::schema::geographyLayout(cc::schema::GeographyLevel::SubRoute),
                                                cc::db::dataSuffix());
    return float(countOrZero(current, countFrom(table)));
}

} // namespace

QCoro::Task<> SendCCMonitor(net::ConnectionPtr connection, QString request, MonitorServices services)
{
    const db::DatabasePtr current =
        co_await db::slotDatabase(*connection, db::OpenFileSumCCMonitor, &db::SlotDatabases::MonitorDatabase);
    // The level is chosen once and used for the open outlets and the performance totals, so both
    // describe the same node; the other counts ignore it.
    const ChosenLevel level = chooseLevel(request, kCallsCycleLevelWords);
    CallsCycleFigures figures;
    figures.openOutlets = openOutlets(*current, level.word, level.nodeCode);
    figures.customers = float(countCustomers(*current).value_or(0));
    // A missing man-power table is shown as 0, just like an empty one, and is not created here.
    figures.manPower = float(countManPower(*current).value_or(0));
    figures.subRoutes = countSubRoutes(*current);
    const PendingOrderSummary pending = summarizePendingOrders(*current);
    figures.pendingLines = pending.lines;
    figures.pendingValue = pending.value;
    figures.pendingItems = pending.items;

    // This opener goes through the same slot member as the first one, so everything wanted from
    // the current database is read above this line.
    const db::DatabasePtr history =
        co_await db::slotDatabase(*connection, db::OpenFileTrnCCMonitor, &db::SlotDatabases::MonitorDatabase);
    const QString yearPeriod = db::slotDatabases(*connection).WorkTableName;
    figures.totals = performanceTotals(*history, yearPeriod, level.word, level.nodeCode);

    const QString body = callsCycleMonitorBody(figures);
    // The builder holds its own copies of the services and the body. The stamp is taken when it is
    // called, not when the figures were read.
    const std::function<QString()> build = [services, body] {
        return kSendingCCMonitor + monitorTimeStamp(services.today(), QTime::currentTime()) + body;
    };
    co_await monitorSendLoop(connection, build, services.watchdog);
}

QCoro::Task<> SendCCProfitMonitor(net::ConnectionPtr connection, QString rest, MonitorServices services)
{
    const db::DatabasePtr history =
        co_await db::slotDatabase(*connection, db::OpenFileTrnCCMonitor, &db::SlotDatabases::MonitorDatabase);
    const QString yearPeriod = db::slotDatabases(*connection).WorkTableName;
    // The first four characters are the year and the rest is the period: "202403" gives "2024" and
    // 3. Text that is no number gives period 0.
    const QString year = yearPeriod.left(4);
    const int period = yearPeriod.mid(4).toInt();
    const ProfitRequest request = readProfitRequest(rest);

    // Trend and sums are independent of each other. One whose request fields are blank is not
    // queried and stays empty, and its block is then sent as blanks, so the message keeps its
    // layout.
    std::optional<SalesTrendRow> trend;
    if (!request.itemKey.isEmpty() && !cc::text::trimBlanksView(request.levelText).isEmpty()) {
        const ChosenLevel level = chooseLevel(request.levelText, kProfitLevelWords);
        trend = salesTrendOf(*history, year, request.itemKey, level.word, level.nodeCode);
    }
    std::optional<ProfitSums> sums;
    // The selector is also empty for an unknown kind, so it has to be tested before it is
    // dereferenced.
    if (!request.selectorCode.isEmpty() && request.selector)
        sums = profitabilitySums(*history, year, period, *request.selector, request.selectorCode);

    const QString blocks = profitabilityBlock(sums) + salesTrendBlock(trend);
    const std::function<QString()> build = [services, blocks] {
        return kSendingCCProfitMonitor + monitorTimeStamp(services.today(), QTime::currentTime()) + blocks;
    };
    co_await monitorSendLoop(connection, build, services.watchdog);
}

} // namespace cc::reports::performance
