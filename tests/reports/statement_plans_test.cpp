// The reads of the history listings, record cards, service level, summary
// figures and monitors each find the rows of their customer, salesman or
// period by an index that narrows to them (support/StatementPlanCheck.h).
// The real handlers run in this process over a small program folder, every
// row acknowledged by a client on a socket pair, while every statement the
// engine prepares is taken with its plan; a listing filtered on one salesman,
// customer or period names it in its own read, not only in the look-ups of its
// rows. The history file has the shape of a
// real one: its tables made by their creators and then passed through the
// calendar arrival (index repair and upgrades), or, as an earlier version left
// them, with the arrival's indexes and without the server's own, which the
// arrival then gives them. On the earlier shape the check fails; on both the
// listings send the same rows in the same order and the figures are the same.
#include "support/AwaitTask.h"
#include "support/DbFilesTestSupport.h"
#include "support/DbTestSupport.h"
#include "support/RowAcknowledgingPeer.h"
#include "support/StatementPlanCheck.h"

#include "db/IndexRepair.h"
#include "db/Rebuild.h"
#include "net/Connection.h"
#include "net/Frame.h"
#include "platform/os/TurnTaking.h"
#include "platform/text/Numbers.h"
#include "reports/history/OneMinuteReportCommands.h"
#include "reports/history/RecordCardCommands.h"
#include "reports/history/SalesCallCommands.h"
#include "reports/history/ServerLogCommands.h"
#include "reports/performance/CountFigures.h"
#include "reports/performance/DayFigures.h"
#include "reports/performance/MonitorCommands.h"
#include "reports/performance/StatisticsFigures.h"
#include "reports/performance/SummaryBlock.h"
#include "reports/performance/VolumeFigures.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"
#include "schema/UpgradeSequenceRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace statement_plans_test {

