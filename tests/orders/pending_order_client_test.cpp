// The pending orders on the real server's client-module port: moving-control codes,
// an item's outstanding figures, the list of a division; and the expiry the
// calendar arrival of the next start runs with code "01".
#include "OrdersServer.h"

namespace pending_order_client_test {

using namespace cc::orders::test;

namespace {

using PendingOrderClient = OrdersServer;

QString addMoving(const QString &code, const QString &days)
{
    return u"@@AddMovingControl@@"_qs + f20(code) + padRight(u"wait limit", 50) + f20(days);
}

QString findMoving(const QString &code) { return u"@@FindMovingControl@@"_qs + f20(code); }

} // namespace

TEST_F(PendingOrderClient, MovingControlOutstandingAndTheListOfADivision)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    TestClient t = client();
    CallRecordText dozen = orderCall(Order{.sp = u"SP01"_qs, .division = u"FOOD"_qs, .quantity = u"3"_qs});
    ASSERT_TRUE(call(t, dozen).startsWith(kAccepted));
    CallRecordText twoDozen = orderCall(Order{.sp = u"SP02"_qs, .ref = u"R2"_qs, .division = u"FOOD"_qs,
                                              .outlet = u"OUT0"_qs, .quantity = u"1"_qs});
    twoDozen.put(501, f20(u"24"_qs));
    ASSERT_TRUE(call(t, twoDozen).startsWith(kAccepted));
    ASSERT_TRUE(order(t, Order{.sp = u"XSP01"_qs, .ref = u"R3"_qs, .division = u"FOOD"_qs}).startsWith(kAccepted));
    t.close();

    TestClient c = clientModule();
    EXPECT_EQ(exchange(c, addMoving(u"01"_qs, u"30"_qs)), u"@@AddMovingControlIsDone@@"_qs);
    EXPECT_EQ(exchange(c, findMoving(u"01"_qs)), u"@@MovingFound@@"_qs + f20(u"30"_qs));
    // A number of days that is no number is 0; a negative one is refused and stores nothing.
    EXPECT_EQ(exchange(c, addMoving(u"02"_qs, u"soon"_qs)), u"@@AddMovingControlIsDone@@"_qs);
    EXPECT_EQ(exchange(c, findMoving(u"02"_qs)), u"@@MovingFound@@"_qs + f20(u"0"_qs));
    EXPECT_TRUE(exchange(c, addMoving(u"03"_qs, u"-5"_qs)).startsWith(u"@@ERRORAddMovingControl@@"_qs));
    EXPECT_TRUE(exchange(c, addMoving(u"03"_qs, u"40000"_qs)).startsWith(u"@@ERRORAddMovingControl@@"_qs));
    EXPECT_EQ(exchange(c, findMoving(u"03"_qs)), u"@@MovingNotFound@@"_qs);
    // A fraction is rounded into the whole-number column, half to even.
    const struct {
        QString days;
        QString stored;
    } rounded[] = {{u"30.7"_qs, u"31"_qs}, {u"2.5"_qs, u"2"_qs}, {u"3.5"_qs, u"4"_qs}, {u"32767.4"_qs, u"32767"_qs}};
    for (const auto &r : rounded) {
        EXPECT_EQ(exchange(c, addMoving(u"04"_qs, r.days)), u"@@AddMovingControlIsDone@@"_qs);
        EXPECT_EQ(exchange(c, findMoving(u"04"_qs)), u"@@MovingFound@@"_qs + f20(r.stored)) << r.days.toStdString();
    }
    EXPECT_TRUE(exchange(c, addMoving(u"05"_qs, u"32767.6"_qs)).startsWith(u"@@ERRORAddMovingControl@@"_qs));

