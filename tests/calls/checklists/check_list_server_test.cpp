// Through the real server on its transaction port: a sales call filed again
// under its related outlet; supervisor calls and market audits gathered per
// visit in their record cards, the selling-out prices of item-info audits, and
// every kind logged in the week's call log under one running number.
#include "../CallsServer.h"

#include "schema/Layouts.h"
#include "schema/TableCreation.h"

namespace check_list_server_test {

using namespace cc::calls::test;

namespace {

// Cuts the 12 characters that follow the acceptance tag. The cut is by position only, so an error
// reply would yield meaningless text; the tests therefore assert that a reply starts with
// kAccepted before they ask for its number.
QString numberOf(const QString &reply)
{
    return reply.mid(kAccepted.size(), 12);
}

// A check-list record of `by` at outlet `outlet` under reference `reference`.
CallRecordText checkList(const QString &tag, const QString &reference, const QString &outlet = u"OUT1"_qs,
                         const QString &by = u"SPV1"_qs)
{
    // The numbers are the places of the fields in the record, and the one at 321 holds the tag
    // that decides how the others are read. For example 341 ends up in JoinCallWith for a capable
    // record, in MeetPerson for a relation record and in ItemCode for an item-info audit. Tests
    // chain further puts on the result, and a later put at the same place wins: WHOLESALE at 181
    // replaces RETAIL.
    CallRecordText r;
    r.put({{1, by},
           {121, u"46000"_qs},
           {141, reference},
           {161, outlet},
           {181, u"RETAIL"_qs},
           {261, u"46001"_qs},
           {281, u"SP-9"_qs},
           {321, tag}});
    return r;
}

// An item-info audit of `item` priced `price` per `unit`.
CallRecordText itemInfo(const QString &reference, const QString &outlet, const QString &item, const QString &unit,
                        const QString &price)
{
    // Always filed by AUD1, so its log rows and card rows belong to the market audit. The remark
    // at 561 is the one the log later shows as Reason.
    return checkList(u"@@MktAdtItemInfo@@"_qs, reference, outlet, u"AUD1"_qs)
        .put({{341, item}, {361, unit}, {381, u"4"_qs}, {441, price}, {561, u"dusty shelf"_qs}});
}

// Fixture for tests that talk to a running server first and then read what it left in the history
// database. The order matters: close the client, stop the server, then call historyRows.
class CheckListServer : public CallsServer {
protected:
    // Stops the server and answers the rows of the table whose name starts with `base`.
    QList<QVariantMap> historyRows(const QString &base)
    {
        // The caller must have stopped the server already. A running one is reported here as a
        // failure, but the read still goes on because this is not a fatal check.
        EXPECT_TRUE(!server || !server->running());
        Db history = openHistory();
        const QString table = tableStarting(*history, base);
        // A table that was never made gives an empty list, so the size assertion in the test
        // reports it and no query runs on an empty name.
        QList<QVariantMap> all = table.isEmpty() ? QList<QVariantMap>{} : rows(*history, table);
        history->close();
        return all;
    }
};

} // namespace

// Sends seven calls, six of which name a related outlet at 467, and expects 6 * 2 + 1 = 13 card
// rows. The field at 466 decides whether the second row is written: "1", a blank and "X" lead to
// one, the "0" of the plain success call does not.
TEST_F(CheckListServer, ASalesCallIsFiledAgainUnderItsRelatedOutlet)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    TestClient c = client();
    // Each entry changes a few fields of the same success call. The digit before the command tag
    // comes back as CallsType of the sales row, which is why the invoicing return is expected with
    // type 3 further down.
    const struct {
        const char *what;
        CallRecordText record;
        QString command;
    } calls[] = {
        {"cash success",
         successCall().put({{241, u"1500 "_qs},
                            {446, u"DIVISION-FIFTEE"_qs},
                            {466, u"1"_qs},
                            {467, u"REL1"_qs},
                            {661, u"0 "_qs},
                            {741, u"250 "_qs}}),
         u"0@@SaveCallCycle@@MOD01"_qs},
        {"not success",
         successCall().put(
             {{421, u"@@NotSuccessCall@@"_qs}, {466, u" "_qs}, {467, u"REL2"_qs}, {1093, u"DRINK          "_qs}}),
         u"0@@SaveCallCycle@@MOD01"_qs},
        {"time out",
         successCall().put(
             {{421, u"@@TimeOutCall@@"_qs}, {466, u"X"_qs}, {467, u"REL3"_qs}, {593, u"SNACK          "_qs}}),
         u"0@@SaveCallCycle@@MOD01"_qs},
        {"no known result", successCall().put({{421, u"@@Other@@"_qs}, {466, u"1"_qs}, {467, u"REL4"_qs}}),
         u"0@@SaveCallCycle@@MOD01"_qs},
        {"invoicing return", successCall().put({{466, u"1"_qs}, {467, u"REL5"_qs}, {581, u"4 "_qs}}),
         u"3@@SaveInvoicing@@MOD01"_qs},
        {"bonus with 2061",
         successCall().put({{466, u"1"_qs},
                            {467, u"REL6"_qs},
                            {641, u"3 "_qs},
                            {941, u"1"_qs},
                            {961, u"B1"_qs},
                            {981, u"2,5"_qs},
                            {2061, u"1"_qs}}),
         u"0@@SaveCallCycle@@MOD01"_qs},
        {"no related outlet", successCall(), u"0@@SaveCallCycle@@MOD01"_qs},
    };
    // Kept in the order of the calls, so numbers[p] belongs to calls[p] and to pairs[p].
    QStringList numbers;
    for (const auto &call : calls) {
        // The class name is needed because the loop variable call hides the inherited function of
        // the same name.
        const QString reply = CallsServer::call(c, call.record, call.command);
        ASSERT_TRUE(reply.startsWith(kAccepted)) << call.what << ": " << reply.toStdString();
        numbers << numberOf(reply);
    }
    c.close();
    // The history may be read only after this, so a failed stop ends the test.
    ASSERT_TRUE(stop());