namespace {

using namespace cc::db;
using Db = std::shared_ptr<cc::engine::Database>;
using cc::engine::test::insertRow;

// The current period of the test fixture (20310304) and a working day in its week.
const QString kYear = QStringLiteral("2031");
const QString kWeek = QStringLiteral("20310304");
const QDate kWorkingDate(2031, 3, 20);
const QString kSuffix = QStringLiteral("ZCC");

QString f20(const QString &text)
{
    return text.leftJustified(20, QLatin1Char(' '), true);
}

double march(int dayOfMonth)
{
    return cc::text::dayNumber(QDate(2031, 3, dayOfMonth));
}

// The texts of the frames a peer received, each once: a text sent again (its
// watchdog fired on a busy machine) is the same message. A connection made
// without a version tag writes none, though its length header counts one.
QStringList messagesOf(const QByteArray &bytes)
{
    QStringList messages;
    for (qsizetype at = 0; at + cc::net::kHeaderWidth <= bytes.size();) {
        const std::optional<qint64> length = cc::net::readLengthHeader(bytes.mid(at, cc::net::kHeaderWidth));
        if (!length || *length < cc::net::kTagWidth)
            break;
        at += cc::net::kHeaderWidth;
        if (!bytes.mid(at).startsWith("@@"))
            at += cc::net::kTagWidth;
        const qsizetype textLength = qsizetype(*length) - cc::net::kTagWidth;
        const QString text = QString::fromLatin1(bytes.mid(at, textLength));
        if (messages.isEmpty() || messages.last() != text)
            messages << text;
        at += textLength;
    }
    if (messages.isEmpty() && !bytes.isEmpty())
        messages << QString::fromLatin1(bytes); // not frames: kept whole
    return messages;
}

// One request of a service's family, on a connection of its own.
struct Drive {
    const char *name;
    cc::net::Family family;
    std::function<QCoro::Task<double>(cc::net::ConnectionPtr)> run;
    bool narrowing = true; // it reads rows of one customer, salesman or period
    bool answerKept = true; // what it sends is the same at every run
    // The table a listing lists, whose own read must name its customer,
    // salesman or period (the look-ups of each row may name theirs); empty
    // where not checked.
    const char *listed = "";
};

template <typename Handler>
std::function<QCoro::Task<double>(cc::net::ConnectionPtr)> listing(Handler handler, QString request)
{
    return [handler, request](cc::net::ConnectionPtr connection) -> QCoro::Task<double> {
        co_await handler(std::move(connection), request, [] { return kWorkingDate; });
        co_return 0.0;
    };
}

// A figure's work with turns of its own, as the figure's request gives it.
QCoro::Task<double> figureTakingTurns(cc::reports::performance::FigureWork work, cc::net::ConnectionPtr connection,
                                      QString body)
{
    cc::os::TurnTaking turns;
    co_return co_await work(std::move(connection), std::move(body), turns);
}

std::function<QCoro::Task<double>(cc::net::ConnectionPtr)> figure(cc::reports::performance::FigureWork work,
                                                                   const QString &scope, const QString &code)
{
    const QString body = f20(scope) + f20(code) + f20(kYear) + f20(QStringLiteral("3")) + QString(40, u' ')
                         + f20(QStringLiteral("V1")) + QString(20, u' ') + f20(QStringLiteral("C1"))
                         + f20(QStringLiteral("I1"));
    return [work, body](cc::net::ConnectionPtr connection) {
        return figureTakingTurns(work, std::move(connection), body);
    };
}

cc::reports::performance::MonitorServices monitorServices()
{
    cc::reports::performance::MonitorServices services;
    services.workingDate = [] { return kWorkingDate; };
    return services;
}

std::vector<Drive> drives()
{
    using namespace cc::reports::history;
    using namespace cc::reports::performance;
    using cc::net::Family;
    const QString c1 = f20(QStringLiteral("C1"));
    const QString year = f20(kYear);
    std::vector<Drive> all{
        {"sales-call card", Family::Transaction, listing(GetSalesCallsRecordCard, year + c1)},
        {"sales-call card by order, nested rows", Family::Transaction,
         listing(GetSalesCallsRecordCard, year + c1 + f20(QStringLiteral("SPNumber")) + f20(QStringLiteral("SP1")))},
        {"sales-call card of a salesman and a period", Family::Transaction,
         listing(GetSalesCallsRecordCard, year + c1 + f20(QStringLiteral("CallsBy")) + f20(QStringLiteral("S1"))
                                              + f20(QStringLiteral("Periode")) + f20(QStringLiteral("3")))},
        {"service level of a customer", Family::Transaction, listing(GetSalesCallsRecordCardServiceLevel, year + c1)},
        {"service level of a customer in a period", Family::Transaction,
         listing(GetSalesCallsRecordCardServiceLevel,
                 year + c1 + f20(QStringLiteral("Periode")) + f20(QStringLiteral("3")))},
        {"service level of a pattern", Family::Transaction,
         listing(GetSalesCallsRecordCardServiceLevel, year + f20(QStringLiteral("C*")))},
        {"market-audit card", Family::Transaction, listing(GetMKTAuditRecordCard, year + c1)},
        {"supervisor-call card", Family::Transaction, listing(GetSPVCallsRecordCard, year + c1)},
        {"one-minute reports", Family::Transaction, listing(GetOneMinuteReport, c1 + year + f20(QStringLiteral("R1")))},
        {"progress lines", Family::Transaction,
         listing(GetProgressOneMinuteReport, c1 + year + f20(QStringLiteral("R1")))},
        {"progress lines of the current period", Family::Transaction,
         [request = c1 + f20(QStringLiteral("R1")) + f20(QStringLiteral("0")) + year](
             cc::net::ConnectionPtr connection) -> QCoro::Task<double> {
             co_await GetOMRProgressReport(std::move(connection), request, [] { return 3; }, [] { return kWorkingDate; });
             co_return 0.0;
         }},
        {"one-minute overview of a salesman", Family::Transaction,
         listing(GetOneMinuteReportAll, f20(QStringLiteral("4")) + year + f20(QStringLiteral("7"))
                                            + f20(QStringLiteral("S1")) + f20(QString()) + f20(QStringLiteral("1"))),
         true, true, "OneMinuteReport"},
        {"a week's call log", Family::Transaction,
         listing(GetCCLogFromServerLogPeriod, f20(kWeek) + f20(QStringLiteral("0"))), false},
        {"a week's order listing", Family::Transaction,
         listing(GetOrderListingFromServerLogPeriod, f20(kWeek) + f20(QStringLiteral("0"))), false},
        {"profit monitor", Family::UserId,
         [request = f20(QStringLiteral("I1")) + f20(QStringLiteral("SR1")) + f20(QStringLiteral("All"))
                    + f20(QStringLiteral("0")) + f20(QStringLiteral("I1"))](
             cc::net::ConnectionPtr connection) -> QCoro::Task<double> {
             const MonitorServices services = monitorServices();
             co_await SendCCProfitMonitor(std::move(connection), request, services);
             co_return 0.0;
         },
         true, false},
        {"calls-cycle monitor", Family::UserId,
         [](cc::net::ConnectionPtr connection) -> QCoro::Task<double> {
             const MonitorServices services = monitorServices();
             const QString request = QStringLiteral("All");
             co_await SendCCMonitor(std::move(connection), request, services);
             co_return 0.0;
         },
         false, false},
    };
    // The filters of the week's call log (date flag, date, filter code and
    // value), of the order listing and of the overview (two codes and values,
    // the theme) that name one salesman, customer or period.
    const QString day = QString::number(march(17));
    const struct {
        const char *name;
        bool log; // the call log, else the overview
        QString request;
    } filtered[] = {
        {"a week's call log of a salesman", true, f20(QStringLiteral("0")) + f20(QString()) + f20(QStringLiteral("5"))
                                                      + f20(QStringLiteral("S1"))},
        {"a day's call log of a salesman", true, f20(QStringLiteral("1")) + f20(day) + f20(QStringLiteral("5"))
                                                     + f20(QStringLiteral("S1"))},
        {"one-minute overview of a salesman, any customer", false,
         f20(QStringLiteral("7")) + f20(QStringLiteral("S1")) + f20(QStringLiteral("6")) + f20(QStringLiteral("*"))},
        {"one-minute overview of a customer", false, f20(QStringLiteral("6")) + f20(QStringLiteral("c1"))},
        {"one-minute overview of a customer's report", false,
         f20(QStringLiteral("5")) + f20(QStringLiteral("R1")) + f20(QStringLiteral("6")) + f20(QStringLiteral("C1"))},
        {"one-minute overview of a period", false, f20(QStringLiteral("3")) + f20(QStringLiteral("3"))},
        {"one-minute overview of a week", false, f20(QStringLiteral("2")) + f20(QStringLiteral("9"))},
    };
    for (const auto &f : filtered) {
        const QString request = f.log ? f20(kWeek) + f.request
                                      : f.request.leftJustified(80) + f20(QString()) + f20(QStringLiteral("1"));
        all.push_back({f.name, Family::Transaction,
                       f.log ? listing(GetCCLogFromServerLogPeriod, request) : listing(GetOneMinuteReportAll, request),
                       true, true, f.log ? "CallsCycleServerLog" : "OneMinuteReport"});
    }
    const QString salesmanOrders = f20(kWeek) + f20(QStringLiteral("0")) + f20(QString()) + f20(QStringLiteral("2"))
                                   + f20(QStringLiteral("S1"));
    all.push_back({"a week's order listing of a salesman", Family::Transaction,
                   listing(GetOrderListingFromServerLogPeriod, salesmanOrders),
                   true, true, "CallsCycleServerLog"});
    const std::pair<const char *, FigureWork> figures[] = {
        {"customers", takingNoTurns(CountCustomers)},
        {"man-power", takingNoTurns(CountManPowerRecords)},
        {"loyalty", takingNoTurns(CountCustomerLoyalty)},
        {"total calls", takingNoTurns(SumTotalCalls)},
        {"explorations", takingNoTurns(CountExplorations)},
        {"service out-in", takingNoTurns(GetServiceOutInDays)},
        {"on-time delivery", GetOnTimeDeliveryDays},
        {"order versus invoice", GetOrderVsInvoiceAccomplishment},
        {"selling-out versus selling-in", takingNoTurns(GetSellingOutVsSellingIn)},
    };
    for (const auto &[name, work] : figures)
        for (const auto &[scope, code] : {std::pair{"salesman", "S1"}, {"level0", "S1"}, {"level1", "E1"}}) {
            // Every count but the man-power's and the company's customers names a salesman or a period.
            const bool narrowing = QLatin1String(name) != QLatin1String("man-power")
                                   && !(QLatin1String(name) == QLatin1String("customers")
                                        && std::string_view(scope) == "level0");
            all.push_back({name, Family::ClientModule, figure(work, QLatin1String(scope), QLatin1String(code)), narrowing});
        }
    return all;
}

// How a history file's tables came to be.
enum class Shape {
    Earlier,  // as an earlier version left them: the arrival's indexes, none of the server's own
    Created,  // made by the creators, then through the calendar arrival
    Upgraded, // the earlier shape, then through the calendar arrival
};

class StatementPlans : public cc::db::test::DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        MakeDataFolder();
    }

    Db openCurrent() const
    {
        const QString path = databasePath(DbFile::Current);
        const auto workspace = cc::engine::Engine::instance().defaultWorkspace();
        if (QFileInfo::exists(path))
            return workspace->openDatabase(path, false, false, openConnectText(cc::db::test::mainPassword()));
        return workspace->createDatabase(path, creationConnectText(cc::db::test::mainPassword()));
    }

    static Db createHistory()
    {
        return cc::engine::Engine::instance().defaultWorkspace()->createDatabase(
            databasePath(DbFile::History, kYear), creationConnectText(cc::db::test::localPassword()));
    }

    static void seedCurrent(cc::engine::Database &current)
    {
        const QString customers = cc::schema::CreateCustomerTable(current, kSuffix);
        for (const char *code : {"B1", "C1", "C2"})
            insertRow(current, customers, {{u"Code"_qs, QLatin1String(code)}, {u"Name"_qs, u"Toko "_qs + QLatin1String(code)},
                                        {u"HandleBySalesman"_qs, u"S1"_qs}});
        const QString manPower = cc::schema::CreateManPowerTable(current, kSuffix);
        const QString stamp = QString(24, u' ') + QStringLiteral("E1").leftJustified(12) + QString(18, u' ');
        for (const char *code : {"S1", "S2"})
            insertRow(current, manPower, {{u"Code"_qs, QLatin1String(code)}, {u"ManPowerTitle"_qs, u"Salesman"_qs},
                                       {u"CanvassVan"_qs, u"V1"_qs}, {u"Stamp"_qs, stamp}});
        const QString pending = cc::schema::CreatePendingOrderTable(current, kSuffix);
        insertRow(current, pending, {{u"SPNumber"_qs, u"SP1"_qs}, {u"ItemCode"_qs, u"I1"_qs}, {u"OrderQty"_qs, 1},
                                  {u"SatuanPembagi"_qs, 6}});
    }

    // The history tables the reads name, their own indexes left out for the earlier shape.
    static void makeHistoryTables(cc::engine::Database &history, Shape shape)
    {
        using namespace cc::schema;
        const std::pair<const TableLayout *, QString> tables[] = {
            {&salesRecordCardLayout(), CreateRecordCard(history, kSuffix, Year{kYear})},
            {&oneMinuteReportLayout(), CreateOneMinuteReportTable(history, kSuffix, Year{kYear})},
            {&oneMinuteProgressReportLayout(), CreateOneMinuteProgressReportTable(history, kSuffix, Year{kYear})},
            {&mktAuditRecordCardLayout(), CreateRecordCardMKTAudit(history, kSuffix, Year{kYear})},
            {&spvCallsRecordCardLayout(), CreateRecordCardSPVCall(history, kSuffix, Year{kYear})},
            {&callsCycleServerLogLayout(), CreateCallsCycleServerLogTable(history, kSuffix, PeriodCode{kWeek})},
            {&customersLoyaltyLayout(), CreateCustomerLoyalty(history, kSuffix)},
            {&productSellingOutPriceLayout(), CreateSellingOutPriceRecord(history, kSuffix)},
            {&totalCallsLayout(), CreateTotalCallsRecord(history, kSuffix)},
            {&salesTrendYearLayout(), CreateSalesTrendYearTable(history, kSuffix, Year{kYear})},
            {&productProfitabilityLayout(), CreateProductProfitabilityTable(history, kSuffix, YearPeriod{kYear, 3})},
        };
        if (shape == Shape::Created)
            return;
        for (const auto &[layout, table] : tables)
            for (const IndexLayout &index : layout->ownIndexes)
                history.execute(QStringLiteral("DROP INDEX [%1] ON [%2]").arg(QLatin1String(index.name), table));
        // The indexes the arrivals of the earlier version added.
        const std::vector<TableResult> added =
            runUpgrade(history, *findUpgrade(QStringLiteral("IndexRecordCardCallsType")), arrivalContext());
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added.front().outcome, TableOutcome::Upgraded);
    }

    static cc::schema::UpgradeContext arrivalContext()
    {
        cc::schema::UpgradeContext context;
        context.dataSuffix = kSuffix;
        context.workingDate = kWorkingDate;
        context.periodCode = kWeek;
        return context;
    }

    // The index repair and the upgrades of the calendar arrival, as the arrival runs them.
    static void arrive(const Db &history, const Db &current)
    {
        cc::schema::UpgradeHooks hooks;
        hooks.steps[QStringLiteral("RepairIndexesHistory")] = []() -> QCoro::Task<> {
            RepairIndexesHistory(databasePathWithoutExtension(DbFile::History, kYear), -1);
            co_return;
        };
        const cc::schema::UpgradeReport report =
            cc::test::awaitTask(cc::schema::runHistoryUpgrades(history, current, arrivalContext(), hooks));
        for (const cc::schema::TableResult &failed : report.failures())
            ADD_FAILURE() << failed.step.toStdString() << ": " << failed.detail.toStdString();
    }

    static void seedHistory(cc::engine::Database &history)
    {
        using namespace cc::schema;
        const QString card = tableName(salesRecordCardLayout(), kSuffix, Year{kYear});
        struct Row {
            int noUrut;
            const char *outlet, *item, *order;
            int callsType, typeCall, period, day;
            const char *ref, *priceType, *by;
        };
        // Orders, a delivery, a return, payments, a giro and its clearing,
        // service movements; rows 14 and 15 share their NoUrut and date with
        // rows stored before them under another call type and period, so that
        // an index that orders by those would change the order of the ties.
        const Row rows[] = {
            {14, "C1", "I1", "SP1", 1, 2, 4, 14, "DO9", "", "S1"},
            {1, "C1", "A", "SP1", 0, 1, 3, 10, "", "", "S1"},
            {2, "C1", "I1", "SP1", 0, 1, 3, 10, "", "", "S1"},
            {3, "C1", "I1", "SP1", 0, 1, 3, 11, "", "", "S2"},
            {4, "C1", "I1", "SP1", 1, 2, 3, 15, "DO1", "", "S1"},
            {5, "C1", "I1", "DO1", 1, 4, 3, 16, "", "", "S1"},
            {6, "C1", "I1", "", 18, 0, 3, 20, "DO1", "Payment", "S1"},
            {7, "C1", "I1", "G1", 18, 0, 3, 21, "DO1", "CBG", "S1"},
            {8, "C1", "I1", "", 18, 0, 3, 25, "G1", "Clearing", "S1"},
            {9, "C1", "I1", "", 19, 19, 3, 16, "", "ServiceOut", "S1"},
            {10, "C1", "I1", "", 19, 19, 3, 18, "", "ServiceIN", "S1"},
            {11, "C1", "I1", "SP2", 0, 1, 4, 12, "", "", "S1"},
            {12, "C2", "I9", "SP9", 0, 1, 3, 5, "", "", "S2"},
            {13, "B1", "I1", "SPB", 0, 1, 3, 10, "", "", "S1"},
            {14, "C1", "I1", "SP1", 0, 1, 3, 14, "", "", "S1"},
            {15, "C1", "I1", "SP3", 0, 1, 4, 14, "", "", "S1"},
            {15, "C1", "I1", "SP3", 0, 1, 3, 14, "", "", "S1"},
        };
        for (const Row &r : rows) {
            QVariantMap row{{u"NoUrut"_qs, r.noUrut},           {u"DescKey"_qs, u"outlet"_qs},
                            {u"DescCode"_qs, QLatin1String(r.outlet)}, {u"Code"_qs, QLatin1String(r.item)},
                            {u"CallsType"_qs, r.callsType},     {u"CallsResult"_qs, 1},
                            {u"TypeCall"_qs, r.typeCall},
                            {u"SalesVolume"_qs, (r.noUrut % 4 + 1) * (QLatin1String(r.priceType) == u"ServiceOut" ? -1 : 1)},
                            {u"SatuanPembagi"_qs, 12},          {u"DateTRN"_qs, march(r.day)},
                            {u"RefDate"_qs, march(15)},         {u"PriceSet"_qs, 10 * r.noUrut},
                            {u"CallsBy"_qs, QLatin1String(r.by)}, {u"Periode"_qs, r.period},
                            {u"StockLocation"_qs, u"V1"_qs},    {u"UnitOfProduct"_qs, u"BOX"_qs},
                            {u"ContainedSmallUnit"_qs, 12}};
            for (const auto &[column, value] : {std::pair{"SPNumber", r.order}, {"RefNumber", r.ref}, {"PriceType", r.priceType}})
                if (*value)
                    row.insert(QLatin1String(column), QLatin1String(value));
            insertRow(history, card, row);
        }
        for (const auto &[report, period] : {std::pair{"R1", 3}, {"R2", 3}, {"R1", 4}}) {
            insertRow(history, tableName(oneMinuteReportLayout(), kSuffix, Year{kYear}),
                   {{u"CustomerCode"_qs, u"C1"_qs}, {u"ReportCode"_qs, QLatin1String(report)}, {u"UserID"_qs, u"S1"_qs},
                    {u"Theme"_qs, 1}, {u"ReportPeriod"_qs, period}, {u"ReportWeek"_qs, 4 * period - 3},
                    {u"ReportDate"_qs, march(period * 3)}, {u"Subject"_qs, u"Visit"_qs}});
            insertRow(history, tableName(oneMinuteProgressReportLayout(), kSuffix, Year{kYear}),
                   {{u"CustomerCode"_qs, u"C1"_qs}, {u"ReportCode"_qs, QLatin1String(report)}, {u"UserID"_qs, u"S1"_qs},
                    {u"ReportPeriod"_qs, period}, {u"ReportDate"_qs, march(period * 3)},
                    {u"ProgressReport"_qs, u"Followed"_qs}});
        }
        for (const TableLayout *layout : {&mktAuditRecordCardLayout(), &spvCallsRecordCardLayout()})
            for (int n : {2, 1})
                insertRow(history, tableName(*layout, kSuffix, Year{kYear}),
                       {{u"NoUrut"_qs, n}, {u"DescKey"_qs, u"outlet"_qs}, {u"DescCode"_qs, u"C1"_qs},
                        {u"OutletCode"_qs, u"C1"_qs}, {u"CallsBy"_qs, u"S1"_qs},
                        {u"ReferenceNumber"_qs, QStringLiteral("REF%1").arg(n)}, {u"ReferenceDate"_qs, march(n)}});
        // The week's log: a salesman written in other letters and with a
        // trailing blank (which a pattern of his code does not match), two
        // rows of one day and one number in other letters, a row without a day.
        const struct {
            const char *number, *order, *outlet, *by;
            int day; // 0: none
        } logRows[] = {
            {"T1", "SP1", "C1", "S1", 18}, {"t3", "SP2", "C1", "s1", 17}, {"T3", "SP2", "C1", "S1", 17},
            {"T2", "SP3", "C2", "S1 ", 17}, {"T0", "SP4", "C2", "S2", 18}, {"T4", "SP5", "C1", "S1", 0},
        };
        int noUrut = 0;
        for (const auto &r : logRows) {
            QVariantMap row{{u"NoUrut"_qs, ++noUrut},          {u"NumberTRN"_qs, QLatin1String(r.number)},
                            {u"SPNumber"_qs, QLatin1String(r.order)}, {u"OutletCode"_qs, QLatin1String(r.outlet)},
                            {u"CallsBy"_qs, QLatin1String(r.by)},     {u"ItemCode"_qs, u"I1"_qs}};
            if (r.day)
                row.insert(u"DateTRN"_qs, march(r.day));
            insertRow(history, serverLogTableName(kSuffix, PeriodCode{kWeek}), row);
        }
        insertRow(history, tableName(customersLoyaltyLayout(), kSuffix),
               {{u"Period"_qs, 3}, {u"OutletCode"_qs, u"C1"_qs}, {u"SalesmanCode"_qs, u"S1"_qs}});
        insertRow(history, tableName(productSellingOutPriceLayout(), kSuffix),
               {{u"Period"_qs, 3}, {u"OutletCode"_qs, u"C1"_qs}, {u"ProductCode"_qs, u"I1"_qs},
                {u"SalesmanCode"_qs, u"S1"_qs}, {u"SellingOut"_qs, 11}, {u"SellingIn"_qs, 10}});
        insertRow(history, tableName(totalCallsLayout(), kSuffix),
               {{u"Period"_qs, 3}, {u"SalesmanCode"_qs, u"S1"_qs}, {u"ProductCode"_qs, u"I1"_qs}, {u"TotalCalls"_qs, 7}});
        insertRow(history, tableName(salesTrendYearLayout(), kSuffix, Year{kYear}),
               {{u"KeyCode"_qs, u"I1"_qs}, {u"DescKey"_qs, u"SRoute"_qs}, {u"DescCode"_qs, u"SR1"_qs}, {u"Period3"_qs, 5}});
        insertRow(history, tableName(productProfitabilityLayout(), kSuffix, YearPeriod{kYear, 3}),
               {{u"ItemCode"_qs, u"I1"_qs}, {u"SalesVolume"_qs, 4}});
    }

    // The program folder's files in the shape, with the fixture's rows.
    void makeFiles(Shape shape)
    {
        const Db current = openCurrent();
        seedCurrent(*current);
        const Db history = createHistory();
        makeHistoryTables(*history, shape);
        if (shape != Shape::Earlier)
            arrive(history, current);
        seedHistory(*history);
        history->close();
        current->close();
        cc::engine::Engine::instance().closeAll();
    }

    // No file of the folder's data held or left.
    static void removeFiles()
    {
        cc::engine::Engine::instance().closeAll();
        programDatabases() = {};
        WorkspaceRegistry::instance().clear();
        const QDir data = QFileInfo(databasePath(DbFile::Current)).dir();
        for (const QString &file : data.entryList(QDir::Files))
            EXPECT_TRUE(QFile::remove(data.filePath(file))) << file.toStdString();
    }

    // What each drive sends (its answer), the statements taken meanwhile with
    // their plans in `recorder`; a drive said to narrow must run a judged statement.
    static QStringList runDrives(const cc::test::PlanRecorder &recorder)
    {
        QStringList answers;
        for (const Drive &drive : drives()) {
            SCOPED_TRACE(drive.name);
            const std::size_t before = recorder.plans().size();
            // Every row acknowledged at once, as a client that keeps up does.
            const cc::test::PeeredConnection peered =
                cc::test::peeredConnection(drive.family, QByteArrayLiteral("@@Sending"), std::chrono::milliseconds(0));
            EXPECT_TRUE(peered.connection);
            if (!peered.connection)
                continue;
            const double value = cc::test::awaitTask(drive.run(peered.connection));
            peered.peer->drain();
            peered.connection->close();
            // A row sent or a figure other than 0: the reads found what the fixture holds.
            if (drive.answerKept) {
                EXPECT_TRUE(value != 0 || peered.peer->received().contains("@@Sending")) << "nothing found";
            }
            if (drive.answerKept)
                answers << QLatin1String(drive.name) + QStringLiteral(": ") + QString::number(value, 'g', 17)
                               + QLatin1Char('\n') + messagesOf(peered.peer->received()).join(u'\n');
            if (drive.narrowing) {
                EXPECT_GT(recorder.judged(before), 0) << "no read of a customer, salesman or period";
            }
            if (*drive.listed) {
                const auto &plans = recorder.plans();
                EXPECT_TRUE(std::any_of(plans.begin() + std::ptrdiff_t(before), plans.end(), [&](const auto &plan) {
                    return plan.sql.contains(QLatin1String(drive.listed)) && cc::test::judgePlan(plan).judged;
                })) << "the listing's read names no customer, salesman or period";
            }
        }
        return answers;
    }
};

