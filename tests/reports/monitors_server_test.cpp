// The calls-cycle monitor and the profit monitor through the real server on the
// user-ID port, over seeded master data, pending orders and the tables of the
// current period's history database.
#include "PerformanceServer.h"

#include "schema/Creators.h"
#include "useridsvc/UserIdDispatch.h"

namespace monitors_server_test {

using namespace cc::reports::test;

namespace {

// Checks the two monitor replies by character position against figures worked out from rows the
// tests insert themselves. Each test makes the folder, seeds and closes the databases, and only
// then starts the server; the questions go over the user-ID port, a fresh client for each. A reply
// is a marker, a 40-character time stamp and fields of 20 characters, so every expectation is a
// slice at a fixed offset. Seeded values, expected sums and offsets depend on one another:
// changing a row means recomputing the slices that read it.
const QString kSuffix = QStringLiteral("ZCC");
// A level field that chooses nothing at its level, already padded to the 20 characters a request
// field takes.
const QString kAll = f20(QStringLiteral("All"));
// Length of the marker. The monitor offsets below count from the character after it, so the whole
// reply without pending orders has 21 + 520 characters.
constexpr int kMonitorMarker = 21;        // "@@Sending-CCMonitor@@"
constexpr int kProfitMarker = 27;         // "@@Sending-CCProfitMonitor@@"

// Names both the history database and the tables in it, so the seeded rows lie where the server
// looks for the current period.
QString thisYear()
{
    return QString::number(QDate::currentDate().year());
}

// One entry of the pending item list, which uses 14 characters and not 20. leftJustified pads but
// does not cut, so a longer code would shift every entry after it.
QString f14(const QString &text)
{
    return text.leftJustified(14);
}

class Monitors : public PerformanceServer {
protected:
    // Fills the current database, which holds the company-wide counts and the outlet positions.
    // The pending-order table is created in either case; without pending orders it stays empty,
    // which is what ends the reply at 520.
    void seedCurrent(bool withPendingOrders)
    {
        const Db db = openCurrent();
        const QString manPower = cc::schema::CreateManPowerTable(*db, kSuffix);
        for (const char *code : {"S1", "S2", "E1"})
            insert(*db, manPower, {{u"Code"_qs, QString::fromLatin1(code)}});
        const QString customers = cc::schema::CreateCustomerTable(*db, kSuffix);
        for (const char *code : {"C1", "C2"})
            insert(*db, customers, {{u"Code"_qs, QString::fromLatin1(code)}});
        const QString subRoutes = cc::schema::CreateGeographicTable(*db, u"ServerGeographicSubRoute"_qs, kSuffix);
        for (const char *code : {"SR01", "SR02", "SR03"})
            insert(*db, subRoutes, {{u"Code"_qs, QString::fromLatin1(code)}});
        // These outlets belong to depot D7 alone, the node the requests choose. Their sum is 5 +
        // 7.5 + 0 = 12.5, and the fraction shows that the total is not rounded.
        const QString outlets = cc::schema::CreateOutletPositionTable(*db, cc::schema::OutletLevel::Depo, kSuffix, {u"D7"_qs});
        insert(*db, outlets, {{u"KeyCode"_qs, u"T1"_qs}, {u"TotalOpenOutlets"_qs, 5.0}});
        insert(*db, outlets, {{u"KeyCode"_qs, u"T2"_qs}, {u"TotalOpenOutlets"_qs, 7.5}});
        insert(*db, outlets, {{u"KeyCode"_qs, u"T3"_qs}});  // no value: counts 0
        const QString pending = cc::schema::CreatePendingOrderTable(*db, kSuffix);
        if (withPendingOrders) {
            // AB12 comes twice and after B1, so the reply's item list must both drop the repeat
            // and sort. With the C9 row below there are four lines but three codes.
            const struct { const char *item; double qty, price; } lines[] = {
                {"B1", 1, 10}, {"AB12", 2, 1.5}, {"AB12", 1, 1}};
            for (const auto &l : lines)
                insert(*db, pending, {{u"ItemCode"_qs, QString::fromLatin1(l.item)}, {u"OrderQty"_qs, l.qty},
                                      {u"PriceSet"_qs, l.price}});
            insert(*db, pending, {{u"ItemCode"_qs, u"C9"_qs}});  // no quantity, no price: adds 0
        }
        db->close();
    }