    const QList<QVariantMap> card = historyRows(u"RecordCard"_qs);
    // Fatal on purpose: the lookups below index rows up to 12 and would run past the end of a
    // shorter list.
    ASSERT_EQ(card.size(), 13);
    // A column that holds null and a column name that does not exist both come back as an invalid
    // value, so check the spelling when a test expects nothing in a column.
    const auto at = [&](int row, const char *column) { return card[row].value(QLatin1String(column)); };
    // Sales rows and related rows share one numbering without gaps, in the order in which they
    // were stored.
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(at(i, "NoUrut").toInt(), i + 1);
    // Each pair: the sales row, then the related outlet's with the same number.
    const struct {
        // The related outlet's code as sent at 467.
        QString outlet;
        // An invalid value means that the column must be null, as for the tag @@Other@@ that
        // matches no known result.
        QVariant callsResult;
        // A null string means that the sales row's division is not checked, which is the case for
        // the invoicing return only.
        QString salesDivision;
        // Follows the field at 446, cut to twelve characters: DIVISION-FIFTEE is stored as
        // DIVISION-FIF. The sales row can differ from it, as with DRINK sent at 1093 and SNACK
        // sent at 593.
        QString relatedDivision;
    } pairs[] = {
        {u"REL1"_qs, 1, u" "_qs, u"DIVISION-FIF"_qs}, {u"REL2"_qs, 0, u"DRINK"_qs, u"FOOD"_qs},
        {u"REL3"_qs, 2, u"SNACK"_qs, u"FOOD"_qs},     {u"REL4"_qs, QVariant(), u"FOOD"_qs, u"FOOD"_qs},
        {u"REL5"_qs, 1, QString(), u"FOOD"_qs},       {u"REL6"_qs, 1, u"FOOD"_qs, u"FOOD"_qs},
    };
    // Six rounds for seven calls, since the last call has no partner row. Pair p lies at rows 2p
    // and 2p + 1, so the invoicing return, p = 4, is at rows 8 and 9.
    for (int p = 0; p < 6; ++p) {
        SCOPED_TRACE(calls[p].what);
        const int sales = 2 * p, related = 2 * p + 1;
        EXPECT_EQ(at(sales, "DescCode").toString(), u"OUT1"_qs);
        EXPECT_EQ(at(related, "DescCode").toString(), pairs[p].outlet);
        EXPECT_EQ(at(related, "DescKey").toString(), u"outlet"_qs);
        // Type 101 sets a related row apart from the sales row that carries the same confirmation
        // number.
        EXPECT_EQ(at(related, "CallsType").toInt(), 101);
        EXPECT_EQ(at(related, "ConfirmNumberTRN").toString(), numbers[p]);
        EXPECT_EQ(at(sales, "CallsResult"), at(related, "CallsResult"));
        // Validity is compared before the number because toInt() turns null into 0, which is also
        // the result of a call without success.
        EXPECT_EQ(at(related, "CallsResult").isValid(), pairs[p].callsResult.isValid());
        if (pairs[p].callsResult.isValid()) {
            EXPECT_EQ(at(related, "CallsResult").toInt(), pairs[p].callsResult.toInt());
        }
        if (!pairs[p].salesDivision.isNull()) {
            EXPECT_EQ(at(sales, "Division").toString(), pairs[p].salesDivision);
        }
        EXPECT_EQ(at(related, "Division").toString(), pairs[p].relatedDivision);
        EXPECT_EQ(at(related, "Code").toString(), u"ITEM1"_qs);
    }
    // The sales row holds 1500 from 241 plus 250 from 741, that is 1750; the related row stays at
    // 1500.
    EXPECT_EQ(at(0, "CreditRemains").toDouble(), 1750);
    EXPECT_EQ(at(1, "CreditRemains").toDouble(), 1500);
    // For a return the two rows carry the same volume with opposite signs.
    EXPECT_EQ(at(8, "SalesVolume").toDouble(), 12);
    EXPECT_EQ(at(9, "SalesVolume").toDouble(), -12);
    EXPECT_EQ(at(8, "CallsType").toInt(), 3);
    // Rows 10 and 11 are the pair of the bonus call, p = 5. Its two quantities differ by one, so
    // the related row is not a plain copy of the sales row.
    EXPECT_EQ(at(10, "BonusQty").toDouble(), 7);
    EXPECT_EQ(at(11, "BonusQty").toDouble(), 6);
    EXPECT_EQ(at(12, "DescCode").toString(), u"OUT1"_qs); // "0" at 466: no second row