TEST_F(StatementPlans, EveryReadOfACustomerSalesmanOrPeriodNarrowsToItsRows)
{
    QMap<int, QStringList> answers;
    for (const Shape shape : {Shape::Earlier, Shape::Created, Shape::Upgraded}) {
        SCOPED_TRACE(int(shape));
        makeFiles(shape);
        const cc::test::PlanRecorder recorder;
        answers[int(shape)] = runDrives(recorder);
        const QStringList failures = recorder.failures();
        if (shape == Shape::Earlier) {
            // Without the server's own indexes the check finds the wide
            // plans: the customer's order rows searched by their call type alone.
            EXPECT_TRUE(failures.join(u'\n').contains(u"searches by columns of a few values alone (CallsType)"))
                << failures.join(u'\n').toStdString();
        } else {
            EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
            // An order's deliveries (once per order of a figure) are found
            // among its outlet's rows of that period, not of the whole year.
            int deliveryReads = 0;
            for (const cc::engine::StatementPlan &plan : recorder.plans()) {
                if (!plan.sql.contains(u"CallsType = 1 And SPNumber"))
                    continue;
                ++deliveryReads;
                EXPECT_TRUE(plan.steps.join(u' ').contains(u"(DescCode=? AND CallsType=? AND Periode=?)"))
                    << plan.sql.toStdString() << "\n" << plan.steps.join(u'\n').toStdString();
            }
            EXPECT_GT(deliveryReads, 0);
        }
        removeFiles();
    }
    // The same rows in the same order, the same figures, whatever the plans.
    for (const Shape shape : {Shape::Created, Shape::Upgraded}) {
        const QStringList &earlier = answers[int(Shape::Earlier)];
        ASSERT_EQ(answers[int(shape)].size(), earlier.size());
        for (qsizetype i = 0; i < earlier.size(); ++i)
            EXPECT_EQ(answers[int(shape)][i].toStdString(), earlier[i].toStdString()) << int(shape);
    }
}

