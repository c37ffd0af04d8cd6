// The pending-order commands of the real server's transaction port, against the
// lines order calls made: check, cancellations, deletions, the find with its
// acknowledgement values, the listing, the totals, the references and the rekap.
#include "OrdersServer.h"

namespace pending_order_commands_test {

using namespace cc::orders::test;

namespace {

using PendingOrderCommands = OrdersServer;

const QString kFound = QStringLiteral("@@PendingOrderFound@@");
const QString kNotFound = QStringLiteral("@@PendingOrderNotFound@@");
const QString kDeleteAccepted = QStringLiteral("@@DeletePendingOrder-Accepted@@");

QString check(const QString &noUrut, const QString &ref, const QString &sp)
{
    return u"@@CheckPendingOrder@@"_qs + f20(noUrut) + f20(ref) + QStringLiteral("%1").arg(sp.size(), 2, 10, QChar(u'0')) + sp;
}

QString find(const QString &sp, const QString &division)
{
    return QString(32, u' ') + u"@@FINDPendingOrder@@"_qs + QStringLiteral("%1").arg(sp.size(), 2, 10, QChar(u'0')) +
           padRight(sp, 28) + f20(division);
}

QString ack(const QString &value) { return u"@@SendingPendingOrder-Accepted@@"_qs + value; }

} // namespace

TEST_F(PendingOrderCommands, FindListAndTotalsReadTheOpenLines)
{
    ASSERT_NO_FATAL_FAILURE(startServer({}, cc::test::giveUpSeconds(15))); // the find's watchdog resends after 6000 ms
    TestClient c = client();
    // SP-01: two lines of OUT1 in "$general$" (one with a fixed discount of 200);
    // SP-02: a line of another division.
    CallRecordText first = orderCall(Order{});
    first.put({{761, f20(u"1"_qs)}, {821, f20(u"1"_qs)}, {841, f20(u"200"_qs)}});
    ASSERT_TRUE(call(c, first).startsWith(kAccepted));
    ASSERT_TRUE(order(c, Order{.item = u"ITEM2"_qs, .quantity = u"2.5"_qs}).startsWith(kAccepted));
    ASSERT_TRUE(order(c, Order{.sp = u"SP-02"_qs, .ref = u"WS01/INV-0002"_qs, .division = u"FOOD"_qs,
                               .outlet = u"OUT0"_qs}).startsWith(kAccepted));

    // The find: a value other than 1 sends the same line again, 1 the next, 2 ends.
    c.send(find(u"SP-01"_qs, u"$general$"_qs));
    const QString line1 = c.readText();
    ASSERT_EQ(line1.size(), 1218) << line1.left(60).toStdString();
    EXPECT_TRUE(line1.startsWith(u"@@SendingPendingOrder@@ 1 "_qs));
    EXPECT_EQ(line1.mid(143, 20), f20(u"SP-01"_qs));
    EXPECT_EQ(line1.mid(503, 20), f20(u"$general$"_qs));
    EXPECT_EQ(line1.mid(523, 20), f20(u"2.5"_qs));
    EXPECT_EQ(line1.mid(943, 25), QString(25, u' ')); // no customer row
    EXPECT_EQ(line1.mid(988, 230), QString(230, u' '));
    c.send(ack(u"9"_qs));
    EXPECT_EQ(c.readText(), line1);
    // No answer: the same line after the 6000 ms watchdog.
    EXPECT_EQ(c.readText(), line1);
    c.send(ack(u"1"_qs));
    const QString line2 = c.readText();
    EXPECT_EQ(line2.mid(183, 20), f20(u" 2.5"_qs));
    c.send(ack(u"1"_qs));
    EXPECT_EQ(c.readText(), u"@@EndOfSendingPendingOrder@@"_qs);
    // 5 stops at once; an SP number without lines in the division is not found.
    c.send(find(u"SP-01"_qs, u"$general$"_qs));
    ASSERT_EQ(c.readText(), line1);
    c.send(ack(u"5"_qs));
    EXPECT_TRUE(c.quietFor(1000));
    c.send(find(u"SP-02"_qs, u"$general$"_qs));
    EXPECT_EQ(c.readText(), u"@@NoFindPendingOrder@@"_qs);
    c.send(find(u"SP-01'"_qs, u"$general$"_qs));
    EXPECT_EQ(c.readText(), u"@@NoFindPendingOrder@@"_qs);

    // The listing of the division with the SP-number pattern, the deleted customer's fields.
    c.send(u"@@GetAllPendingOrderListing@@"_qs + f20(u"0"_qs) + f20({}) + f20(u"3"_qs) + f20(u"SP-0*"_qs) +
           f20(u"$general$"_qs));
    const QString row1 = c.readText();
    ASSERT_EQ(row1.size(), 1030);
    EXPECT_EQ(row1.mid(800, 20), f20(u"(Deleted)"_qs));
    EXPECT_EQ(row1.mid(920, 20), f20(u"0"_qs));
    c.send(u"@@SendingCCLogFromServerAccepted@@1"_qs);
    const QString row2 = c.readText();
    EXPECT_EQ(row2.mid(180, 20), f20(u"2.5"_qs));
    c.send(u"@@RecordCard-Accepted@@"_qs);
    EXPECT_EQ(c.readText(), u"@@EOF-PendingOrderListingFromServer@@"_qs);
    // A date flag of 2 selects nothing.
    c.send(u"@@GetAllPendingOrderListing@@"_qs + f20(u"2"_qs) + f20({}) + f20(u"0"_qs) + f20({}) + f20(u"FOOD"_qs));
    EXPECT_EQ(c.readText(), u"@@EOF-PendingOrderListingFromServer@@"_qs);

    // Totals: 10 x 12 and 2.5 x 12 small units; values (10 x 1000 - 200) x 1.1 and 2.5 x 1000 x 1.1.
    c.send(u"@@GetTotalPendingOrderPerCustomer@@"_qs + f20(u"OUT1"_qs));
    EXPECT_EQ(c.readText(), u"@@SendingTotalValueForCustomer@@"_qs + f20(u"13530"_qs) + f20(u"150"_qs));
    c.send(u"@@GetTotalPendingOrderPerCustomer@@"_qs + f20(u"NOBODY"_qs));
    EXPECT_EQ(c.readText(), u"@@NoFindPendingOrderForThisCustomer@@"_qs);
    c.send(u"@@GetTotalQtyPendingOrderPerItem@@"_qs + f20(u"ITEM1"_qs));
    EXPECT_EQ(c.readText(), u"@@SendingTotalQtyForItem@@"_qs + f20(u"240"_qs));

    // References: the order is found in any letter case; this week's log rows follow.
    c.send(u"@@FINDINVOICEREFERENCE@@"_qs + f20(u"sp-01"_qs));
    EXPECT_EQ(c.readText(), u"@@ReferenceNumberFound@@"_qs);
    c.send(u"@@findinvoicereference@@"_qs + f20(u"SP-09"_qs));
    EXPECT_EQ(c.readText(), u"@@ReferenceNumberNotFound@@"_qs);
    c.send(u"@@getallreference@@"_qs);
    for (int i = 0; i < 3; ++i) {
        const QString reference = c.readText();
        ASSERT_EQ(reference.size(), 57) << reference.toStdString();
        EXPECT_EQ(reference.left(37), u"@@DualAgreeInfo@@"_qs + f20(dayText()));
        c.send(u"@@DualAgreeInfo-Accepted@@"_qs);
    }
    EXPECT_EQ(c.readText(), u"@@EOF-AllReference@@"_qs);
    c.close();
    ASSERT_TRUE(stop());
}

TEST_F(PendingOrderCommands, CancellationsDeletionsAndRekapChangeTheStoredRows)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    TestClient c = client();
    ASSERT_TRUE(order(c, Order{}).startsWith(kAccepted));                                  // 1
    ASSERT_TRUE(order(c, Order{.item = u"ITEM2"_qs}).startsWith(kAccepted));               // 2
    ASSERT_TRUE(order(c, Order{.sp = u"SP-02"_qs, .ref = u"WS01/INV-0002"_qs}).startsWith(kAccepted)); // 3
    ASSERT_TRUE(order(c, Order{.item = u"ITEM2"_qs, .sp = u"SP-02"_qs, .ref = u"WS01/INV-0002"_qs})
                    .startsWith(kAccepted));                                                   // 4
    ASSERT_TRUE(order(c, Order{.sp = u"SP-03"_qs, .ref = u"WS01/INV-0003"_qs}).startsWith(kAccepted)); // 5
    ASSERT_TRUE(order(c, Order{.item = u"ITEM2"_qs, .sp = u"SP-03"_qs, .ref = u"WS01/INV-0003"_qs})
                    .startsWith(kAccepted));                                                   // 6

