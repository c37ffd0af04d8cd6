// The row texts of the history listings, built from rows of real tables: the
// record-card sections present by their key (0 included), blank blocks for absent
// sections, the column formats, and the one-minute report columns.
#include "support/DbTestSupport.h"

#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "reports/history/HistoryListing.h"
#include "reports/history/HistoryRecords.h"
#include "reports/history/RecordCardRecords.h"
#include "reports/history/SalesCallRecords.h"
#include "reports/history/ServerLogRecords.h"
#include "schema/Creators.h"
#include "support/TestProgramFolder.h"

#include <QVariantMap>

namespace history_records_test {

using namespace cc::reports::history;

namespace {

const QString kSuffix = QStringLiteral("ZCC");
const cc::schema::Year kYear{QStringLiteral("2026")};

// Each helper works on the one database in db, which SetUp replaces before every test body. A test
// creates its table there, inserts a row and compares the text built from reading that row back,
// so the values go through real column types first.
class HistoryRows : public cc::engine::test::DbTest {
protected:
    void SetUp() override { db = create(); }

    void insert(const QString &table, const QVariantMap &row) { cc::engine::test::insertRow(*db, table, row); }

    // The row text of the only row of the table.
    QString onlyRow(const QString &table, const std::function<QString(const cc::engine::Recordset &)> &build)
    {
        const auto rows = db->openRecordset(QStringLiteral("Select * from [%1]").arg(table));
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return void and cannot stand in a
        // function that returns a QString; an empty table is reported, but the builder still runs.
        // Only the first row is read and a second would go unnoticed, so callers must leave
        // exactly one row in the table.
        EXPECT_FALSE(rows->eof());
        return build(*rows);
    }

    // Creates the table on every call, so call it once per test.
    QString mktRow(const QVariantMap &row)
    {
        const QString table = cc::schema::CreateRecordCardMKTAudit(*db, kSuffix, kYear);
        insert(table, row);
        return onlyRow(table, [](const cc::engine::Recordset &r) { return recordCardRow(RecordCardKind::MarketAudit, r); });
    }

    QString spvRow(const QVariantMap &row)
    {
        const QString table = cc::schema::CreateRecordCardSPVCall(*db, kSuffix, kYear);
        insert(table, row);
        return onlyRow(table, [](const cc::engine::Recordset &r) { return recordCardRow(RecordCardKind::SupervisorCall, r); });
    }

