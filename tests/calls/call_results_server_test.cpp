// Call results through the real server on its transaction port: the reply that
// confirms a stored call, its resends until acknowledged and its follow-up; the
// rows a sales call stores in the year's record card and the week's call log,
// with its sub-route lock; a record that cannot be stored stores nothing and
// leaves the confirmation counter as it was.
#include "CallsServer.h"

namespace call_results_server_test {

using namespace cc::calls::test;

namespace {

using CallResultsServer = CallsServer;

QString numberOf(const QString &reply) { return reply.mid(kAccepted.size(), 12); }

} // namespace

TEST_F(CallResultsServer, ASalesCallIsStoredWholeAndConfirmedOnlyAfterwards)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    TestClient c = client();

    // A plain success call: the 46-character reply, resent until acknowledged.
    c.send(u"0@@SaveCallCycle@@MOD01"_qs + successCall().text());
    const QString first = c.readText();
    ASSERT_TRUE(first.startsWith(kAccepted)) << first.toStdString();
    EXPECT_EQ(first.size(), 46);
    EXPECT_EQ(c.readText(), first);        // not acknowledged: sent again
    c.send(u"@@SaveCallCycle-FoUp@@"_qs);  // the follow-up repeats it and stores nothing
    EXPECT_EQ(c.readText(), first);
    c.send(kAccepted);
    while (c.read(900)) {
    }
    EXPECT_TRUE(c.quietFor(900));

    // An outlet code of 14 characters cannot be stored: the failure reply, no number used.
    const QString refused = call(c, successCall(u"OUT12345678901"_qs));
    EXPECT_TRUE(refused.startsWith(u"@@ERRORSaveCallCycle@@"_qs)) << refused.toStdString();
    // One with quotes is stored as it is.
    const QString quoted = call(c, successCall(u"O'1\"X"_qs));
    ASSERT_TRUE(quoted.startsWith(kAccepted)) << quoted.toStdString();
    EXPECT_EQ(numberOf(quoted).mid(5).toInt(), numberOf(first).mid(5).toInt() + 1);
    // A not-success call turns the reply's suffix to 20 blanks, and it sticks.
    const QString notSuccess = call(c, successCall().put(421, u"@@NotSuccessCall@@"_qs));
    EXPECT_EQ(notSuccess.size(), 66);
    const QString invoicing = call(c, successCall(u"OUT2"_qs), u"0@@SaveInvoicing@@MOD01"_qs);
    EXPECT_EQ(invoicing.size(), 66);
    EXPECT_TRUE(invoicing.endsWith(QString(20, u' ')));
    c.close();
    ASSERT_TRUE(stop());

    Db history = openHistory();
    ASSERT_TRUE(history);
    const QList<QVariantMap> card = rows(*history, tableStarting(*history, u"RecordCard"_qs));
    ASSERT_EQ(card.size(), 4);
    const QString outlets[] = {u"OUT1"_qs, u"O'1\"X"_qs, u"OUT1"_qs, u"OUT2"_qs};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(card[i].value(u"NoUrut"_qs).toInt(), i + 1);
        EXPECT_EQ(card[i].value(u"DescCode"_qs).toString(), outlets[i]);
    }
    EXPECT_EQ(card[0].value(u"ConfirmNumberTRN"_qs).toString(), numberOf(first));
    EXPECT_EQ(card[0].value(u"CallsResult"_qs).toInt(), 1);
    EXPECT_EQ(card[0].value(u"SalesVolume"_qs).toDouble(), 12);
    EXPECT_EQ(card[2].value(u"CallsResult"_qs).toInt(), 0);

    // Only the call-cycle and invoicing "@@SuccessCall@@" records are logged.
    const QList<QVariantMap> log = rows(*history, tableStarting(*history, u"CallsCycleServerLog"_qs));
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].value(u"AccessConfirmedNumber"_qs).toString(), numberOf(first));
    EXPECT_EQ(log[0].value(u"OutletCode"_qs).toString(), u"OUT1"_qs);
    EXPECT_EQ(log[0].value(u"CallsType"_qs).toString(), u"SalesCalls"_qs);
    EXPECT_EQ(log[1].value(u"OutletCode"_qs).toString(), u"O'1\"X"_qs);
    EXPECT_EQ(log[2].value(u"NoUrut"_qs).toInt(), 3);

    // The counters: one loyalty row per outlet, every call counted for its item.
    EXPECT_EQ(rows(*history, tableStarting(*history, u"CustomersLoyalty"_qs)).size(), 3);
    const QList<QVariantMap> totals = rows(*history, tableStarting(*history, u"TotalCalls"_qs));
    ASSERT_EQ(totals.size(), 1);
    EXPECT_EQ(totals[0].value(u"TotalCalls"_qs).toInt(), 4);
    EXPECT_EQ(totals[0].value(u"NotSuccessCalls"_qs).toInt(), 1);
    EXPECT_EQ(totals[0].value(u"TimeOutCalls"_qs).toInt(), 0);
    history->close();

    // The reference number named work-station WS01: the sub-route is locked for it.
    Db current = openCurrent();
    const QList<QVariantMap> locks = [&] {
        QList<QVariantMap> all;
        auto set = current->openRecordset(QStringLiteral("Select * From SubRouteSalesmanInUsedZCC"),
                                          cc::engine::RecordsetType::Snapshot);
        for (; !set->eof(); set->moveNext())
            all << QVariantMap{{u"ws"_qs, set->value(u"WorkStationName"_qs)},
                               {u"sr"_qs, set->value(u"SubrouteCodeInUsed"_qs)},
                               {u"sm"_qs, set->value(u"SalesmanCodeInUsed"_qs)}};
        set->close();
        return all;
    }();
    ASSERT_EQ(locks.size(), 1);
    EXPECT_EQ(locks[0].value(u"ws"_qs).toString(), u"WS01"_qs);
    EXPECT_EQ(locks[0].value(u"sr"_qs).toString(), u"SR01"_qs);
    EXPECT_EQ(locks[0].value(u"sm"_qs).toString(), u"S01"_qs);
}