    // Check: an open line is found; a key that names none is not.
    EXPECT_EQ(exchange(c, check(u"1"_qs, u"WS01/INV-0001"_qs, u"SP-01"_qs)), kFound);
    EXPECT_EQ(exchange(c, check(u"1"_qs, u"WS01/INV-0002"_qs, u"SP-01"_qs)), kNotFound);
    // The rekap status of SP-01 in the pending lines and this week's log, rounded
    // into its whole-number columns (3.6 is 4).
    EXPECT_EQ(exchange(c, u"@@UpdateRekapServerLog@@"_qs + f20(u"SP-01"_qs) + f20(dayText()) + f20(u"3.6"_qs)),
              u"@@UpdateDone@@"_qs);
    // Direct cancel of line 1, twice: one trace, both accepted.
    const QString direct = u"@@DeletePendingOrder-Direct@@"_qs + f20(u"1"_qs) + f20(u"WS01/INV-0001"_qs) + f20(u"SP-01"_qs);
    EXPECT_EQ(exchange(c, direct), kDeleteAccepted);
    EXPECT_EQ(exchange(c, direct), kDeleteAccepted);
    // Delete by SP: one line of SP-02, no trace; a quote changes nothing.
    EXPECT_EQ(exchange(c, u"@@DeletePendingOrder@@"_qs + f20(u"SP-02"_qs)), kDeleteAccepted);
    EXPECT_EQ(exchange(c, u"@@DeletePendingOrder@@"_qs + f20(u"SP-0'2"_qs)), kDeleteAccepted);
    // Delete by user: a date that is not a day number is refused; then every line of SP-03.
    for (const QString &noDate : {u"soon"_qs, u"inf"_qs, u"1e300"_qs})
        EXPECT_EQ(exchange(c, u"@@DeletePendingOrderByUser@@"_qs + f20(u"SP-03"_qs) + f20(noDate)),
                  u"@@ERRORDeletePendingOrderByUser@@Unable to remove this Pending Order."_qs)
            << qPrintable(noDate);
    EXPECT_EQ(exchange(c, u"@@DeletePendingOrderByUser@@"_qs + f20(u"SP-03"_qs) + f20(dayText())),
              u"@@DeletePendingOrderByUserIsDone@@"_qs);
    EXPECT_EQ(exchange(c, u"@@DeletePendingOrderByUser@@"_qs + f20(u"SP-07"_qs) + f20(dayText())),
              u"@@DeletePendingOrderByUserIsDone@@"_qs);
    c.close();
    ASSERT_TRUE(stop());

