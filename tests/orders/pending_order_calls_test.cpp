// Pending-order lines through the real server's call results: an order call makes a
// line (its number, the order's first division, the bonus and discount rules, the
// discount block of a comprehensive call), a delivery reduces it or ends it, another
// settlement mode cancels it with a record-card trace, all in the call's own write.
#include "OrdersServer.h"

namespace pending_order_calls_test {

using namespace cc::orders::test;

namespace {

using PendingOrderCalls = OrdersServer;

QString numberOf(const QString &reply) { return reply.mid(kAccepted.size(), 12); }

} // namespace

TEST_F(PendingOrderCalls, OrderCallsMakeLinesAndDeliveriesSettleThem)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    TestClient c = client();

    // The first line of order SP-01: a fixed discount only, no bonus, division "general".
    CallRecordText first = orderCall(Order{});
    first.put({{761, f20(u"1"_qs)}, {781, f20(u"0"_qs)}, {821, f20(u"1"_qs)}, {841, f20(u"200"_qs)}});
    const QString firstReply = call(c, first);
    ASSERT_TRUE(firstReply.startsWith(kAccepted)) << firstReply.toStdString();
    // Its second line names another division and carries a bonus of 2 a unit.
    CallRecordText second = orderCall(Order{.item = u"ITEM2"_qs, .division = u"FOOD"_qs});
    second.put({{861, u"1"_qs}, {881, u"6"_qs}, {886, u"PCS"_qs}, {901, u"3"_qs}, {941, f20(u"1"_qs)},
                {961, f20(u"BON1"_qs)}, {981, f20(u"2"_qs)}});
    ASSERT_TRUE(call(c, second).startsWith(kAccepted));
    // A comprehensive order: its discount block stands 360 positions further on.
    CallRecordText comprehensive = orderCall(Order{.sp = u"SP-02"_qs, .ref = u"WS01/INV-0002"_qs, .division = u"FOOD"_qs});
    comprehensive.put({{441, u"1"_qs}, {1711, f20(u"9"_qs)}, {2071, f20(u"7"_qs)}, {2451, f20(u"1"_qs)}});
    ASSERT_TRUE(call(c, comprehensive).startsWith(kAccepted));
    // A call that is not an order makes no line.
    ASSERT_TRUE(call(c, successCall()).startsWith(kAccepted));

    // Line 1: 3 of 10 delivered with 50 of its fixed discount.
    ASSERT_TRUE(deliver(c, delivery(u"1"_qs, u"WS01/INV-0001"_qs, u"SP-01"_qs, u"1"_qs, u"3"_qs, u"50"_qs))
                    .startsWith(kAccepted));
    // Line 2: settlement mode 0 cancels what is left, with a trace.
    ASSERT_TRUE(deliver(c, delivery(u"2"_qs, u"WS01/INV-0001"_qs, u"SP-01"_qs, u"0"_qs, u"4"_qs)).startsWith(kAccepted));
    // Line 3 delivered whole: deleted without a trace.
    ASSERT_TRUE(deliver(c, delivery(u"3"_qs, u"WS01/INV-0002"_qs, u"SP-02"_qs, u"1"_qs, u"10"_qs)).startsWith(kAccepted));
    // A delivery naming a line that does not exist is accepted and changes nothing.
    ASSERT_TRUE(deliver(c, delivery(u"9"_qs, u"WS01/INV-0001"_qs, u"SP-01"_qs, u"0"_qs, u"1"_qs)).startsWith(kAccepted));
    // A new order line after deletions gets the highest number left plus one.
    ASSERT_TRUE(order(c, Order{.item = u"ITEM3"_qs, .sp = u"SP-03"_qs, .ref = u"WS01/INV-0003"_qs,
                               .division = u"FOOD"_qs}).startsWith(kAccepted));
    c.close();
    ASSERT_TRUE(stop());

    Db current = openCurrent();
    ASSERT_TRUE(current);
    const QList<QVariantMap> open = lines(*current);
    ASSERT_EQ(open.size(), 2);
    const QVariantMap &one = open[0];
    EXPECT_EQ(one.value(u"NoUrut"_qs).toInt(), 1);
    EXPECT_EQ(one.value(u"NumberTRN"_qs).toString(), u"WS01/INV-0001"_qs);
    EXPECT_EQ(one.value(u"Division"_qs).toString(), u"$general$"_qs);
    EXPECT_DOUBLE_EQ(one.value(u"OrderQty"_qs).toDouble(), 7);
    EXPECT_DOUBLE_EQ(one.value(u"FixDiscount"_qs).toDouble(), 150);
    EXPECT_DOUBLE_EQ(one.value(u"PersenDiscount"_qs).toDouble(), 0);
    EXPECT_EQ(one.value(u"BonusPricedItem"_qs).toInt(), 9);
    EXPECT_EQ(one.value(u"BonusCode"_qs).toString(), u" "_qs);
    EXPECT_DOUBLE_EQ(one.value(u"Disc1"_qs).toDouble(), 2.5);
    EXPECT_EQ(one.value(u"StockLocation"_qs).toString(), u" "_qs);
    EXPECT_EQ(one.value(u"OrderStatus"_qs).toInt(), 0);
    EXPECT_EQ(one.value(u"AccessConfirmedNumber"_qs).toString(), numberOf(firstReply));
    const QVariantMap &fourth = open[1];
    EXPECT_EQ(fourth.value(u"NoUrut"_qs).toInt(), 2);
    EXPECT_EQ(fourth.value(u"Division"_qs).toString(), u"FOOD"_qs);
    current.reset();