    // Fills this year's history database with the yearly sales trend and, for each period, the
    // profit and outlet performance tables. A test that leaves this call out gets the replies for
    // absent tables.
    void seedHistory()
    {
        const Db db = openHistory(thisYear());
        const QString trend = cc::schema::CreateSalesTrendYearTable(*db, kSuffix, {thisYear()});
        QVariantMap row{{u"KeyCode"_qs, u"P1"_qs},    {u"DescKey"_qs, u"depo"_qs},
                        {u"DescCode"_qs, u"D1"_qs},   {u"SmallestUnit"_qs, u"PCS"_qs},
                        {u"ContainedSmallUnit"_qs, 12}, {u"UnitInReport"_qs, u"BOX"_qs}};
        // Each period holds its own number except the third, so a shifted or swapped period shows,
        // and 2.5 shows that fractions survive.
        for (int p = 1; p <= 12; ++p)
            row.insert(QStringLiteral("Period%1").arg(p), p == 3 ? 2.5 : double(p));
        insert(*db, trend, row);
        // The same map is inserted again as the area's row. Only the smallest unit differs among
        // the values sent back, so "AREA" in a reply tells that this row was read and not the
        // depot's.
        row[u"DescKey"_qs] = u"area"_qs;
        row[u"DescCode"_qs] = u"A1"_qs;
        row[u"SmallestUnit"_qs] = u"AREA"_qs;
        insert(*db, trend, row);

        // The current period is not known here: every period of the year gets the same tables.
        for (int period = 1; period <= 13; ++period) {
            // The rows are equal in all 13 periods, and the tests expect the sums of one: I100's
            // sales volume must come back as 10, not 130.
            const QString profit = cc::schema::CreateProductProfitabilityTable(*db, kSuffix, {thisYear(), period});
            insert(*db, profit, {{u"ItemCode"_qs, u"I100"_qs}, {u"GroupProduct"_qs, u"G1"_qs}, {u"PrincipalCode"_qs, u"PR1"_qs},
                                 {u"SalesVolume"_qs, 10}, {u"SalesValue"_qs, 100}, {u"ReturnVolume"_qs, 1},
                                 {u"ReturnValue"_qs, 10}, {u"BonusVolume"_qs, 2}, {u"BonusValue"_qs, 0},
                                 {u"SalesCOGS"_qs, 80}, {u"ReturnCOGS"_qs, 8}, {u"BonusCOGS"_qs, 1.5}});
            insert(*db, profit, {{u"ItemCode"_qs, u"I200"_qs}, {u"GroupProduct"_qs, u"G1"_qs}, {u"PrincipalCode"_qs, u"PR2"_qs},
                                 {u"SalesVolume"_qs, 5}, {u"SalesValue"_qs, 50}, {u"ReturnVolume"_qs, 0.5},
                                 {u"ReturnValue"_qs, 5}, {u"BonusVolume"_qs, 1}, {u"BonusValue"_qs, 0.25},
                                 {u"SalesCOGS"_qs, 40}, {u"ReturnCOGS"_qs, 4}});  // BonusCOGS empty: passed over
            // The period takes two digits, as in 01 for the first, and the depot code is part of
            // the table's name. That is why a node code unfit for a table name matters in the
            // second test.
            const QString performance = QStringLiteral("%1%2OutletTypePerformanceByDepoD7%3")
                                            .arg(thisYear()).arg(period, 2, 10, QLatin1Char('0')).arg(kSuffix);
            QStringList columns{u"KeyCode Text(20)"_qs};
            for (const QString &column : totalColumns())
                columns << column + u" Double"_qs;
            db->execute(QStringLiteral("CREATE TABLE [%1] (%2)").arg(performance, columns.join(u", "_qs)));
            QVariantMap first{{u"KeyCode"_qs, u"T1"_qs}}, second{{u"KeyCode"_qs, u"T2"_qs}};
            for (int i = 0; i < 18; ++i) {
                // The first row counts 1 to 18 and the second adds 0.5 to each, so column i sums
                // to i + 1.5. Every total is different and a misplaced column is noticed.
                first.insert(totalColumns()[i], double(i + 1));
                second.insert(totalColumns()[i], 0.5);
            }
            insert(*db, performance, first);
            insert(*db, performance, second);
        }
        db->close();
    }