    // ITEM1: 3 x 12 + 1 x 24 + 10 x 12 small units on three lines, average ratio 16.
    const QString complement = u"@@GetComplementOfThisReportFromCC@@"_qs + f20(u"ITEM1"_qs);
    EXPECT_EQ(exchange(c, complement + f20(u"0"_qs)),
              u"@@AllPOOutStandingForIVReportCC@@"_qs + f20(u"ITEM1"_qs) + f20(u"3"_qs) + f20(u"11.25"_qs) + f20(u"16"_qs));
    EXPECT_EQ(exchange(c, complement + f20(u"1"_qs)),
              u"@@AllPOOutStandingForIVReportCC@@"_qs + f20(u"ITEM1"_qs) + f20(u"3"_qs) + f20(u"180"_qs) + f20(u"16"_qs));
    EXPECT_EQ(exchange(c, u"@@GetComplementOfThisReportFromCC@@"_qs + f20(u"NONE"_qs) + f20(u"0"_qs)),
              u"@@AllPOOutStandingForIVReportCC@@"_qs + f20(u"NONE"_qs) + f20(u"0"_qs) + f20(u"0"_qs) + f20(u"0"_qs));

    // The list of the prefix SP0: oldest SP date first, then outlet; customers unknown: blank names.
    c.send(u"@@GetPendingOrder@@"_qs + f20(u"SP0"_qs) + f20(u"FOOD"_qs));
    const QString first = c.readText();
    ASSERT_EQ(first.size(), 173) << first.toStdString();
    EXPECT_EQ(first.left(28), u"@@SendingPendingOrderList@@1"_qs);
    EXPECT_EQ(first.mid(28, 20), f20(u"SP02"_qs)); // OUT0 before OUT1
    EXPECT_EQ(first.mid(148, 25), QString(25, u' '));
    c.send(u"@@PotentialCustomer-Accepted@@"_qs);
    const QString second = c.readText();
    EXPECT_EQ(second.left(28), u"@@SendingPendingOrderList@@0"_qs);
    EXPECT_EQ(second.mid(28, 20), f20(u"SP01"_qs));
    c.send(u"@@PotentialCustomer-Accepted@@"_qs);
    EXPECT_EQ(c.readText(), u"@@AllPendingOrder-EOF@@"_qs);
    // Stopped after the first record: nothing more.
    c.send(u"@@GetPendingOrder@@"_qs + f20({}) + f20(u"FOOD"_qs));
    ASSERT_TRUE(c.readText().startsWith(u"@@SendingPendingOrderList@@1"_qs));
    c.send(u"@@StopLoadingCustomers@@"_qs);
    EXPECT_TRUE(c.quietFor(1000));
    EXPECT_EQ(exchange(c, u"@@GetPendingOrder@@"_qs + f20({}) + f20(u"NONE"_qs)), u"@@PendingOrder-NoRecords@@"_qs);
    c.close();
    ASSERT_TRUE(stop());
}

TEST_F(PendingOrderClient, TheCalendarArrivalCancelsLinesOlderThanTheLimit)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    TestClient t = client();
    ASSERT_TRUE(order(t, Order{.sp = u"OLD"_qs, .refDateShift = 31}).startsWith(kAccepted));
    ASSERT_TRUE(order(t, Order{.sp = u"EDGE"_qs, .ref = u"R2"_qs, .refDateShift = 30}).startsWith(kAccepted));
    t.close();
    TestClient c = clientModule();
    EXPECT_EQ(exchange(c, addMoving(u"01"_qs, u"30"_qs)), u"@@AddMovingControlIsDone@@"_qs);
    c.close();
    ASSERT_TRUE(stop());

    // The next start's calendar arrival runs the expiry.
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_TRUE(stop());

    Db current = openCurrent();
    const QList<QVariantMap> left = lines(*current);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].value(u"SPNumber"_qs).toString(), u"EDGE"_qs);
    current.reset();
    Db history = openHistory();
    const QList<QVariantMap> traces = cardRows(*history, 50);
    ASSERT_EQ(traces.size(), 1);
    EXPECT_EQ(traces[0].value(u"SPNumber"_qs).toString(), u"OLD"_qs);
    EXPECT_DOUBLE_EQ(traces[0].value(u"SalesVolume"_qs).toDouble(), 10);
}

} // namespace pending_order_client_test
