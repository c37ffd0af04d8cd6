// The nine summary figures through the real server on the client-module port,
// over a seeded company: salesmen S1 (van V1), S2 (V2) and S3 (V1), a
// supervisor N1 in the same teams, level-1 executives E1 (S1, S2, N1) and E2
// (S3), level-2 superior M1 (all of them); history year 2031, period 3.
#include "PerformanceServer.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "schema/Creators.h"

#include <QFileInfo>

#include <memory>
#include <vector>

namespace summary_figures_server_test {

using namespace cc::reports::test;
using namespace cc::clientsvc;

namespace {

const QString kYear = QStringLiteral("2031");
const QString kSuffix = QStringLiteral("ZCC");

QString body(const QString &scope, const QString &code, const QString &period = QStringLiteral("3"),
             const QString &van = {}, const QString &outlet = {}, const QString &item = {},
             const QString &year = kYear)
{
    return f20(scope) + f20(code) + f20(year) + f20(period) + QString(40, QLatin1Char(' ')) + f20(van)
           + QString(20, QLatin1Char(' ')) + f20(outlet) + f20(item);
}

class SummaryFigures : public PerformanceServer {
protected:
    void seedCurrent()
    {
        const Db db = openCurrent();
        const QString manPower = cc::schema::CreateManPowerTable(*db, kSuffix);
        const struct {
            const char *code, *title, *level1, *level2, *van;
        } people[] = {{"S1", "Salesman", "E1", "M1", "V1"},        {"S2", "Senior SALESMAN", "E1", "M1", "V2"},
                      {"S3", "salesman", "E2", "M1", "V1"},        {"N1", "Supervisor", "E1", "M1", "V1"},
                      {"E1", "Executive", "", "", ""}};
        for (const auto &p : people) {
            QVariantMap row{{u"Code"_qs, QString::fromLatin1(p.code)},
                            {u"ManPowerTitle"_qs, QString::fromLatin1(p.title)},
                            {u"Stamp"_qs, stampOf(QString::fromLatin1(p.level1), QString::fromLatin1(p.level2))}};
            if (*p.van)
                row.insert(u"CanvassVan"_qs, QString::fromLatin1(p.van));
            insert(*db, manPower, row);
        }
        const QString customers = cc::schema::CreateCustomerTable(*db, kSuffix);
        const char *handled[][2] = {{"C1", "S1"}, {"C2", "s1"}, {"C3", "S2"}, {"C4", "S3"}, {"C5", "N1"}};
        for (const auto &c : handled)
            insert(*db, customers, {{u"Code"_qs, QString::fromLatin1(c[0])}, {u"HandleBySalesman"_qs, QString::fromLatin1(c[1])}});
        db->close();
    }