    Db current = openCurrent();
    const QList<QVariantMap> left = lines(*current);
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].value(u"NoUrut"_qs).toInt(), 2);
    EXPECT_EQ(left[0].value(u"RekapStatus"_qs).toInt(), 4);
    EXPECT_EQ(left[1].value(u"NoUrut"_qs).toInt(), 4);
    EXPECT_EQ(left[1].value(u"RekapStatus"_qs).toInt(), 0);
    current.reset();
    Db history = openHistory();
    const QList<QVariantMap> traces = cardRows(*history, 50);
    ASSERT_EQ(traces.size(), 3); // line 1 and both lines of SP-03
    EXPECT_EQ(traces[0].value(u"SPNumber"_qs).toString(), u"SP-01"_qs);
    EXPECT_EQ(traces[1].value(u"SPNumber"_qs).toString(), u"SP-03"_qs);
    for (const QVariantMap &row : rows(*history, tableStarting(*history, u"CallsCycleServerLog"_qs)))
        EXPECT_EQ(row.value(u"RekapStatus"_qs).toInt(), row.value(u"SPNumber"_qs).toString() == u"SP-01"_qs ? 4 : 0);
}

// An order call without an SP date (a blank date is day 0): its line is
// rekapped and deleted by the user by the day number 0, and a call with its
// optional fields blank (no division, no outlet type) makes its line too.
TEST_F(PendingOrderCommands, AnOrderWithoutAnSPDateIsRekappedAndDeletedByDayZero)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    TestClient c = client();
    CallRecordText undated = orderCall(Order{.division = QString()});
    undated.put({{261, f20({})}, {181, f20({})}, {721, f20({})}});
    ASSERT_TRUE(call(c, undated).startsWith(kAccepted));
    ASSERT_TRUE(order(c, Order{.sp = u"SP-02"_qs, .ref = u"WS01/INV-0002"_qs}).startsWith(kAccepted));
    EXPECT_EQ(exchange(c, u"@@UpdateRekapServerLog@@"_qs + f20(u"SP-01"_qs) + f20(u"0"_qs) + f20(u"2"_qs)),
              u"@@UpdateDone@@"_qs);
    EXPECT_EQ(exchange(c, u"@@DeletePendingOrderByUser@@"_qs + f20(u"SP-01"_qs) + f20(u"0"_qs)),
              u"@@DeletePendingOrderByUserIsDone@@"_qs);
    c.close();
    ASSERT_TRUE(stop());

    Db current = openCurrent();
    const QList<QVariantMap> left = lines(*current);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].value(u"SPNumber"_qs).toString(), u"SP-02"_qs);
    current.reset();
    Db history = openHistory();
    EXPECT_EQ(cardRows(*history, 50).size(), 1) << "the deleted line's trace";
    for (const QVariantMap &row : rows(*history, tableStarting(*history, u"CallsCycleServerLog"_qs)))
        EXPECT_EQ(row.value(u"RekapStatus"_qs).toInt(), row.value(u"SPNumber"_qs).toString() == u"SP-01"_qs ? 2 : 0)
            << "the log row of SP-01 found by day 0";
}

