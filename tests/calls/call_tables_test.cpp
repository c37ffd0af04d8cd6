// The tables a sales call writes besides its rows, on a real encrypted file: the
// running number of the record card and the call log, the loyalty and call
// counters, and the customer's remaining credit by general account or division.
#include "support/DbTestSupport.h"
#include "support/StatementPlanCheck.h"

#include "calls/callresults/CallCountersTable.h"
#include "calls/callresults/CallLogTable.h"
#include "calls/callresults/CustomerCreditTable.h"
#include "calls/callresults/RecordCardTable.h"
#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "schema/Creators.h"

namespace call_tables_test {

using namespace cc::calls;
using cc::engine::test::DbTest;

namespace {

using CallTables = cc::test::PlanCheckedDbTest;

// Table names are built with the same suffix the functions under test must use; with another one
// the queries would read other tables.
QString suffix() { return cc::db::dataSuffix(); }

} // namespace

// Each call returns the number its row received, so the numbering can be followed without reading
// the rows. The test itself makes no table and passes only a date or a year, from which the table
// is chosen.
TEST_F(CallTables, NumberedRowsCountOnPerTableAndANewTableStartsAtOne)
{
    auto db = create();
    CallRow row;
    row.set("NumberTRN", u"T1"_qs).set("CallsType", u"SalesCalls"_qs).set("Reason", QStringLiteral(""));
    EXPECT_EQ(addCallLogRow(*db, u"20260302"_qs, row), 1);
    EXPECT_EQ(addCallLogRow(*db, u"20260302"_qs, row), 2);
    EXPECT_EQ(addCallLogRow(*db, u"20260303"_qs, row), 1); // a new week, a new table
    // Both rows were given an empty Reason and must return it empty; a blank put in its place, as
    // countCall does for a missing product, would fail here.
    EXPECT_EQ(column(*db, QStringLiteral("Select Reason From [%1]").arg(callLogTableName(u"20260302"_qs)), u"Reason"_qs),
              (QVariantList{QStringLiteral(""), QStringLiteral("")}));

    CallRow card;
    card.set("Code", u"ITEM1"_qs).set("DescKey", u"outlet"_qs);
    EXPECT_EQ(addRecordCardRow(*db, u"2026"_qs, card), 1);
    EXPECT_EQ(addRecordCardRow(*db, u"2026"_qs, card), 2);
    EXPECT_EQ(addRecordCardRow(*db, u"2027"_qs, card), 1); // a new year

    // A deleted row frees no number: the next is the highest plus one.
    EXPECT_EQ(addRecordCardRow(*db, u"2026"_qs, card), 3);
    // Rows 2 and 3 are left after this. Numbering by row count would hand out 3 a second time,
    // while the highest number plus one gives 4.
    db->execute(QStringLiteral("Delete From [%1] Where NoUrut = 1").arg(recordCardTableName(u"2026"_qs)));
    EXPECT_EQ(addRecordCardRow(*db, u"2026"_qs, card), 4);
}

TEST_F(CallTables, CountersAddOneLoyaltyRowAndCountEachResult)
{
    // The second call repeats the first exactly and must add nothing. A change in the period or in
    // the last code makes a new row, so four calls leave three rows.
    auto db = create();
    addCustomerLoyalty(*db, 3, u"OUT1"_qs, u"S01"_qs);
    addCustomerLoyalty(*db, 3, u"OUT1"_qs, u"S01"_qs);
    addCustomerLoyalty(*db, 3, u"OUT1"_qs, u"S02"_qs);
    addCustomerLoyalty(*db, 4, u"OUT1"_qs, u"S01"_qs);
    const QString loyalty = cc::schema::tableName(cc::schema::customersLoyaltyLayout(), suffix());
    EXPECT_EQ(column(*db, QStringLiteral("Select Count(*) As N From [%1]").arg(loyalty), u"N"_qs).value(0).toInt(), 3);

    // Period 3 gets the results 0, 2 and 1 for ITEM1, and each adds one to TotalCalls. Result 1
    // touches neither of the other counters, as the row of period 4 shows; 0 and 2 account for the
    // one unsuccessful call and the one timeout.
    countCall(*db, 3, u"S01"_qs, u"ITEM1"_qs, 0);
    countCall(*db, 3, u"S01"_qs, u"ITEM1"_qs, 2);
    countCall(*db, 3, u"S01"_qs, u"ITEM1"_qs, 1);
    countCall(*db, 4, u"S01"_qs, u"ITEM1"_qs, 1);
    countCall(*db, 3, u"S01"_qs, QString(), 1); // no item: one blank
    const QString totals = cc::schema::tableName(cc::schema::totalCallsLayout(), suffix());
    // Reads the three counters in a fixed order, so one list comparison checks a whole row. A
    // missing row would read as three zeros, because value(0) of an empty list is an invalid
    // variant; the expected totals of at least 1 tell the two apart.
    const auto row = [&](int period, const QString &product) {
        QVariantList v;
        for (const char *c : {"TotalCalls", "NotSuccessCalls", "TimeOutCalls"})
            v << column(*db, QStringLiteral("Select * From [%1] Where Period = ? And ProductCode = ?").arg(totals),
                        QLatin1String(c), {period, product})
                     .value(0)
                     .toDouble();
        return v;
    };
    EXPECT_EQ(row(3, u"ITEM1"_qs), (QVariantList{3.0, 1.0, 1.0}));
    EXPECT_EQ(row(4, u"ITEM1"_qs), (QVariantList{1.0, 0.0, 0.0}));
    EXPECT_EQ(row(3, u" "_qs), (QVariantList{1.0, 0.0, 0.0}));
}

TEST_F(CallTables, CreditChangesTheGeneralAccountOrTheDivisionsRowOnly)
{
    auto db = create();
    const QString customers = cc::schema::CreateCustomerTable(*db, suffix());
    const QString divisions = cc::schema::CreateCustomerMultiCreditTable(*db, suffix());
    for (const QString &code : {u"OUT1"_qs, u"O'1"_qs, u"OUT2"_qs})
        db->execute(QStringLiteral("Insert Into [%1] (Code, CreditRemains) Values (?, 500)").arg(customers), {code});
    for (const QString &group : {u"FOOD"_qs, u"DRINK"_qs})
        db->execute(QStringLiteral("Insert Into [%1] (Code, GroupCode, CreditRemains) Values ('OUT1', ?, 500)").arg(divisions),
                    {group});

    const struct {
        QString outlet;
        QString division;
        double change;
    } calls[] = {
        {u"OUT1"_qs, u"xGeNeRaLx"_qs, -150}, // "general" anywhere, any case
        {u"O'1"_qs, u"GENERAL"_qs, 150},     // quotes: its own row only
        {u"OUT1"_qs, u"FOOD"_qs, -200},
        {u"OUT1"_qs, u"SNACK"_qs, -999},     // no such row: nothing
        {u"NONE"_qs, u"general"_qs, -999},
    };
    // The balances are read only after all calls have run. Among the customers OUT1 goes from 500
    // to 350 and O'1 to 650; among the divisions only FOOD moves, to 300. An unknown outlet or
    // division must not create a row either, which the lengths of the expected lists check.
    for (const auto &c : calls)
        adjustCreditRemains(*db, c.outlet, c.division, c.change);
    EXPECT_EQ(column(*db, QStringLiteral("Select CreditRemains From [%1] Order By Code").arg(customers), u"CreditRemains"_qs),
              (QVariantList{650.0, 350.0, 500.0})); // O'1, OUT1, OUT2
    EXPECT_EQ(column(*db, QStringLiteral("Select CreditRemains From [%1] Order By GroupCode").arg(divisions),
                     u"CreditRemains"_qs),
              (QVariantList{500.0, 300.0})); // DRINK, FOOD
    EXPECT_TRUE(isGeneralAccount(u"Div-General"_qs));
    // The word must stand unbroken: with a blank inside it the text counts as an ordinary
    // division.
    EXPECT_FALSE(isGeneralAccount(u"genera l"_qs));
}

} // namespace call_tables_test