    // The related rows add no loyalty, totals or log rows: the sales rows' only.
    const QList<QVariantMap> totals = historyRows(u"TotalCalls"_qs);
    ASSERT_EQ(totals.size(), 1);
    // Of the seven calls two are left out: the one with the unknown result and the invoicing
    // return of type 3. The related rows would raise the figure if they were counted.
    EXPECT_EQ(totals[0].value(u"TotalCalls"_qs).toInt(), 5); // calls type 0 with a known result
    EXPECT_EQ(historyRows(u"CallsCycleServerLog"_qs).size(), 4);
}

// Mixes sales calls, supervisor records and one audit on a single connection, then checks how
// records with the same reference share card rows and how the log numbers them together.
TEST_F(CheckListServer, ASupervisorVisitIsGatheredPerReferenceAndLoggedWithSalesCalls)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    TestClient c = client();
    // One quote in the reference: stored as sent, and the connection goes on.
    const QString reference = u"V'1"_qs;
    const QString sales = CallsServer::call(c, successCall());
    // Opens the visit: 341 and 561 land in JoinCallWith and VehicleStockFifo of both rows, and the
    // reply's number in SvConfirmSection1.
    const QString capable = CallsServer::call(
        c, checkList(u"@@SpvCallCapable@@"_qs, reference).put({{341, u"1"_qs}, {561, u"3"_qs}, {541, u"2"_qs}}));
    const QString relation
        = CallsServer::call(c,
                            checkList(u"@@SpvCallRelation@@"_qs, reference, u"OUT1"_qs)
                                .put({{181, u"WHOLESALE"_qs}, {341, u"4"_qs}, {541, u"  no stock "_qs}}));
    const QString variant
        = CallsServer::call(c,
                            checkList(u"@@SpvCallrelation@@"_qs, u"V-2"_qs).put({{341, u"9"_qs}, {541, u"late"_qs}}));
    // An unknown tag is still accepted and numbered. It leaves two card rows with the head alone
    // and a log row marked Error.
    const QString unknown = CallsServer::call(c, checkList(u"@@SpvCallVisit@@"_qs, u"V-3"_qs));
    // A supervisor code longer than its column: refused whole, nothing stored, the connection goes on.
    const QString refused
        = CallsServer::call(c, checkList(u"@@SpvCallCapable@@"_qs, u"V-4"_qs, u"OUT1"_qs, u"SPV1234567890"_qs));
    // The code has 13 characters. That nothing was stored shows later: V-4 is missing from the six
    // card rows, and the log's numbers run on without a gap.
    EXPECT_TRUE(refused.startsWith(u"@@ERRORSaveCallCycle@@"_qs)) << refused.toStdString();
    // Goes to the market audit's own card, so it adds nothing to the supervisor card, only to the
    // shared log.
    const QString audit = CallsServer::call(
        c, checkList(u"@@MktAdtCapable@@"_qs, u"A-1"_qs, u"OUT1"_qs, u"AUD1"_qs).put(541, u"agent"_qs));
    const QString last = CallsServer::call(c, successCall(u"OUT2"_qs));
    // The refused reply is left out. The others must be accepted before numberOf may be applied to
    // them below.
    for (const QString *reply : {&sales, &capable, &relation, &variant, &unknown, &audit, &last})
        ASSERT_TRUE(reply->startsWith(kAccepted)) << reply->toStdString();
    c.close();
    ASSERT_TRUE(stop());

    const QList<QVariantMap> card = historyRows(u"SPVCallsRecordCard"_qs);
    // Three references with two rows each: V'1, V-2 and V-3. The capable and relation records
    // share a reference and therefore a pair of rows.
    ASSERT_EQ(card.size(), 6);
    const auto at = [&](int row, const char *column) { return card[row].value(QLatin1String(column)); };
    // The visit's two rows, added by the capable section and updated by the relation section.
    const QString keys[][2] = {{u"mpower"_qs, u"SPV1"_qs}, {u"outlet"_qs, u"OUT1"_qs}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at(i, "NoUrut").toInt(), i + 1);
        EXPECT_EQ(at(i, "DescKey").toString(), keys[i][0]);
        EXPECT_EQ(at(i, "DescCode").toString(), keys[i][1]);
        EXPECT_EQ(at(i, "ReferenceNumber").toString(), reference);
        EXPECT_EQ(at(i, "OutletType").toString(), u"WHOLESALE"_qs); // the latest record's head
        EXPECT_EQ(at(i, "JoinCallWith").toInt(), 1);
        EXPECT_EQ(at(i, "VehicleStockFifo").toInt(), 3);
        // The relation record came later, yet the first section's values and number are still
        // there: an update touches the head and its own section only.
        EXPECT_EQ(at(i, "SvConfirmSection1").toString(), numberOf(capable));
        EXPECT_EQ(at(i, "MeetPerson").toInt(), 4);
        EXPECT_EQ(at(i, "AnyComplaintFound").toString(), u"no stock"_qs);
        EXPECT_EQ(at(i, "SvConfirmSection2").toString(), numberOf(relation));
        // No record of a third section was sent, so its stamp stays null.
        EXPECT_FALSE(at(i, "SvConfirmSection3").isValid());
    }
    // A tag in another letter case, or of no section: the head only, no stamp.
    for (int i = 2; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at(i, "NoUrut").toInt(), i + 1);
        EXPECT_EQ(at(i, "ReferenceNumber").toString(), i < 4 ? u"V-2"_qs : u"V-3"_qs);
        // The variant record did send 9 at 341. Null here shows that the card compares tags with
        // their letter case, while the log below still files the same record as CR Check with its
        // reason.
        EXPECT_FALSE(at(i, "MeetPerson").isValid());
        EXPECT_FALSE(at(i, "SvConfirmSection2").isValid());
    }

    // One running number for the week: sales, supervisor and audit rows alike.
    const QList<QVariantMap> log = historyRows(u"CallsCycleServerLog"_qs);
    // One row for each accepted record, however many card rows it made or updated; the refused one
    // has none.
    ASSERT_EQ(log.size(), 7);
    // The replies are held by pointer, in the order sent, so each log row can be tied to the
    // number its client received.
    const struct {
        QString type;
        QString result;
        QVariant reason;
        const QString *reply;
    } logged[] = {
        {u"SalesCalls"_qs, u"Success Call"_qs, u" "_qs, &sales},
        {u"SPVCalls"_qs, u"PV Check"_qs, u" "_qs, &capable},
        {u"SPVCalls"_qs, u"CR Check"_qs, u"no stock"_qs, &relation},
        {u"SPVCalls"_qs, u"CR Check"_qs, u"late"_qs, &variant},
        {u"SPVCalls"_qs, u"Error"_qs, QVariant(), &unknown},
        {u"Market Audit"_qs, u"Outlet Cap Check"_qs, u"agent"_qs, &audit},
        {u"SalesCalls"_qs, u"Success Call"_qs, u" "_qs, &last},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const QVariantMap &row = log[i];
        EXPECT_EQ(row.value(u"NoUrut"_qs).toInt(), i + 1);
        EXPECT_EQ(row.value(u"CallsType"_qs).toString(), logged[i].type);
        EXPECT_EQ(row.value(u"CallsResults"_qs).toString(), logged[i].result);
        // Compared as variants, so the null reason of the unknown tag is told apart from the
        // single blank of the success calls.
        EXPECT_EQ(row.value(u"Reason"_qs), logged[i].reason);
        EXPECT_EQ(row.value(u"AccessConfirmedNumber"_qs).toString(), numberOf(*logged[i].reply));
    }
    // The quote in the reference reaches the log unchanged as well.
    EXPECT_EQ(log[1].value(u"NumberTRN"_qs).toString(), reference);
    EXPECT_EQ(log[1].value(u"Package"_qs).toString(), u"0"_qs);
    EXPECT_EQ(log[1].value(u"BonusPackage"_qs).toString(), QString());
    EXPECT_TRUE(log[1].value(u"BonusPackage"_qs).isValid()); // empty text, not null
    // The blank columns differ by section: a relation row holds a single blank in Package, where
    // the capable row above holds "0".
    EXPECT_EQ(log[2].value(u"Package"_qs).toString(), u" "_qs);
    EXPECT_EQ(log[2].value(u"ItemCode"_qs).toString(), u" "_qs);
    EXPECT_EQ(log[1].value(u"CallsBy"_qs).toString(), u"SPV1"_qs);
    // Row 4 is the unknown tag's, whose quantity stays null.
    EXPECT_FALSE(log[4].value(u"OrderQty"_qs).isValid());
    EXPECT_EQ(log[2].value(u"OrderQty"_qs).toInt(), 0);
}