// The verdict on plans as the engine words them (and as later engines do).
TEST(PlanVerdict, JudgesTheReadsOfACustomerSalesmanOrPeriodByTheirSearch)
{
    const QString customer = QStringLiteral("SELECT * FROM \"RecordCard2031ZCC\" Where DescKey = 'outlet' COLLATE "
                                            "JET And DescCode = ?1 COLLATE JET And CallsType = 0 ORDER BY _rowid_");
    const QString customerInPeriod = QStringLiteral("SELECT * FROM \"T\" Where DescCode = ?1 And Periode = ?2");
    const QString period = QStringLiteral("SELECT * FROM \"T\" Where Periode = ?1 And CallsType = 0 Order by DateTRN");
    const QString salesman = QStringLiteral("SELECT * FROM \"T\" Where \"CallsBy\" = 'S1' COLLATE JET");
    const struct {
        const char *what;
        QString sql;
        QStringList steps;
        bool judged;
        const char *failure; // the failure begins so; empty for none
    } cases[] = {
        {"by the customer and the call type", customer,
         {u"SEARCH TABLE RecordCard2031ZCC USING INDEX RecordCard2031ZCC$DescCodeCallsType (DescCode=? AND CallsType=?)"_qs},
         true, ""},
        {"by the call type alone", customer,
         {u"SEARCH TABLE RecordCard2031ZCC USING INDEX RecordCard2031ZCC$Ndex19 (CallsType=?)"_qs, u"USE TEMP B-TREE FOR ORDER BY"_qs},
         true, "searches by columns of a few values alone"},
        {"by the call type within row ids found before", period,
         {u"SEARCH TABLE T USING INDEX T$Ndex19 (CallsType=? AND rowid>? AND rowid<?)"_qs}, true, ""},
        {"by the outlet key and the call type", customer,
         {u"SEARCH TABLE RecordCard2031ZCC USING INDEX X (DescKey=? AND CallsType=?)"_qs}, true,
         "searches by columns of a few values alone"},
        {"the whole table", customer, {u"SCAN TABLE RecordCard2031ZCC"_qs}, true, "reads the whole table"},
        {"the whole table by an index", customer, {u"SCAN TABLE RecordCard2031ZCC USING INDEX RecordCard2031ZCC$Ndex5"_qs},
         true, "reads the whole table"},
        {"the whole table, a later engine's words", customer, {u"SCAN RecordCard2031ZCC"_qs}, true, "reads the whole table"},
        {"a later engine's words", customer, {u"SEARCH RecordCard2031ZCC USING INDEX I (DescCode=?)"_qs}, true, ""},
        {"one row by its row id", customer,
         {u"SEARCH TABLE RecordCard2031ZCC USING INTEGER PRIMARY KEY (rowid=?)"_qs}, true, ""},
        {"a customer's read by its period", customerInPeriod, {u"SEARCH TABLE T USING INDEX T$Ndex8 (Periode=?)"_qs},
         true, "names a customer or salesman but searches by"},
        {"a customer's read by a document number", customerInPeriod,
         {u"SEARCH TABLE T USING INDEX T$Ndex4 (RefNumber=?)"_qs}, true, ""},
        {"a period's read by its period", period,
         {u"SEARCH TABLE T USING INDEX T$PeriodeCallsTypeCallsBy (Periode=? AND CallsType=?)"_qs}, true, ""},
        {"a period's read by an item", period, {u"SEARCH TABLE T USING INDEX T$Ndex (Code=?)"_qs}, true,
         "names a period but searches by"},
        {"a salesman named by a text", salesman, {u"SEARCH TABLE T USING COVERING INDEX T$Ndex1 (CallsBy=?)"_qs}, true, ""},
        {"a whole index without a condition", salesman, {u"SEARCH TABLE T USING COVERING INDEX T$Ndex5"_qs}, true,
         "reads the whole index"},
        {"no customer, salesman or period", QStringLiteral("SELECT * FROM \"T\" Where Code = ?1"), {u"SCAN TABLE T"_qs},
         false, ""},
        {"a pattern is no equality", QStringLiteral("SELECT * FROM \"T\" Where DescCode LIKE ?1"), {u"SCAN TABLE T"_qs},
         false, ""},
        {"a column that only ends in a narrowing name", QStringLiteral("SELECT * FROM \"T\" Where OtherPeriode = 3"),
         {u"SCAN TABLE T"_qs}, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const cc::test::PlanVerdict verdict = cc::test::judgePlan({c.sql, QStringLiteral("f"), c.steps});
        EXPECT_EQ(verdict.judged, c.judged);
        if (*c.failure)
            EXPECT_TRUE(verdict.failure.startsWith(QLatin1String(c.failure))) << verdict.failure.toStdString();
        else
            EXPECT_TRUE(verdict.failure.isEmpty()) << verdict.failure.toStdString();
    }
}

} // namespace

} // namespace statement_plans_test