// A salesman look-up that fails (a man-power table that cannot be searched by
// code) leaves the salesman's name blank; the listing goes on to its end.
TEST_F(PendingOrderCommands, AFailedSalesmanLookUpLeavesTheNameBlank)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    TestClient t = client();
    ASSERT_TRUE(order(t, Order{}).startsWith(kAccepted));
    t.close();
    ASSERT_TRUE(stop());
    {
        const Db current = openCurrent();
        const QString manPower = u"ServerMasterManPowerZCC"_qs;
        if (current->tableExists(manPower))
            current->execute(u"Drop Table "_qs + manPower);
        current->execute(u"Create Table "_qs + manPower + u" (Name Text(25))"_qs);
        current->close();
    }
    ASSERT_NO_FATAL_FAILURE(startServer());

    TestClient c = client();
    c.send(u"@@GetAllPendingOrderListing@@"_qs + f20(u"0"_qs) + f20({}) + f20(u"0"_qs) + f20({}) + f20(u"$general$"_qs));
    const QString row = c.readText();
    ASSERT_EQ(row.size(), 1030) << row.left(80).toStdString();
    EXPECT_EQ(row.mid(960, 50), QString(50, u' '));
    c.send(u"@@RecordCard-Accepted@@"_qs);
    EXPECT_EQ(c.readText(), u"@@EOF-PendingOrderListingFromServer@@"_qs);
    c.close();
    ASSERT_TRUE(stop());
}

} // namespace pending_order_commands_test