// Prices are kept per smallest unit. An audit at 25 per box of 4 gives 6.25 for selling out,
// beside the list price 8 / 4 = 2 for selling in.
TEST_F(CheckListServer, AnItemInfoAuditSetsTheSellingOutPriceBesideTheListPrice)
{
    // The customer master: OUT1 served by SM1 at price type 0 (Price1), OUT3
    // without a salesman; the price list: ITEM1 at 30 per box of 12 pcs, ITEM2
    // at 8 per box of 4.
    ASSERT_NO_FATAL_FAILURE(startServer());
    // The server is started and stopped once before the master rows are written, so that they go
    // into the current database while no server is using it.
    ASSERT_TRUE(stop());
    {
        const auto current = openCurrent();
        const QString customers = u"ServerMasterCustomerZCC"_qs;
        const QString prices = u"ServerMasterPriceListZCC"_qs;
        // Either table may already be there after the first start, so it is made only when
        // missing; creating it twice would fail.
        if (!current->tableExists(customers))
            cc::schema::createTable(*current, cc::schema::customerLayout(), customers);
        if (!current->tableExists(prices))
            cc::schema::createTable(*current, cc::schema::priceListLayout(), prices);
        // The 0 in MonthlyIntervalCollectCycle is the price type that selects Price1.
        current->execute(u"Insert Into ServerMasterCustomerZCC (Code, HandleBySalesman, MonthlyIntervalCollectCycle) "
                         "Values ('OUT1', 'SM1', 0)"_qs);
        // The salesman is a blank, not null, and must still count as none.
        current->execute(u"Insert Into ServerMasterCustomerZCC (Code, HandleBySalesman, MonthlyIntervalCollectCycle) "
                         "Values ('OUT3', ' ', 0)"_qs);
        // The two prices differ so that a wrong choice shows: Price1 gives 30 / 12 = 2.5, Price2
        // would give 3.33.
        current->execute(u"Insert Into ServerMasterPriceListZCC (Code, Price1, Price2, SmallestUnit, UnitInReport, "
                         "ContainedSmallUnit) Values ('ITEM1', 30, 40, 'pcs', 'box', 12)"_qs);
        current->execute(u"Insert Into ServerMasterPriceListZCC (Code, Price1, SmallestUnit, UnitInReport, "
                         "ContainedSmallUnit) Values ('ITEM2', 8, 'pcs', 'box', 4)"_qs);
        current->close();
    }
    ASSERT_NO_FATAL_FAILURE(startServer());
    TestClient c = client();
    const QString first = CallsServer::call(c, itemInfo(u"A-1"_qs, u"OUT1"_qs, u"ITEM1"_qs, u"BOX"_qs, u"24"_qs));
    // Same outlet, item and period as the first audit, so it replaces that price. Pcs is already
    // the smallest unit, so 12.345 is kept undivided, and its capital letter does not matter
    // against pcs in the price list.
    const QString second = CallsServer::call(c, itemInfo(u"A-1"_qs, u"OUT1"_qs, u"ITEM1"_qs, u"Pcs"_qs, u"12.345"_qs));
    const QString unknownOutlet
        = CallsServer::call(c, itemInfo(u"A-2"_qs, u"OUT9"_qs, u"ITEM1"_qs, u"box"_qs, u"24"_qs));
    const QString noSalesman = CallsServer::call(c, itemInfo(u"A-3"_qs, u"OUT3"_qs, u"ITEM1"_qs, u"box"_qs, u"24"_qs));
    const QString unknownItem = CallsServer::call(c, itemInfo(u"A-4"_qs, u"OUT1"_qs, u"ITEM7"_qs, u"box"_qs, u"24"_qs));
    const QString reportingUnit
        = CallsServer::call(c, itemInfo(u"A-5"_qs, u"OUT1"_qs, u"ITEM2"_qs, u"Box"_qs, u"25"_qs));
    // Carries the reference A-1 again, so it fills the competitor columns of the rows that the
    // first two audits made.
    const QString comp = CallsServer::call(c,
                                           checkList(u"@@MktAdtCompInfo@@"_qs, u"A-1"_qs, u"OUT1"_qs, u"AUD1"_qs)
                                               .put({{341, u"RIVAL1"_qs}, {441, u"26"_qs}, {561, u"promo"_qs}}));
    for (const QString *reply : {&first, &second, &unknownOutlet, &noSalesman, &unknownItem, &reportingUnit, &comp})
        ASSERT_TRUE(reply->startsWith(kAccepted)) << reply->toStdString();
    c.close();
    ASSERT_TRUE(stop());

    // A second audit of the period overwrites; unknown outlets and a blank salesman store none.
    const QList<QVariantMap> prices = historyRows(u"ProductSellingOutPrice"_qs);
    // Six item audits leave three prices: the two of ITEM1 share one row, and the audits at OUT9
    // and OUT3 leave none.
    ASSERT_EQ(prices.size(), 3);
    // ITEM7 is not in the price list, so there is no box size or list price to work with; its row
    // is stored all the same, with both prices 0.
    const struct {
        QString product;
        double sellingOut;
        double sellingIn;
    } expected[] = {{u"ITEM1"_qs, 12.345, 2.5}, {u"ITEM7"_qs, 0, 0}, {u"ITEM2"_qs, 6.25, 2}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(prices[i].value(u"ProductCode"_qs).toString(), expected[i].product);
        EXPECT_EQ(prices[i].value(u"OutletCode"_qs).toString(), u"OUT1"_qs);
        EXPECT_EQ(prices[i].value(u"SalesmanCode"_qs).toString(), u"SM1"_qs);
        EXPECT_EQ(prices[i].value(u"Period"_qs).toInt(), period);
        EXPECT_DOUBLE_EQ(prices[i].value(u"SellingOut"_qs).toDouble(), expected[i].sellingOut);
        EXPECT_DOUBLE_EQ(prices[i].value(u"SellingIn"_qs).toDouble(), expected[i].sellingIn);
    }

    // The card: the audit's two rows hold the second item and the competitor beside it.
    const QList<QVariantMap> card = historyRows(u"MKTAuditRecordCard"_qs);
    // Five references, A-1 to A-5, with two rows each.
    ASSERT_EQ(card.size(), 10);
    EXPECT_EQ(card[0].value(u"DescKey"_qs).toString(), u"mpower"_qs);
    EXPECT_EQ(card[0].value(u"DescCode"_qs).toString(), u"AUD1"_qs);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(card[i].value(u"ItemCode"_qs).toString(), u"ITEM1"_qs);
        EXPECT_EQ(card[i].value(u"UnitOfProduct"_qs).toString(), u"Pcs"_qs);
        // Compared in single precision, because 12.345 has no exact binary form.
        EXPECT_FLOAT_EQ(card[i].value(u"SellingPriceFound"_qs).toFloat(), 12.345f);
        // The number is that of the second audit, which overwrote the stamp of the first along
        // with its item figures.
        EXPECT_EQ(card[i].value(u"SvConfirmSec2"_qs).toString(), numberOf(second));
        EXPECT_EQ(card[i].value(u"CompItemCode"_qs).toString(), u"RIVAL1"_qs);
        EXPECT_EQ(card[i].value(u"AnyProgramImplemented"_qs).toString(), u"promo"_qs);
        EXPECT_EQ(card[i].value(u"SvConfirmSec3"_qs).toString(), numberOf(comp));
    }
    EXPECT_EQ(card[3].value(u"DescCode"_qs).toString(), u"OUT9"_qs); // unknown outlet: card rows all the same

    const QList<QVariantMap> log = historyRows(u"CallsCycleServerLog"_qs);
    // Each record is logged, including the audit that was overwritten and those that stored no
    // price.
    ASSERT_EQ(log.size(), 7);
    EXPECT_EQ(log[2].value(u"OutletCode"_qs).toString(), u"OUT9"_qs);
    EXPECT_EQ(log[2].value(u"CallsResults"_qs).toString(), u"Own Product Info"_qs);
    EXPECT_EQ(log[2].value(u"Reason"_qs).toString(), u"dusty shelf"_qs);
    EXPECT_EQ(log[6].value(u"CallsResults"_qs).toString(), u"Comp-Info Check"_qs);
    EXPECT_EQ(log[6].value(u"Reason"_qs).toString(), u"promo"_qs);
}

} // namespace check_list_server_test