    // The order is that of the reply's fields: the six names without ending, then with NPL, then
    // with Drive. Index 7 is TotalEffCallNPL, whose sum 8.5 is expected at 120 + 20 x 7 = 260.
    static QStringList totalColumns()
    {
        QStringList names;
        for (const char *ending : {"", "NPL", "Drive"})
            for (const char *name : {"TotalCalls", "TotalEffCall", "TotalNotCall", "TotalTimeOutCall", "TotalVolume", "TotalReturn"})
                names << QLatin1String(name) + QLatin1String(ending);
        return names;
    }

    // Returns the first message that answers the text. The client lives only for this call, so no
    // question can read what was left over from another.
    QString ask(const QString &text)
    {
        cc::test::TestClient client(ports.userId, cc::startup::test::serverVersionTag(), kLink, server->working());
        client.send(text);
        return client.readText();
    }

    // The 40 characters of the time stamp: a blank and a whole day number, a
    // blank and a fraction of the day.
    static void expectTimeStamp(const QString &stamp)
    {
        // A fatal assertion leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        ASSERT_EQ(stamp.size(), 40);
        EXPECT_TRUE(stamp.startsWith(u' '));
        bool whole = false;
        const int day = stamp.left(20).trimmed().toInt(&whole);
        EXPECT_TRUE(whole) << qPrintable(stamp);
        EXPECT_GT(day, 40000);
        EXPECT_TRUE(stamp.mid(20).startsWith(u" ."_qs) || stamp.mid(20).startsWith(u" 0"_qs)) << qPrintable(stamp);
    }
};

} // namespace

TEST_F(Monitors, TheCallsCycleMonitorAnswersTheChosenNodeTheCountsTotalsAndPendingOrders)
{
    ASSERT_NO_FATAL_FAILURE(makeFolder());
    seedCurrent(true);
    seedHistory();
    ASSERT_NO_FATAL_FAILURE(serve());

    // The depot is the deepest level that does not begin with "All", so D7 is the node and not A1.
    // "All routes" shows that the beginning of the field decides, not the whole text.
    const QString reply = ask(u"@@CCMonitoring:@@"_qs + f20(u"A1"_qs) + f20(u"D7"_qs) + kAll + f20(u"All routes"_qs) + kAll);
    ASSERT_TRUE(reply.startsWith(u"@@Sending-CCMonitor@@"_qs)) << qPrintable(reply);
    const QString text = reply.mid(kMonitorMarker);
    ASSERT_NO_FATAL_FAILURE(expectTimeStamp(text.left(40)));
    EXPECT_EQ(text.mid(40, 20), f20(u"12.5"_qs));  // open outlets of depot D7
    EXPECT_EQ(text.mid(60, 20), f20(u"2"_qs));     // customers
    EXPECT_EQ(text.mid(80, 20), f20(u"3"_qs));     // man-power
    EXPECT_EQ(text.mid(100, 20), f20(u"3"_qs));    // sub-routes
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(text.mid(120 + 20 * i, 20), f20(cc::text::strTrimmed(i + 1.5))) << i;
    EXPECT_EQ(text.mid(480, 20), f20(u"4"_qs));    // pending lines
    EXPECT_EQ(text.mid(500, 20), f20(u"14"_qs));   // 1 x 10 + 2 x 1.5 + 1 x 1
    // Whole codes compared: B1 is listed after AB12.
    EXPECT_EQ(text.mid(520), f14(u"AB12"_qs) + f14(u"B1"_qs) + f14(u"C9"_qs));

    // Every level field beginning with "All": the area's text is the node code,
    // which has no tables; the company figures still come.
    const QString allLevels = ask(u"@@CCMonitoring:@@"_qs + f20(u"All areas"_qs) + kAll + kAll + kAll + kAll).mid(kMonitorMarker);
    EXPECT_EQ(allLevels.mid(40, 20), f20(u"0"_qs));
    EXPECT_EQ(allLevels.mid(60, 20), f20(u"2"_qs));
    EXPECT_EQ(allLevels.mid(120, 20), f20(u"0"_qs));
    EXPECT_EQ(allLevels.mid(480, 20), f20(u"4"_qs));

    // The profit monitor: the sales trend of P1 at depot D1 and the sums of item I100.
    const QString levels = f20(u"A1"_qs) + f20(u"D1"_qs) + kAll + kAll + kAll;
    // The item is the trend's key, while kind and code choose the profit rows: kind 0 matches
    // ItemCode, 1 GroupProduct and 2 PrincipalCode. The two blocks are therefore filled or left
    // blank independently.
    auto profit = [&](const QString &item, const QString &kind, const QString &code, const QString &levelText) {
        return ask(u"@@CCProfitMonitoring:@@"_qs + f20(item) + f20(kind) + f20(code) + levelText);
    };
    const QString both = profit(u"P1"_qs, u"0"_qs, u"I100"_qs, levels);
    ASSERT_TRUE(both.startsWith(u"@@Sending-CCProfitMonitor@@"_qs)) << qPrintable(both);
    // 27 for the marker, 40 for the stamp, 200 for the profit block and 300 for the trend; the
    // size stays the same when a block is blank.
    EXPECT_EQ(both.size(), 567);
    ASSERT_NO_FATAL_FAILURE(expectTimeStamp(both.mid(kProfitMarker, 40)));
    // Nine sums in the order of the seeded columns, then a tenth field that is blank.
    const QString i100 = f20(u"10"_qs) + f20(u"100"_qs) + f20(u"1"_qs) + f20(u"10"_qs) + f20(u"2"_qs) + f20(u"0"_qs)
                         + f20(u"80"_qs) + f20(u"8"_qs) + f20(u"1.5"_qs) + f20({});
    EXPECT_EQ(both.mid(kProfitMarker + 40, 200), i100);
    QString trendD1 = f20(u"PCS"_qs) + f20(u"12"_qs) + f20(u"BOX"_qs);
    for (int p = 1; p <= 12; ++p)
        trendD1 += f20(p == 3 ? u"2.5"_qs : QString::number(p));
    EXPECT_EQ(both.mid(kProfitMarker + 240), trendD1);

    const QString blank200(200, u' '), blank300(300, u' ');
    // Each case names both blocks, so a change meant for one cannot disturb the other unseen. A
    // valid kind whose code matches no row gives nine zeros, but an unknown kind or an empty code
    // gives 200 blanks. For G1 both items add up: 10 + 5 = 15 volume, and the empty BonusCOGS
    // leaves 1.5.
    const struct {
        QString item, kind, code, levelText, profitBlock, trendBlock;
    } cases[] = {
        {QString(), u"0"_qs, u"I100"_qs, levels, i100, blank300},           // no item key: no trend
        {u"P1"_qs, QString(), u"I100"_qs, levels, i100, trendD1},           // empty kind reads as 0
        {u"P1"_qs, u"1"_qs, u"G1"_qs, levels,
         f20(u"15"_qs) + f20(u"150"_qs) + f20(u"1.5"_qs) + f20(u"15"_qs) + f20(u"3"_qs) + f20(u".25"_qs) + f20(u"120"_qs)
             + f20(u"12"_qs) + f20(u"1.5"_qs) + f20({}),
         trendD1},
        {u"P1"_qs, u"2"_qs, u"PR2"_qs, levels,
         f20(u"5"_qs) + f20(u"50"_qs) + f20(u".5"_qs) + f20(u"5"_qs) + f20(u"1"_qs) + f20(u".25"_qs) + f20(u"40"_qs)
             + f20(u"4"_qs) + f20(u"0"_qs) + f20({}),
         trendD1},
        {u"P1"_qs, u"2"_qs, u"NOBODY"_qs, levels, f20(u"0"_qs).repeated(9) + f20({}), trendD1},
        {u"P1"_qs, u"3"_qs, u"I100"_qs, levels, blank200, trendD1},       // no such kind
        {u"P1"_qs, u"0"_qs, QString(), levels, blank200, trendD1},        // no selector code
        {u"P1"_qs, u"0"_qs, u"I100"_qs, f20(u"All"_qs).repeated(5), i100, blank300},  // area "All": no row
        {u"P1"_qs, u"0"_qs, u"I100"_qs, f20(u"A1"_qs) + f20(u"All"_qs).repeated(4), i100,
         f20(u"AREA"_qs) + trendD1.mid(20)},
        {u"P1"_qs, u"0"_qs, u"I'100"_qs, f20(u"A1"_qs) + f20(u"D'1"_qs) + kAll + kAll + kAll,
         f20(u"0"_qs).repeated(9) + f20({}), blank300},                   // quotes are values, not SQL
    };
    for (const auto &c : cases) {
        const QString answer = profit(c.item, c.kind, c.code, c.levelText);
        ASSERT_EQ(answer.size(), 567) << qPrintable(answer);
        EXPECT_EQ(answer.mid(kProfitMarker + 40, 200), c.profitBlock) << qPrintable(c.kind + u"/"_qs + c.code);
        EXPECT_EQ(answer.mid(kProfitMarker + 240), c.trendBlock) << qPrintable(c.item + u"/"_qs + c.levelText);
    }
    EXPECT_TRUE(server->running());
}

// No history tables are seeded here, yet D7's open outlets still come, because they are in the
// current database.
TEST_F(Monitors, WithoutPendingOrdersTheReplyEndsAt520AndAnyNodeCodeGetsItsReply)
{
    ASSERT_NO_FATAL_FAILURE(makeFolder());
    seedCurrent(false);
    ASSERT_NO_FATAL_FAILURE(serve());

    const QString none = ask(u"@@CCMonitoring:@@"_qs + f20(u"A1"_qs) + f20(u"D7"_qs) + kAll + kAll + kAll).mid(kMonitorMarker);
    // 520 is the stamp, four counts, eighteen totals and two pending figures: 40 + 20 x 24. No
    // item list follows.
    EXPECT_EQ(none.size(), 520);
    EXPECT_EQ(none.mid(40, 20), f20(u"12.5"_qs));
    EXPECT_EQ(none.mid(480, 20), f20(u"0"_qs));
    EXPECT_EQ(none.mid(500, 20), f20(u"0"_qs));

    // A node code that may not stand in a table name, a body too short to hold
    // the sub-route field, an empty body: no table, the reply still goes.
    for (const QString &body : {f20(u"A1"_qs) + kAll + kAll + kAll + f20(u"SR'1"_qs),
                                f20(u"A1"_qs) + f20(u"D]7;"_qs) + kAll + kAll + kAll, f20(u"A1"_qs), QString()}) {
        const QString reply = ask(u"@@CCMonitoring:@@"_qs + body);
        ASSERT_TRUE(reply.startsWith(u"@@Sending-CCMonitor@@"_qs)) << qPrintable(body);
        EXPECT_EQ(reply.size(), kMonitorMarker + 520);
        EXPECT_EQ(reply.mid(kMonitorMarker + 40, 20), f20(u"0"_qs));
        // The customer count does not depend on the node, so it stays 2 even when the node's own
        // figures fall to 0.
        EXPECT_EQ(reply.mid(kMonitorMarker + 60, 20), f20(u"2"_qs));
    }
    // The history database holds neither profit table: both blocks blank.
    const QString profit = ask(u"@@CCProfitMonitoring:@@"_qs + f20(u"P1"_qs) + f20(u"0"_qs) + f20(u"I100"_qs)
                               + f20(u"A1"_qs) + f20(u"D1"_qs) + kAll + kAll + kAll);
    EXPECT_EQ(profit.size(), 567);
    // An absent table gives blanks, unlike a present table without a matching row, whose sums are
    // 0.
    EXPECT_EQ(profit.mid(kProfitMarker + 40), QString(500, u' '));
    EXPECT_TRUE(server->running());
}

} // namespace monitors_server_test