// A call paid on credit changes the customer's remaining credit in the same
// write; without the table that holds it the call cannot be stored whole: it is
// refused with the reason, nothing of it is stored and no number is used.
TEST_F(CallResultsServer, ACallWhoseCreditCannotChangeIsRefusedWhole)
{
    ASSERT_NO_FATAL_FAILURE(serve(false));
    TestClient c = client();
    const struct {
        CallRecordText record;
        QString command;
        QString reply;
    } refused[] = {
        {successCall(), u"0@@SaveCallCycle@@MOD01"_qs,
         u"@@ERRORSaveCallCycle@@The credit table ServerMasterCustomerMultiCreditLimitETCZCC does not exist."_qs},
        {successCall().put(446, u"General"_qs), u"0@@SaveCallCycle@@MOD01"_qs,
         u"@@ERRORSaveCallCycle@@The credit table ServerMasterCustomerZCC does not exist."_qs},
        {successCall(), u"0@@SaveInvoicing@@MOD01"_qs,
         u"@@ERRORSaveInvoicing@@The credit table ServerMasterCustomerMultiCreditLimitETCZCC does not exist."_qs},
    };
    for (const auto &r : refused)
        EXPECT_EQ(call(c, r.record, r.command), r.reply);
    // Not paid on credit: nothing to change, stored.
    const QString stored = call(c, successCall().put(601, u"0 "_qs));
    ASSERT_TRUE(stored.startsWith(kAccepted)) << stored.toStdString();
    EXPECT_EQ(numberOf(stored).mid(5).toInt(), 1);
    c.close();
    ASSERT_TRUE(stop());

    Db history = openHistory();
    ASSERT_TRUE(history);
    EXPECT_EQ(rows(*history, tableStarting(*history, u"RecordCard"_qs)).size(), 1);
    EXPECT_EQ(rows(*history, tableStarting(*history, u"CallsCycleServerLog"_qs)).size(), 1);
    history->close();
}

// A call without a division names no division account: paid on credit, it is
// stored and changes no credit, whether or not the division-row table exists
// (a company whose customers are all general has none). Calls with their other
// optional fields blank too (outlet type, sub-route, hierarchy stamp, dates)
// are stored the same way.
TEST_F(CallResultsServer, CallsWithoutADivisionAreStoredAndChangeNoCredit)
{
    ASSERT_NO_FATAL_FAILURE(serve(false));
    ASSERT_TRUE(stop());
    {
        const Db current = openCurrent();
        ASSERT_TRUE(current);
        cc::schema::createTable(*current, cc::schema::customerLayout(), u"ServerMasterCustomerZCC"_qs);
        current->execute(u"Insert into ServerMasterCustomerZCC (Code, Division, CreditRemains) "
                         "values ('OUT1', '$general$', 500)"_qs);
        current->close();
    }
    ASSERT_NO_FATAL_FAILURE(startServer());
    TestClient c = client();
    const QString blank20(20, u' ');
    const CallRecordText noDivision = successCall().put(446, QString(15, u' '));
    const struct {
        const char *what;
        CallRecordText record;
        QString command;
    } calls[] = {
        {"no division", noDivision, u"0@@SaveCallCycle@@MOD01"_qs},
        {"no division, invoiced", noDivision, u"0@@SaveInvoicing@@MOD01"_qs},
        {"every optional field blank",
         CallRecordText(noDivision).put({{21, QString(100, u' ')}, {121, blank20}, {181, blank20}, {261, blank20},
                                         {301, blank20}}),
         u"0@@SaveCallCycle@@MOD01"_qs},
        {"day numbers 0", CallRecordText(noDivision).put({{121, u"0"_qs.leftJustified(20)}, {261, u"0"_qs.leftJustified(20)}}),
         u"0@@SaveCallCycle@@MOD01"_qs},
    };
    for (const auto &k : calls) {
        const QString reply = call(c, k.record, k.command);
        EXPECT_TRUE(reply.startsWith(kAccepted)) << k.what << ": " << reply.toStdString();
    }
    c.close();
    ASSERT_TRUE(stop());

    Db history = openHistory();
    ASSERT_TRUE(history);
    EXPECT_EQ(rows(*history, tableStarting(*history, u"RecordCard"_qs)).size(), int(std::size(calls)));
    history->close();
    Db current = openCurrent();
    ASSERT_TRUE(current);
    EXPECT_FALSE(current->tableExists(u"ServerMasterCustomerMultiCreditLimitETCZCC"_qs));
    const QList<QVariantMap> customers = rows(*current, u"ServerMasterCustomerZCC"_qs);
    ASSERT_EQ(customers.size(), 1);
    EXPECT_EQ(customers[0].value(u"CreditRemains"_qs).toDouble(), 500) << "no account of a division was named";
    current->close();
}

} // namespace call_results_server_test