    Db history = openHistory();
    ASSERT_TRUE(history);
    // The cancelled second line: one trace with its remaining 10 units and its bonus
    // went to its call's log row.
    const QList<QVariantMap> traces = cardRows(*history, 50);
    ASSERT_EQ(traces.size(), 1);
    EXPECT_EQ(traces[0].value(u"ConfirmNumberTRN"_qs).toString(), u"C/CC/9999999"_qs);
    EXPECT_EQ(traces[0].value(u"Code"_qs).toString(), u"ITEM2"_qs);
    EXPECT_DOUBLE_EQ(traces[0].value(u"SalesVolume"_qs).toDouble(), 10);
    EXPECT_EQ(traces[0].value(u"PriceType"_qs).toString(), u"Cancel"_qs);
    const QList<QVariantMap> log = rows(*history, tableStarting(*history, u"CallsCycleServerLog"_qs));
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[1].value(u"BonusCode"_qs).toString(), u"BON1"_qs);
    EXPECT_DOUBLE_EQ(log[1].value(u"BonusQty"_qs).toDouble(), 20);
}

TEST_F(PendingOrderCalls, TheComprehensiveDiscountBlockAndTheBonusLandOnTheLine)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    TestClient c = client();
    CallRecordText comprehensive = orderCall(Order{.division = u"Generalist"_qs});
    comprehensive.put({{441, u"1"_qs}, {1711, f20(u"9"_qs)}, {2071, f20(u"7"_qs)}, {2451, f20(u"1"_qs)},
                       {621, f20(u"WH1"_qs)}, {861, u"1"_qs}, {881, u"6"_qs}, {886, u"PCS"_qs}, {901, u"3"_qs},
                       {941, f20(u"1"_qs)}, {961, f20(u"BON1"_qs)}, {981, f20(u"2"_qs)}});
    ASSERT_TRUE(call(c, comprehensive).startsWith(kAccepted));
    // "$Generalist$" does not fit the 12-character division: the line has none.
    CallRecordText longer = orderCall(Order{.sp = u"SP-02"_qs, .division = u"Generalists"_qs});
    ASSERT_TRUE(call(c, longer).startsWith(kAccepted));
    // An outlet that does not fit the line fails the whole call record.
    const QString refused = order(c, Order{.sp = u"SP-03"_qs, .outlet = u"OUT123456789012"_qs});
    EXPECT_TRUE(refused.startsWith(u"@@ERRORSaveCallCycle@@"_qs)) << refused.toStdString();
    c.close();
    ASSERT_TRUE(stop());

    Db current = openCurrent();
    const QList<QVariantMap> open = lines(*current);
    ASSERT_EQ(open.size(), 2);
    EXPECT_DOUBLE_EQ(open[0].value(u"Disc1"_qs).toDouble(), 7);
    EXPECT_EQ(open[0].value(u"ProtectProgram"_qs).toInt(), 1);
    EXPECT_EQ(open[0].value(u"Division"_qs).toString(), u"$Generalist$"_qs);
    EXPECT_EQ(open[0].value(u"StockLocation"_qs).toString(), u"WH1"_qs);
    EXPECT_EQ(open[0].value(u"BonusCode"_qs).toString(), u"BON1"_qs);
    EXPECT_EQ(open[0].value(u"BonusPackage"_qs).toString(), u"PCS"_qs);
    EXPECT_DOUBLE_EQ(open[0].value(u"BonusQty"_qs).toDouble(), 20);
    EXPECT_EQ(open[0].value(u"BonusPricedItem"_qs).toInt(), 3);
    EXPECT_EQ(open[0].value(u"BonusContainedSmallUnit"_qs).toInt(), 6);
    EXPECT_TRUE(open[1].value(u"Division"_qs).isNull());
    current.reset();
    Db history = openHistory();
    // The refused record stored no card row either.
    EXPECT_EQ(cardRows(*history, 0).size(), 2);
}

// The record card's OrderStatus and the pending line follow the same stored
// (rounded) TypeCall: both or neither.
TEST_F(PendingOrderCalls, TheCardAndTheLineFollowOneTypeCall)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    TestClient c = client();
    const struct {
        QString typeCall;
        QString sp;
        bool order;
    } cases[] = {{u"1.4"_qs, u"SP-01"_qs, true}, {u"0.6"_qs, u"SP-02"_qs, true}, {u"1.5"_qs, u"SP-03"_qs, false}};
    for (const auto &k : cases) {
        CallRecordText r = orderCall(Order{.sp = k.sp});
        r.put(581, f20(k.typeCall));
        ASSERT_TRUE(call(c, r).startsWith(kAccepted)) << k.typeCall.toStdString();
    }
    c.close();
    ASSERT_TRUE(stop());

    Db current = openCurrent();
    QStringList lineOrders;
    for (const QVariantMap &line : lines(*current))
        lineOrders << line.value(u"SPNumber"_qs).toString();
    current.reset();
    Db history = openHistory();
    const QList<QVariantMap> card = cardRows(*history, 0);
    ASSERT_EQ(card.size(), 3);
    QStringList cardOrders;
    for (const QVariantMap &row : card)
        if (!row.value(u"OrderStatus"_qs).isNull())
            cardOrders << row.value(u"SPNumber"_qs).toString();
    for (const auto &k : cases) {
        SCOPED_TRACE(k.typeCall.toStdString());
        EXPECT_EQ(lineOrders.contains(k.sp), k.order);
        EXPECT_EQ(cardOrders.contains(k.sp), k.order);
    }
}

} // namespace pending_order_calls_test