    std::shared_ptr<cc::engine::Database> db;
};

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Positions count from 1, as the row layouts do, while mid() counts from 0: at(row, 21, 20) takes
// indexes 20 to 39. Past the end of the text mid() returns fewer characters, which is why the
// tests assert the row size first.
QString at(const QString &text, int position, int width)
{
    return text.mid(position - 1, width);
}

TEST_F(HistoryRows, MarketAuditWithOnlyItemSectionBlanksTheOthers)
{
    const QString row = mktRow({{u"OutletCode"_qs, u" O1"_qs},
                                {u"ReferenceDate"_qs, cc::text::dayNumber(QDate(2026, 3, 2))},
                                {u"ReferenceNumber"_qs, u"REF1"_qs},
                                {u"OutletType"_qs, u"T1"_qs},
                                {u"CallsBy"_qs, u"S1"_qs},
                                {u"DescKey"_qs, u"outlet"_qs},
                                {u"OutletBuilding"_qs, 4},  // key MeetPerson has no value: absent
                                {u"ItemCode"_qs, u"I1"_qs},
                                {u"RemainStock"_qs, -0.5},
                                {u"NoOfDisp1Found"_qs, 2},
                                {u"Disp1Found"_qs, u"RACK"_qs},
                                {u"MostOfEDFound"_qs, cc::text::dayNumber(QDate(2026, 5, 1))}});
    // A missing section must not shorten the row: later columns keep their positions whatever is
    // absent.
    ASSERT_EQ(row.size(), 800);
    // The outlet code " O1" appears twice: trimmed here, with its leading blank at position 61.
    EXPECT_EQ(at(row, 1, 20), u"O1"_qs.leftJustified(20));
    EXPECT_EQ(at(row, 21, 20), QString::number(cc::text::dayNumber(QDate(2026, 3, 2))).leftJustified(20));
    EXPECT_EQ(at(row, 61, 20), u" O1"_qs.leftJustified(20));  // as stored
    // OutletBuilding is 4 in the table, yet positions 121 to 360 are blank: without a value in the
    // section's key, its other values are left out too.
    EXPECT_EQ(at(row, 121, 240), blanks(240));
    EXPECT_EQ(at(row, 361, 20), u"I1"_qs.leftJustified(20));
    EXPECT_EQ(at(row, 381, 20), blanks(20));  // no unit: blanks, the row goes on
    // Number texts have no zero before the point, so -0.5 is "-.5". A positive number carries a
    // blank where the minus would be, as in " 2 RACK" below.
    EXPECT_EQ(at(row, 401, 20), u"-.5"_qs.leftJustified(20));
    EXPECT_EQ(at(row, 481, 20), u" 2 RACK"_qs.leftJustified(20));
    // The same kind of day number has a leading blank here but none at position 21; the format
    // belongs to the column, not to the value.
    EXPECT_EQ(at(row, 521, 20), (u" "_qs + QString::number(cc::text::dayNumber(QDate(2026, 5, 1)))).leftJustified(20));
    EXPECT_EQ(at(row, 581, 220), blanks(220));
}

TEST_F(HistoryRows, SupervisorCallKeyOfZeroMakesItsSectionPresent)
{
    const QString row = spvRow({{u"OutletCode"_qs, u"O1"_qs},
                                {u"JoinCallWith"_qs, 0},
                                {u"TypeOfDisp1Check"_qs, u"ABCDEFGHIJKLMNOPQRST"_qs},
                                {u"NoOfDisp1Check"_qs, 3},
                                {u"ProductVisibility"_qs, 1}});
    ASSERT_EQ(row.size(), 820);
    // Presence depends on the key having a value, not on it being nonzero: JoinCallWith 0 is
    // printed as " 0", and the next column, left without a value, is blank inside the present
    // section.
    EXPECT_EQ(at(row, 121, 20), u" 0"_qs.leftJustified(20));
    EXPECT_EQ(at(row, 141, 20), blanks(20));
    EXPECT_EQ(at(row, 381, 240), blanks(240));  // MeetPerson without value
    EXPECT_EQ(at(row, 621, 20), u" 1"_qs.leftJustified(20));
    // The count " 3" and the blank after it take 3 of the 20 places, leaving room for 17 letters,
    // A to Q.
    EXPECT_EQ(at(row, 721, 20), u" 3 ABCDEFGHIJKLMNOPQ"_qs);  // cut at 20
}

TEST_F(HistoryRows, OneMinuteReportColumns)
{
    const QString table = cc::schema::CreateOneMinuteReportTable(*db, kSuffix, kYear);
    // Exactly as long as its column, positions 201 to 400, so the blank column checked at 401
    // shows that nothing spills over.
    const QString strength(200, QLatin1Char('S'));
    insert(table, {{u"CustomerCode"_qs, u" C1 "_qs},
                   {u"ReportDate"_qs, cc::text::dayNumber(QDate(2026, 1, 5))},
                   {u"UserID"_qs, u"U1"_qs},
                   {u"Theme"_qs, 3},
                   {u"SAStrength"_qs, strength},
                   {u"ActionPlan5"_qs, u"last"_qs}});
    const QString row = onlyRow(table, oneMinuteReportRow);
    ASSERT_EQ(row.size(), 1600);
    EXPECT_EQ(at(row, 1, 20), u"C1"_qs.leftJustified(20));
    EXPECT_EQ(at(row, 21, 20), QString::number(cc::text::dayNumber(QDate(2026, 1, 5))).leftJustified(20));
    // Theme is written without the leading blank that numbers have in the record-card rows.
    EXPECT_EQ(at(row, 61, 20), u"3"_qs.leftJustified(20));
    EXPECT_EQ(at(row, 101, 100), blanks(100));
    EXPECT_EQ(at(row, 201, 200), strength);
    EXPECT_EQ(at(row, 401, 200), blanks(200));
    EXPECT_EQ(at(row, 1501, 100), u"last"_qs.leftJustified(100));
}

TEST_F(HistoryRows, ServerLogRowOfAnOlderWeekWithoutTheLaterColumns)
{
    // The table is made by hand instead of by a schema creator so that it lacks columns the row
    // has places for, such as SPDate. The builder has to cope with a column that does not exist,
    // not only with one that has no value.
    db->execute(u"CREATE TABLE [Log] (DateTRN Date, NumberTRN Text(20), OrderQty Single, PersenDiscount Single, "
                "SatuanPembagi Integer, FixQty Double, StockLocation Text(20), Division Text(12))"_qs);
    // FixQty is written as a whole number with halves going to the even neighbour: 2.5 gives 2 and
    // 3.5 gives 4. -0.5 gives "0" without a sign, and 1e12, too large for a 32-bit integer, also
    // gives "0".
    const struct { double fixQty; const char *whole; } cases[] = {{2.5, "2"}, {3.5, "4"}, {-0.5, "0"}, {1e12, "0"}};
    for (const auto &c : cases) {
        // Empties the table so that the first row onlyRow reads is the one of this case.
        db->execute(u"DELETE FROM [Log]"_qs);
        insert(u"Log"_qs, {{u"DateTRN"_qs, cc::text::dayNumber(QDate(2026, 2, 3))},
                           {u"NumberTRN"_qs, u" N1"_qs},
                           {u"OrderQty"_qs, 1.0 / 3},
                           {u"PersenDiscount"_qs, 2.5},
                           {u"SatuanPembagi"_qs, 12},
                           {u"FixQty"_qs, c.fixQty},
                           {u"StockLocation"_qs, u" SL "_qs}});
        const QString row = onlyRow(u"Log"_qs, serverLogRow);
        ASSERT_EQ(row.size(), 1020);
        EXPECT_EQ(at(row, 1, 20), QString::number(cc::text::dayNumber(QDate(2026, 2, 3))).leftJustified(20));
        EXPECT_EQ(at(row, 21, 20), u" N1"_qs.leftJustified(20));
        EXPECT_EQ(at(row, 41, 20), blanks(20));  // no SPDate column
        // OrderQty is a Single, so a third comes back with seven digits, and here without a
        // leading blank.
        EXPECT_EQ(at(row, 221, 20), u".3333333"_qs.leftJustified(20));
        EXPECT_EQ(at(row, 261, 20), u"12"_qs.leftJustified(20));
        EXPECT_EQ(at(row, 321, 20), u"2.5"_qs.leftJustified(20));
        EXPECT_EQ(at(row, 441, 20), blanks(20));
        EXPECT_EQ(at(row, 561, 280), blanks(280));  // no discount columns
        EXPECT_EQ(at(row, 921, 20), QString::fromLatin1(c.whole).leftJustified(20)) << c.fixQty;
        // These two columns read "0" whatever FixQty is, where the missing columns above are
        // blank.
        EXPECT_EQ(at(row, 941, 40), u"0"_qs.leftJustified(20) + u"0"_qs.leftJustified(20));
        EXPECT_EQ(at(row, 981, 20), u"SL"_qs.leftJustified(20));
        EXPECT_EQ(at(row, 1001, 20), blanks(20));  // Division without value
    }
    EXPECT_EQ(serverLogFilterColumn(1), u"CallsType"_qs);
    EXPECT_EQ(serverLogFilterColumn(9), u"Division"_qs);
    // The code arrives as a double, so a fraction such as 1.5 must be refused rather than rounded
    // to a neighbouring column.
    for (double code : {0.0, 10.0, -1.0, 1.5})
        EXPECT_FALSE(serverLogFilterColumn(code).has_value()) << code;
}

TEST_F(HistoryRows, SalesCallRowBlocksByCallsTypeResultBonusAndDisplay)
{
    const QString table = cc::schema::CreateRecordCard(*db, kSuffix, kYear);
    // Marks the cases whose positions 401 to 420 hold TypeCall, inserted as 7 and printed " 7";
    // any other text in the case table is expected literally.
    const QString salesLayout = u"SALES"_qs;
    // A CallsResult of 1, or a CallsType of 1 with result 0, gives the sales layout; result 2
    // blanks the call block even for CallsType 1. The bonus shows only in the first case: the
    // second has a blank bonus code, and the third has "B1" but CallsType 50.
    const struct {
        int callsType, callsResult, comprehensive;
        const char *bonus;      // blanks only: no bonus
        const char *main401;    // positions 401-420 from the outlet's rows
        const char *nested401;  // the same nested under another row
        bool sales, bonusShown, callBlank;
    } cases[] = {
        {0, 1, 0, "B1", "SALES", "SALES", true, true, false},
        {1, 0, 1, "  ", "SALES", "SALES", true, false, false},
        {50, 1, 0, "B1", "SALES", "SALES", true, false, false},
        {18, 0, 0, "B1", "", "18", false, false, false},
        {19, 0, 0, "  ", "", "19", false, false, false},
        {0, 0, 0, "  ", "", "0", false, false, false},
        {-1, 0, 0, "  ", "", "", false, false, false},
        {1, 2, 1, "B1", "", "", false, false, true},
    };
    for (const auto &c : cases) {
        db->execute(QStringLiteral("DELETE FROM [%1]").arg(table));
        insert(table, {{u"Code"_qs, u" I1"_qs}, {u"CallsType"_qs, c.callsType}, {u"CallsResult"_qs, c.callsResult},
                       {u"TypeCall"_qs, 7}, {u"PriceSet"_qs, 0.5}, {u"PriceType"_qs, u"Service A"_qs},
                       {u"StockLocation"_qs, u"VAN1"_qs}, {u"SalesVolume"_qs, 12}, {u"BonusCode"_qs, QString::fromLatin1(c.bonus)},
                       {u"BonusQty"_qs, 2}, {u"ComprehensiveCall"_qs, c.comprehensive}, {u"NoOfDisplay1"_qs, 3},
                       {u"Display1"_qs, u"RACK"_qs}, {u"ProgramNameDiscountAccum"_qs, QString(220, u'P')}});
        const auto rows = db->openRecordset(QStringLiteral("Select * from [%1]").arg(table));
        const QString main = salesCallRow(SalesCallRowKind::Main, *rows);
        const QString nested = salesCallRow(SalesCallRowKind::Nested, *rows);
        // Names the failing case by one number, distinct for these cases: type 18 with result 0 is
        // 180, type 1 with result 2 is 12.
        SCOPED_TRACE(c.callsType * 10 + c.callsResult);
        ASSERT_EQ(main.size(), 1620);
        ASSERT_EQ(nested.size(), 1620);
        EXPECT_EQ(at(main, 1, 20), u"I1"_qs.leftJustified(20));
        // Together with the next check this leaves only positions 401 to 420 free to differ
        // between the two kinds of row. There a nested row shows the CallsType, such as "18",
        // where the main row is blank.
        EXPECT_EQ(main.left(400), nested.left(400));
        EXPECT_EQ(main.mid(420), nested.mid(420));
        const auto expected401 = [&](const char *text) {
            return QString::fromLatin1(text) == salesLayout ? u" 7"_qs.leftJustified(20) : QString::fromLatin1(text).leftJustified(20);
        };
        EXPECT_EQ(at(main, 401, 20), expected401(c.main401));
        EXPECT_EQ(at(nested, 401, 20), expected401(c.nested401));
        const bool priced = c.sales || ((c.callsType == 18 || c.callsType == 19) && !c.callBlank);
        EXPECT_EQ(at(main, 501, 20), priced ? u" .5"_qs.leftJustified(20) : blanks(20));
        // Types 18 and 19 both show the price at 501, but only 19 also shows the volume.
        EXPECT_EQ(at(main, 461, 20), c.sales || c.callsType == 19 ? u" 12"_qs.leftJustified(20) : blanks(20));
        EXPECT_EQ(at(main, 761, 20), c.bonusShown ? u" 2"_qs.leftJustified(20) : blanks(20));
        EXPECT_EQ(at(main, 841, 20), c.comprehensive && !c.callBlank ? u" 3 RACK"_qs.leftJustified(20) : blanks(20));
        if (c.callBlank) {
            EXPECT_EQ(at(main, 241, 860), blanks(860));
        }
        // Lies beyond the blanked stretch, which ends at position 1100, so it is expected in every
        // case, the blanked call included.
        EXPECT_EQ(at(main, 1181, 220), QString(220, u'P'));  // a field of 220
        EXPECT_EQ(at(main, 1401, 220), blanks(220));
        // Closed before the next case deletes the row it reads.
        rows->close();
    }
}

TEST(HistoryTexts, PeriodModeYearAndFailureReply)
{
    // Halves go to the even number, 0.5 to 0 and 1.5 to 2. Empty and non-numeric texts count as 0,
    // while a negative mode is kept.
    const struct { const char *field; double mode; } modes[] = {
        {"", 0}, {"1", 1}, {"0.5", 0}, {"1.5", 2}, {"abc", 0}, {"-1", -1}};
    for (const auto &m : modes)
        EXPECT_EQ(periodModeOf(QString::fromLatin1(m.field)), m.mode) << m.field;
    // A program folder that keeps no history: the working year and its neighbours.
    const cc::test::TestProgramFolder folder;
    const QDate workingDate(2026, 6, 15);
    for (const char *year : {"2025", "2026", "2027"})
        EXPECT_TRUE(isListingYear(QString::fromLatin1(year), workingDate)) << year;
    // Wrong lengths, non-digits and a trailing blank are refused, as are four-digit years outside
    // the range: 2024 and 2028 lie just beyond the neighbours of 2026.
    for (const char *year : {"", "202", "20265", "20x6", "2026 ", "'; --", "0000", "2024", "2028"})
        EXPECT_FALSE(isListingYear(QString::fromLatin1(year), workingDate)) << year;
    // ERROR goes right after the leading "@@" of the request's name, and the reason follows the
    // closing "@@".
    EXPECT_EQ(failureReply(u"@@GetOneMinuteReport@@", u"gone"_qs), u"@@ERRORGetOneMinuteReport@@gone"_qs);
    EXPECT_EQ(nameBlock(u"  Toko  "_qs), u"Toko"_qs.leftJustified(50));
    EXPECT_EQ(nameBlock(QString(60, QLatin1Char('N'))), QString(50, QLatin1Char('N')));
}

} // namespace

} // namespace history_records_test