    void seedHistory()
    {
        const Db db = openHistory(kYear);
        const QString loyalty = cc::schema::CreateCustomerLoyalty(*db, kSuffix);
        const struct { const char *salesman; int rows; int period; } loyal[] = {
            {"S1", 4, 3}, {"S3", 6, 3}, {"N1", 2, 3}, {"S1", 1, 4}};
        for (const auto &l : loyal)
            for (int i = 0; i < l.rows; ++i)
                insert(*db, loyalty, {{u"Period"_qs, l.period}, {u"SalesmanCode"_qs, QString::fromLatin1(l.salesman)},
                                      {u"OutletCode"_qs, u"C1"_qs}});

        const QString calls = cc::schema::CreateTotalCallsRecord(*db, kSuffix);
        const struct { const char *salesman; double calls; } counted[] = {{"S1", 3}, {"S1", 5}, {"S2", 2.5}, {"S3", 4}};
        for (const auto &c : counted)
            insert(*db, calls, {{u"Period"_qs, 3}, {u"SalesmanCode"_qs, QString::fromLatin1(c.salesman)},
                                {u"ProductCode"_qs, u"P1"_qs}, {u"TotalCalls"_qs, c.calls}});

        const QString reports = cc::schema::CreateOneMinuteReportTable(*db, kSuffix, {kYear});
        const struct { const char *user, *customer; int theme; } explored[] = {
            {"S1", "C1", 1}, {"S1", "C3", 1}, {"S2", "C3", 1}, {"S3", "C4", 1}, {"S3", "C4", 2}};
        for (const auto &r : explored)
            insert(*db, reports, {{u"ReportPeriod"_qs, 3}, {u"UserID"_qs, QString::fromLatin1(r.user)},
                                  {u"CustomerCode"_qs, QString::fromLatin1(r.customer)}, {u"Theme"_qs, r.theme}});

        const QString prices = cc::schema::CreateSellingOutPriceRecord(*db, kSuffix);
        const struct { const char *salesman; double out, in; } priced[] = {{"S1", 110, 100}, {"S2", 60, 40}, {"S3", 25, 60}};
        for (const auto &p : priced)
            insert(*db, prices, {{u"Period"_qs, 3}, {u"SalesmanCode"_qs, QString::fromLatin1(p.salesman)},
                                 {u"SellingOut"_qs, p.out}, {u"SellingIn"_qs, p.in}});

        const QString card = cc::schema::CreateRecordCard(*db, kSuffix, {kYear});
        auto cardRow = [&](int type, int result, const char *by, const char *order, const char *item, const char *outlet,
                           double date, double volume, int divisor, int period, const char *location = "") {
            QVariantMap row{{u"CallsType"_qs, type},          {u"CallsResult"_qs, result},
                            {u"CallsBy"_qs, QString::fromLatin1(by)}, {u"Code"_qs, QString::fromLatin1(item)},
                            {u"DescKey"_qs, u"outlet"_qs},    {u"DescCode"_qs, QString::fromLatin1(outlet)},
                            {u"DateTRN"_qs, date},            {u"SalesVolume"_qs, volume},
                            {u"SatuanPembagi"_qs, divisor},   {u"Periode"_qs, period}};
            if (*order)
                row.insert(u"SPNumber"_qs, QString::fromLatin1(order));
            if (*location)
                row.insert(u"StockLocation"_qs, QString::fromLatin1(location));
            insert(*db, card, row);
        };
        // Orders and their deliveries: S1 ordered 100 and got 85 (last on day 6),
        // S2 ordered 50 x 2 and got 85 on day 10 and 15 more in the next period.
        cardRow(0, 1, "S1", "O1", "I1", "C1", day(2031, 3, 1), 100, 1, 3);
        cardRow(1, 0, "S1", "O1", "I1", "C1", day(2031, 3, 2), 50, 1, 3);
        cardRow(1, 0, "S1", "O1", "I1", "C1", day(2031, 3, 6), 35, 1, 3);
        cardRow(0, 1, "S2", "O2", "I2", "C3", day(2031, 3, 1), 50, 2, 3);
        cardRow(1, 0, "S2", "O2", "I2", "C3", day(2031, 3, 10), 85, 1, 3);
        cardRow(1, 0, "S2", "O2", "I2", "C3", day(2031, 3, 25), 15, 1, 4);
        // An unsuccessful order counts for the on-time figure only: no delivery, passed over.
        cardRow(0, 0, "S3", "O3", "I3", "C4", day(2031, 3, 2), 40, 1, 3);
        // Service movements of item I1 at outlet C1: out on 3 and 10 March, back on
        // 12 March from van V1 and on 20 March from van V2.
        cardRow(19, 0, "S1", "", "I1", "C1", day(2031, 3, 3), -1, 1, 3, "V1");
        cardRow(19, 0, "S1", "", "I1", "C1", day(2031, 3, 10), -2, 1, 3, "V1");
        cardRow(19, 0, "S1", "", "I1", "C1", day(2031, 3, 12), 1, 1, 3, "V1");
        cardRow(19, 0, "S2", "", "I1", "C1", day(2031, 3, 20), 3, 1, 3, "V2");
        // Period 7: the salesman's code blank, in small letters, with a trailing
        // blank, and no code at all. A level-0 pass takes every row once: 30 of 40
        // delivered.
        const struct { const char *by; const char *order; bool delivered; } codes[] = {
            {"   ", "P1", false}, {"s1", "P2", true}, {"S1 ", "P3", true}, {nullptr, "P4", true}};
        for (const auto &c : codes) {
            cardRow(0, 1, c.by ? c.by : "X", c.order, "I7", "C7", day(2031, 7, 1), 10, 1, 7);
            if (c.delivered)
                cardRow(1, 0, "S1", c.order, "I7", "C7", day(2031, 7, 2), 10, 1, 7);
        }
        db->execute(QStringLiteral("Update [%1] Set CallsBy = Null Where SPNumber = 'P4' And CallsType = 0").arg(card));
        // Period 8: S1's orders Q1 (100) and Q2 (50), delivered as the engine
        // compares texts. Q1's matching deliveries: 30 with the order number in
        // small letters, the item with a trailing blank and the subject in
        // capitals (day 3); 20 stored without a salesman (day 9). Matching
        // nothing: a leading blank, no order number, another period. 50 of 150
        // delivered, the last 8 days after the order.
        auto delivery = [&](const QVariant &order, const QString &item, const QString &key, const QString &outlet,
                            const QVariant &by, double date, double volume, int period) {
            insert(*db, card, {{u"CallsType"_qs, 1}, {u"CallsResult"_qs, 0}, {u"CallsBy"_qs, by},
                               {u"SPNumber"_qs, order}, {u"Code"_qs, item}, {u"DescKey"_qs, key},
                               {u"DescCode"_qs, outlet}, {u"DateTRN"_qs, date}, {u"SalesVolume"_qs, volume},
                               {u"SatuanPembagi"_qs, 1}, {u"Periode"_qs, period}});
        };
        cardRow(0, 1, "S1", "Q1", "I8", "C8", day(2031, 8, 1), 100, 1, 8);
        cardRow(0, 1, "S1", "Q2", "I8", "C8", day(2031, 8, 1), 50, 1, 8);
        delivery(u"q1"_qs, u"I8 "_qs, u"OUTLET"_qs, u"c8"_qs, u"S2"_qs, day(2031, 8, 3), 30, 8);
        delivery(u"Q1"_qs, u"I8"_qs, u"outlet"_qs, u"C8"_qs, QVariant(), day(2031, 8, 9), 20, 8);
        delivery(u"Q1"_qs, u"I8"_qs, u"outlet"_qs, u" C8"_qs, u"S1"_qs, day(2031, 8, 20), 500, 8);
        delivery(QVariant(), u"I8"_qs, u"outlet"_qs, u"C8"_qs, u"S1"_qs, day(2031, 8, 21), 700, 8);
        delivery(u"Q1"_qs, u"I8"_qs, u"outlet"_qs, u"C8"_qs, u"S1"_qs, day(2031, 8, 22), 900, 9);
        db->execute(QStringLiteral("Update [%1] Set CallsBy = Null Where Periode = 8 And SalesVolume = 20").arg(card));
        // Period 10: a delivery without a date (listed first) and one on day 4:
        // 25 of 40, the last 3 days after the order.
        cardRow(0, 1, "S1", "R1", "I10", "C10", day(2031, 10, 1), 40, 1, 10);
        delivery(u"R1"_qs, u"I10"_qs, u"outlet"_qs, u"C10"_qs, u"S1"_qs, day(2031, 10, 4), 15, 10);
        delivery(u"R1"_qs, u"I10"_qs, u"outlet"_qs, u"C10"_qs, u"S1"_qs, 0, 10, 10);
        db->execute(QStringLiteral("Update [%1] Set DateTRN = Null Where Periode = 10 And SalesVolume = 10").arg(card));
        // Long passes: 120 order rows in period 5 and 30 in period 6, none delivered.
        for (int i = 0; i < 120; ++i)
            cardRow(0, 1, "S1", "L", "I9", "C1", day(2031, 5, 1), 1, 1, 5);
        for (int i = 0; i < 30; ++i)
            cardRow(0, 1, "S1", "L", "I9", "C1", day(2031, 6, 1), 1, 1, 6);
        db->close();
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(makeFolder());
        seedCurrent();
        seedHistory();
        ASSERT_NO_FATAL_FAILURE(serve());
    }
};

struct Case {
    QStringView command;
    QString body;
    QString reply;
};

void expectAll(const std::vector<Case> &cases, const std::function<QString(const QString &)> &ask)
{
    for (const Case &c : cases)
        EXPECT_EQ(ask(c.command.toString() + c.body), c.reply) << qPrintable(c.command.toString() + c.body.simplified());
}

} // namespace

TEST_F(SummaryFigures, EveryFigureForEachScopeOfTheSeededCompany)
{
    const QString man = u"@@SUMMARYFILEMANPOWERis@@"_qs, cust = u"@@SUMMARYFILECUSTOMERis@@"_qs,
                  loyal = u"@@SUMMARYFILECUSTOMERLOYALTYis@@"_qs, calls = u"@@SUMMARYTOTALCALLSis@@"_qs,
                  expl = u"@@SUMMARYNUMBEROFEXPLORATIONis@@"_qs, sell = u"@@SUMMARYSELLINGOUT-INis@@"_qs,
                  order = u"@@SUMMARYORDERVSINVOICEis@@"_qs, onTime = u"@@SUMMARYONTIMEDELIVERYis@@"_qs,
                  service = u"@@SUMMARYSERVICEOUT-INis@@"_qs;
    const std::vector<Case> cases = {
        // Counts: the man-power count ignores what follows its command.
        {kGetSummaryFileManPower, u"anything at all"_qs, man + u"5"_qs},
        {kGetSummaryFileCustomer, QString(), cust + u"5"_qs},
        {kGetSummaryFileCustomer, u"   "_qs, cust + u"5"_qs},
        {kGetSummaryFileCustomer, body(u"level0"_qs, {}), cust + u"5"_qs},
        {kGetSummaryFileCustomer, body(u"salesman"_qs, u"S1"_qs), cust + u"2"_qs},
        {kGetSummaryFileCustomer, body(u" Level1 "_qs, u"E1"_qs), cust + u"3"_qs},  // N1 is no salesman
        {kGetSummaryFileCustomer, body(u"LEVEL2"_qs, u"M1"_qs), cust + u"4"_qs},
        {kGetSummaryFileCustomer, body(u"level1"_qs, u"E9"_qs), cust + u"0"_qs},
        {kGetSummaryFileCustomer, body(u"nobody"_qs, u"S1"_qs), cust + u"0"_qs},
        // Loyalty rows of period 3 (S1 4, S2 0, S3 6, N1 2).
        {kGetSummaryCustomerLoyalty, body(u"salesman"_qs, u"S1"_qs), loyal + u"4"_qs},
        {kGetSummaryCustomerLoyalty, body(u"salesman"_qs, u"S1"_qs, u"4"_qs), loyal + u"1"_qs},
        {kGetSummaryCustomerLoyalty, body(u"salesman"_qs, u"S1"_qs, u"3.5"_qs), loyal + u"1"_qs},  // 3.5 -> 4
        {kGetSummaryCustomerLoyalty, body(u"salesman"_qs, u"S2"_qs), loyal + u"0"_qs},
        {kGetSummaryCustomerLoyalty, body(u"level1"_qs, u"E1"_qs), loyal + u"4"_qs},
        {kGetSummaryCustomerLoyalty, body(u"level2"_qs, u"M1"_qs), loyal + u"10"_qs},
        {kGetSummaryCustomerLoyalty, body(u"level0"_qs, {}), loyal + u"12"_qs},
        {kGetSummaryCustomerLoyalty, body(u"level0"_qs, {}, u"70000"_qs), loyal + u"0"_qs},
        // Total calls, each row a whole number (2.5 -> 2).
        {kGetTotalCallsFromCC, body(u"salesman"_qs, u"S1"_qs), calls + u"8"_qs},
        {kGetTotalCallsFromCC, body(u"level1"_qs, u"E1"_qs), calls + u"10"_qs},
        {kGetTotalCallsFromCC, body(u"level2"_qs, u"M1"_qs), calls + u"14"_qs},
        {kGetTotalCallsFromCC, body(u"level0"_qs, {}), calls + u"14"_qs},
        // Explorations: S1's report on C3 (handled by S2) counts only beyond his own figure.
        {kGetNumberOfExploration, body(u"salesman"_qs, u"S1"_qs), expl + u"1"_qs},
        {kGetNumberOfExploration, body(u"level1"_qs, u"E1"_qs), expl + u"3"_qs},
        {kGetNumberOfExploration, body(u"level2"_qs, u"M1"_qs), expl + u"4"_qs},
        {kGetNumberOfExploration, body(u"level0"_qs, {}), expl + u"4"_qs},
        // Selling-out against selling-in: 110/100, (170-140)/140, (195-200)/200.
        {kGetSellingOutPriceAgainstSellingPrice, body(u"salesman"_qs, u"S1"_qs), sell + u"10"_qs},
        {kGetSellingOutPriceAgainstSellingPrice, body(u"level1"_qs, u"E1"_qs), sell + u"21.43"_qs},
        {kGetSellingOutPriceAgainstSellingPrice, body(u"level2"_qs, u"M1"_qs), sell + u"-2.5"_qs},
        {kGetSellingOutPriceAgainstSellingPrice, body(u"level0"_qs, {}), sell + u"-2.5"_qs},
        {kGetSellingOutPriceAgainstSellingPrice, body(u"salesman"_qs, u"S9"_qs), sell + u"0"_qs},
        // Order against invoice: a percentage for one pass, a ratio for a team.
        {kGetOrderVsInvoiceAccomplishment, body(u"salesman"_qs, u"S1"_qs), order + u"85"_qs},
        {kGetOrderVsInvoiceAccomplishment, body(u"level0"_qs, {}), order + u"85"_qs},
        {kGetOrderVsInvoiceAccomplishment, body(u"level0"_qs, {}, u"7"_qs), order + u"75"_qs},
        {kGetOrderVsInvoiceAccomplishment, body(u"level1"_qs, u"E1"_qs, u"3"_qs, u"V1"_qs), order + u".85"_qs},
        {kGetOrderVsInvoiceAccomplishment, body(u"level1"_qs, u"E1"_qs, u"3"_qs, u"V9"_qs), order + u"0"_qs},
        {kGetOrderVsInvoiceAccomplishment, body(u"level2"_qs, u"M1"_qs), order + u".85"_qs},
        {kGetOrderVsInvoiceAccomplishment, body(u"salesman"_qs, u"S3"_qs), order + u"0"_qs},
        // On-time delivery: S1's gap 5 days, S2's 9.
        {kGetOnTimeDeliveryToCustomer, body(u"salesman"_qs, u"S1"_qs), onTime + u"5"_qs},
        {kGetOnTimeDeliveryToCustomer, body(u"salesman"_qs, u"S2"_qs), onTime + u"9"_qs},
        {kGetOnTimeDeliveryToCustomer, body(u"level0"_qs, {}), onTime + u"9"_qs},
        {kGetOnTimeDeliveryToCustomer, body(u"level1"_qs, u"E1"_qs, u"3"_qs, u"V1"_qs), onTime + u"5"_qs},
        {kGetOnTimeDeliveryToCustomer, body(u"level1"_qs, u"E1"_qs, u"3"_qs, u"V9"_qs), onTime + u"0"_qs},
        {kGetOnTimeDeliveryToCustomer, body(u"level2"_qs, u"M1"_qs), onTime + u"9"_qs},
        // Service out-in of item I1 at outlet C1.
        {kGetServiceOUT_INFromCC, body(u"salesman"_qs, u"S1"_qs, u"3"_qs, u"V1"_qs, u"C1"_qs, u"I1"_qs), service + u"9"_qs},
        {kGetServiceOUT_INFromCC, body(u"level0"_qs, u"S1"_qs, u"3"_qs, u"V1"_qs, u"C1"_qs, u"I1"_qs), service + u"17"_qs},
        {kGetServiceOUT_INFromCC, body(u"salesman"_qs, u"S2"_qs, u"3"_qs, u"V1"_qs, u"C1"_qs, u"I1"_qs), service + u"0"_qs},
        {kGetServiceOUT_INFromCC, body(u"level0"_qs, u"N1"_qs, u"3"_qs, u"V1"_qs, u"C1"_qs, u"I1"_qs), service + u"0"_qs},
        {kGetServiceOUT_INFromCC, body(u"level1"_qs, u"E1"_qs, u"3"_qs, u"V1"_qs, u"C1"_qs, u"I1"_qs), service + u"9"_qs},
        {kGetServiceOUT_INFromCC, body(u"level1"_qs, u"E1"_qs, u"3"_qs, u"V9"_qs, u"C1"_qs, u"I1"_qs), service + u"0"_qs},
        {kGetServiceOUT_INFromCC, body(u"level2"_qs, u"M1"_qs, u"3"_qs, u"V1"_qs, u"C1"_qs, u"I1"_qs), service + u"9"_qs},
    };
    expectAll(cases, [this](const QString &text) { return askFigure(text).reply; });
    EXPECT_TRUE(server->running());
}

// A whole period's figure finds each order's deliveries in one read of the
// period's, a salesman's looks each up: both find the same deliveries.
TEST_F(SummaryFigures, LevelZeroFindsTheDeliveriesASalesmansLookUpFinds)
{
    const QString order = u"@@SUMMARYORDERVSINVOICEis@@"_qs, onTime = u"@@SUMMARYONTIMEDELIVERYis@@"_qs;
    const struct {
        const char *period;
        const char *delivered; // percent
        const char *lastDay;   // days after the order
    } periods[] = {{"8", "33.33", "8"}, {"10", "62.5", "3"}};
    for (const auto &p : periods) {
        SCOPED_TRACE(p.period);
        const QString period = QString::fromLatin1(p.period);
        for (const QString &scope : {u"level0"_qs, u"salesman"_qs}) {
            const QString code = scope == u"salesman" ? u"S1"_qs : QString();
            EXPECT_EQ(figure(kGetOrderVsInvoiceAccomplishment.toString(), body(scope, code, period)),
                      order + QString::fromLatin1(p.delivered)) << qPrintable(scope);
            EXPECT_EQ(figure(kGetOnTimeDeliveryToCustomer.toString(), body(scope, code, period)),
                      onTime + QString::fromLatin1(p.lastDay)) << qPrintable(scope);
        }
    }
}

TEST_F(SummaryFigures, LongPassesSendProgressEveryFiftyRowsAndShortOnesNone)
{
    const Answer long120 = askFigure(kGetOnTimeDeliveryToCustomer.toString() + body(u"level0"_qs, {}, u"5"_qs));
    EXPECT_EQ(long120.reply, u"@@SUMMARYONTIMEDELIVERYis@@0"_qs);
    EXPECT_EQ(long120.progress, (QStringList{u"@@PMProgressIs@@"_qs + f20(u"0"_qs) + f20(u"120"_qs),
                                             u"@@PMProgressIs@@"_qs + f20(u"50"_qs) + f20(u"120"_qs),
                                             u"@@PMProgressIs@@"_qs + f20(u"100"_qs) + f20(u"120"_qs)}));

    const Answer orders120 = askFigure(kGetOrderVsInvoiceAccomplishment.toString() + body(u"salesman"_qs, u"S1"_qs, u"5"_qs));
    EXPECT_EQ(orders120.reply, u"@@SUMMARYORDERVSINVOICEis@@0"_qs);
    EXPECT_EQ(orders120.progress.size(), 3);

    const Answer short30 = askFigure(kGetOnTimeDeliveryToCustomer.toString() + body(u"level0"_qs, {}, u"6"_qs));
    EXPECT_EQ(short30.reply, u"@@SUMMARYONTIMEDELIVERYis@@0"_qs);
    EXPECT_TRUE(short30.progress.isEmpty());
}

TEST_F(SummaryFigures, AYearWithoutHistoryAnswersZeroAndMakesNoFile)
{
    for (const QString &year : {u"2040"_qs, u"20x1"_qs, u"../../x"_qs}) {
        EXPECT_EQ(figure(kGetTotalCallsFromCC.toString(), body(u"level0"_qs, {}, u"3"_qs, {}, {}, {}, year)),
                  u"@@SUMMARYTOTALCALLSis@@0"_qs);
        EXPECT_EQ(figure(kGetOnTimeDeliveryToCustomer.toString(), body(u"level0"_qs, {}, u"3"_qs, {}, {}, {}, year)),
                  u"@@SUMMARYONTIMEDELIVERYis@@0"_qs);
    }
    EXPECT_FALSE(QFileInfo::exists(historyPath(u"2040"_qs)));
    EXPECT_EQ(QDir(folder()).entryList({u"*2040*"_qs}, QDir::Files).size(), 0);
}

// Figures asked at once on connections of their own: level-0 figures that
// walk 120 rows with progress messages, two of one period (read once for
// both), another figure of that period and one of another period, beside a
// salesman's count. Each client gets its own progress messages and figure,
// those it gets when it asks alone.
TEST_F(SummaryFigures, ConnectionsAskingAtOnceEachGetTheirOwnFigure)
{
    const QString asked[] = {kGetOnTimeDeliveryToCustomer.toString() + body(u"level0"_qs, {}, u"5"_qs),
                             kGetOnTimeDeliveryToCustomer.toString() + body(u"level0"_qs, {}, u"5"_qs),
                             kGetTotalCallsFromCC.toString() + body(u"salesman"_qs, u"S1"_qs),
                             kGetOrderVsInvoiceAccomplishment.toString() + body(u"level0"_qs, {}, u"5"_qs),
                             kGetOrderVsInvoiceAccomplishment.toString() + body(u"level0"_qs, {}, u"8"_qs)};
    std::vector<QStringList> alone;
    for (const QString &text : asked) {
        const Answer answer = askFigure(text);
        alone.push_back(answer.progress + QStringList{answer.reply});
    }
    ASSERT_EQ(alone[0].size(), 4);
    ASSERT_EQ(alone[2], QStringList{u"@@SUMMARYTOTALCALLSis@@8"_qs});
    std::vector<std::unique_ptr<cc::test::TestClient>> clients;
    for (const QString &text : asked) {
        clients.push_back(std::make_unique<cc::test::TestClient>(ports.clientModule,
                                                                 cc::startup::test::serverVersionTag(), kLink,
                                                                 server->working()));
        clients.back()->send(text);
    }
    for (std::size_t i = 0; i < clients.size(); ++i) {
        QStringList messages;
        do
            messages << clients[i]->readText();
        while (messages.last().startsWith(u"@@PMProgressIs@@"_qs));
        EXPECT_EQ(messages, alone[i]) << qPrintable(asked[i].simplified());
    }
}

} // namespace summary_figures_server_test
