// The transaction service's dispatch table over loopback: every command text of the
// table, in the table's order, with a minimal request. The service runs in-process in
// a server thread (TestServer); the same exchange holds for the server process once it
// listens. Commands whose work is not installed answer "Not available."; the
// dispatcher's own blocks run against small in-memory fixtures.
#include "support/DispatchSpy.h"
#include "trnsvc/TransactionFixture.h"

#include "trnsvc/TransactionDispatch.h"
#include "trnsvc/TrnsvcInstall.h"
#include "support/DispatchTableChecks.h"
#include "support/ClientOf.h"
#include "support/TestClient.h"
#include "support/TestServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace transaction_dispatch_test {

using namespace cc::net;
using namespace cc::trnsvc;
using cc::test::DispatchRow;
using cc::test::DispatchSpy;
using cc::test::TestClient;
using cc::test::TestServer;

namespace {

// Fills up with blanks and also cuts: the last argument lets leftJustified shorten a text longer
// than the width, so a field can never push the ones behind it out of place. WS01 at width 6
// becomes WS01 and two blanks.
QString padded(const QString &text, int width)
{
    return text.leftJustified(width, u' ', true);
}

// The 32 characters in front of a link test: identity 15, password 15, two unread.
QString station(const QString &identity, const QString &password)
{
    // 15 + 15 + 2 makes 32 characters, so a command put behind them begins at position 33, counted
    // from 1.
    return padded(identity, 15) + padded(password, 15) + u"  "_qs;
}

} // namespace

// Sends each text of the list over a real connection and compares two things: which handlers ran,
// as the spy records them, and which replies came back. A command without installed work runs no
// handler and gets the fixed answer, so it is recognised by its reply, while an acknowledgement
// sends nothing and is recognised by its handler.
TEST(TransactionDispatch, EveryCommandReachesItsHandlerOrTheNotAvailableAnswerInTheTablesOrder)
{
    auto modules = std::make_shared<cc::test::MemoryModuleTestData>();
    // The one code that the internal module test further down asks for.
    modules->internalCustomers << u"INT1"_qs;
    auto workstations = std::make_shared<cc::test::MemoryWorkstations>();
    // Must agree with the identity and password that station() puts in front of the work-station
    // requests below, or those would not get their good answers.
    workstations->registrations << std::pair(u"WS01"_qs, u"pw01"_qs);
    auto customers = std::make_shared<cc::test::MemoryCustomerCodes>();
    // The list is answered with one text for each customer, the code filled up to 12 characters
    // and the name to 25, followed by a closing text with the date of the last update.
    customers->list.customers = {{u"C001"_qs, u"First shop"_qs}, {u"C002"_qs, u"Second shop"_qs}};
    // Day and month differ on purpose: 3 February has to come back as 03/02/2024, so swapped
    // fields would show.
    customers->list.lastUpdated = QDateTime(QDate(2024, 2, 3), QTime(0, 0), Qt::UTC);

    QTemporaryDir dir;
    const QString databaseFile = dir.filePath(u"SvrSumCC.TST"_qs);
    {
        // The date command reports on a real file, so one has to exist. The braces close it before
        // its time is set.
        QFile file(databaseFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    {
        // Opened a second time because setFileTime needs an open file, and because the byte
        // written above is already out by now; a write flushed later would move the time again.
        QFile file(databaseFile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The expected answer is 06/05/2023 07:08:09, day before month. The time is given without
        // a zone and so counts as local time.
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9)), QFileDevice::FileModificationTime));
    }

    TransactionDispatch dispatch;
    // Has to come before the spy is made, since the spy is built from the table as it stands at
    // that moment.
    installTrnsvc(dispatch, {modules, workstations, customers, databaseFile});
    DispatchSpy spy(*dispatch.table());

    TestServer::Options options;
    // The server gets the spy's table and not the dispatcher's own, otherwise no handler run would
    // be recorded.
    options.table = spy.table();
    TestServer server(options);
    // One client sends all the texts, so they share one connection and whatever state earlier
    // texts leave on it.
    TestClient client = cc::test::clientOf(server);

    const QString ws = station(u"WS01"_qs, u"pw01"_qs);
    // Takes the command as the table spells it, which is not always as it is sent:
    // @@FindInvoiceReference@@ goes out, but the answer names @@findinvoicereference@@ in lower
    // case.
    auto na = [](const char16_t *command) { return QStringList{cc::test::notAvailableAnswer(QString::fromUtf16(command))}; };
    const QStringList none;

    // Each row holds the text sent, the commands whose handlers must run, and the replies in
    // order. The rows follow the table from top to bottom, so a new command needs a row at its own
    // place; the last group holds texts that must run nothing and get no reply. Most expect either
    // a handler or the fixed answer, but @@SaveInvoicing@@ expects both, because its command
    // stands in the table twice.
    const QList<DispatchRow> rows = {
        {u"@@GetTotalPendingOrderPerCustomer@@OUT1"_qs, none, na(u"@@GetTotalPendingOrderPerCustomer@@")},
        {u"@@GetTotalQtyPendingOrderPerItem@@ITEM1"_qs, none, na(u"@@GetTotalQtyPendingOrderPerItem@@")},
        {u"@@DeletePendingOrderByUser@@SP1"_qs, none, na(u"@@DeletePendingOrderByUser@@")},
        {u"@@GetAllPendingOrderListing@@0"_qs, none, na(u"@@GetAllPendingOrderListing@@")},
        {u"@@SendingDataToCCServer-Accepted@@"_qs, {u"@@SendingDataToCCServer-Accepted@@"_qs}, none},
        {u"(IV-WS-TRN-ONLINE)GUDANG"_qs, none, na(u"(IV-WS-TRN-ONLINE)")},
        {u"@@DeletePendingOrder-Direct@@1"_qs, none, na(u"@@DeletePendingOrder-Direct@@")},
        {u"@@FindInvoiceReference@@SP1"_qs, none, na(u"@@findinvoicereference@@")},
        {u"@@GETALLREFERENCE@@"_qs, none, na(u"@@getallreference@@")},
        {u"@@DualAgreeInfo-Accepted@@anything"_qs, {u"@@DualAgreeInfo-Accepted@@"_qs}, none},
        {u"@@DeletePendingOrder@@SP1"_qs, none, na(u"@@DeletePendingOrder@@")},
        {u"@@SendingCCLogFromServerAccepted@@ 12"_qs, {u"@@SendingCCLogFromServerAccepted@@"_qs}, none},
        {u"@@RecordCard-Accepted@@"_qs, {u"@@RecordCard-Accepted@@"_qs}, none},
        {u"@@SaveTaxProperties@@X"_qs, none, na(u"@@SaveTaxProperties@@")},
        {u"@@SaveInvoiceParameterProperties@@U1"_qs, none, na(u"@@SaveInvoiceParameterProperties@@")},
        {u"@@GetTaxNumberAvailability@@"_qs, none, na(u"@@GetTaxNumberAvailability@@")},
        // No number request on this connection yet: the follow-up is not answered.
        {u"@@GetTaxProperties-FoUp@@"_qs, {u"@@GetTaxProperties-FoUp@@"_qs}, none},
        {u"@@GetTaxProperties@@72"_qs, none, na(u"@@GetTaxProperties@@")},
        {u"@@GetInvoiceParameterProperties@@"_qs, none, na(u"@@GetInvoiceParameterProperties@@")},
        {u"@@GetMKTAuditRecordCard@@2024"_qs, none, na(u"@@GetMKTAuditRecordCard@@")},
        {u"@@SendingProgressOneMinuteReport@@2024"_qs, none, na(u"@@SendingProgressOneMinuteReport@@")},
        {u"@@SendingOneMinuteReportToServer@@U1"_qs, none, na(u"@@SendingOneMinuteReportToServer@@")},
        {u"@@GetProgressOneMinuteReport@@C1"_qs, none, na(u"@@GetProgressOneMinuteReport@@")},
        {u"@@GetOMRProgressReport@@C1"_qs, none, na(u"@@GetOMRProgressReport@@")},
        {u"@@GetOneMinuteReport@@C1"_qs, none, na(u"@@GetOneMinuteReport@@")},
        {u"@@GetOneMinuteReportAll@@1"_qs, none, na(u"@@GetOneMinuteReportAll@@")},
        {u"@@GetOrderListingFromServerLogPeriod@@20240101"_qs, none, na(u"@@GetOrderListingFromServerLogPeriod@@")},
        {u"@@GetCCLogFromServerLogPeriod@@20240101"_qs, none, na(u"@@GetCCLogFromServerLogPeriod@@")},
        {u"@@GetSPVCallsRecordCard@@2024"_qs, none, na(u"@@GetSPVCallsRecordCard@@")},
        {u"@@GetSalesCallsRecordCard@@2024"_qs, none, na(u"@@GetSalesCallsRecordCard@@")},
        // Not taken by the shorter command tested before it.
        {u"@@GetSalesCallsRecordCardServiceLevel@@2024"_qs, none, na(u"@@GetSalesCallsRecordCardServiceLevel@@")},
        {u"@@TestModule@@0"_qs, {u"@@TestModule@@"_qs}, {u"@@CCModule-Exists@@"_qs}},
        {u"@@TestModuleInternal@@INT1"_qs, {u"@@TestModuleInternal@@"_qs}, {u"@@CCModule-Exists@@"_qs}},
        {u"@@SendCNDirectToUpdateAR@@C1"_qs, none, na(u"@@SendCNDirectToUpdateAR@@")},
        {u"@@SendCNDirect-FoUp@@"_qs, {u"@@SendCNDirect-FoUp@@"_qs}, none},
        {u"@@SendingARDirect@@"_qs, none, na(u"@@SendingARDirect@@")},
        {u"@@SendCNToPayInvoiceNumber@@"_qs, none, na(u"@@SendCNToPayInvoiceNumber@@")},
        {u"@@SendingExtraDiscount-FoUp@@"_qs, {u"@@SendingExtraDiscount-FoUp@@"_qs}, none},
        {u"@@SendingExtraDiscount@@MOD01C1"_qs, none, na(u"@@SendingExtraDiscount@@")},
        {u"@@SendingARGiroPayment@@MOD01"_qs, none, na(u"@@SendingARGiroPayment@@")},
        {u"@@ChequeBilyetGiroCancellation@@"_qs, none, na(u"@@chequebilyetgirocancellation@@")},
        {u"@@DENYCHEQUEBILYETGIRO@@"_qs, none, na(u"@@denychequebilyetgiro@@")},
        {u"@@SendingClearanceGiroForARPayment-FoUp@@"_qs, {u"@@SendingClearanceGiroForARPayment-FoUp@@"_qs}, none},
        {u"@@SendingClearanceGiroForARPayment@@"_qs, none, na(u"@@SendingClearanceGiroForARPayment@@")},
        {u"@@SendingARPayment-FoUp@@"_qs, {u"@@SendingARPayment-FoUp@@"_qs}, none},
        {u"@@SendingARPayment@@MOD01"_qs, none, na(u"@@SendingARPayment@@")},
        {u"@@SendingPendingOrder-Accepted@@1"_qs, {u"@@SendingPendingOrder-Accepted@@"_qs}, none},
        {u"@@CheckPendingOrder@@1"_qs, none, na(u"@@CheckPendingOrder@@")},
        {ws + u"@@FINDPendingOrder@@03SP1"_qs, none, na(u"@@FINDPendingOrder@@")},
        {u"@@FINDCustomerItemInfo@@ITEM1"_qs, none, na(u"@@FINDCustomerItemInfo@@")},
        {u"@@SaveInvoicing-FoUp@@"_qs, {u"@@SaveInvoicing-FoUp@@"_qs}, none},
        {u"@@SaveCallCycle-FoUp@@"_qs, {u"@@SaveCallCycle-FoUp@@"_qs}, none},
        {u"1@@SaveCallCycle@@MOD01"_qs, none, na(u"@@SaveCallCycle@@")},
        // The invoicing pre-test runs, then the call result is tested.
        {u"1@@SaveInvoicing@@MOD01"_qs, {u"@@SaveInvoicing@@"_qs}, na(u"@@SaveInvoicing@@")},
        {ws + u"@@TestDateFile@@"_qs, {u"@@TestDateFile@@"_qs}, {u"@@FileDateTime@@06/05/2023 07:08:09"_qs}},
        {ws + u"@@TEST@@"_qs, {u"@@TEST@@"_qs}, {u"@@OK@@"_qs}},
        {ws + u"@@GETALLRECORDS@@"_qs,
         {u"@@GETALLRECORDS@@"_qs},
         {u"C001        First shop               "_qs, u"C002        Second shop              "_qs,
          u"@@OK@@03/02/2024"_qs}},
        {u"@@GetApprovalCreditLimit@@0"_qs, none, na(u"@@GetApprovalCreditLimit@@")},
        {u"@@UpdateRekapServerLog@@SP1"_qs, none, na(u"@@UpdateRekapServerLog@@")},
        {u"@@GetInternalPriceListHistory@@0"_qs, none, na(u"@@GetInternalPriceListHistory@@")},
        {u"@@SendingInternalPriceListHistoryReport-Accepted@@"_qs,
         {u"@@SendingInternalPriceListHistoryReport-Accepted@@"_qs}, none},
        {u"@@GetPriceListHistory@@0"_qs, none, na(u"@@GetPriceListHistory@@")},
        {u"@@SendingPriceListHistoryReport-Accepted@@"_qs, {u"@@SendingPriceListHistoryReport-Accepted@@"_qs}, none},
        // Texts that no test takes get no answer.
        {u"@@TEST@@"_qs, none, none},                       // only behind the work-station fields
        {u"@@FINDPendingOrder@@03SP1"_qs, none, none},      // only at position 33
        {u"@@SaveCallCycle@@MOD01"_qs, none, none},         // only behind the CallsType digit
        {u"@@getsalescallsrecordcard@@2024"_qs, none, none}, // letter case counts
        {u"                    "_qs, none, none},
        {u"@@Unknown@@"_qs, none, none},
    };

    // Returns the commands that answered as not available. The spy cannot see those, so the
    // closing check needs this set to count them as reached.
    const std::set<QString> answeredNotAvailable = cc::test::expectDispatchRows(client, spy, rows);
    // A surplus or late reply to one of the last texts would have no following row to upset, so
    // the connection is watched a little longer.
    EXPECT_TRUE(client.quietFor(300));

    // Every entry of the table was reached by one of the texts above.
    cc::test::expectEveryEntryRanOrAnsweredNotAvailable(*spy.table(), spy, answeredNotAvailable);
}

// Pins the table's structure without sending anything: the order of its entries, where in the text
// each is looked for, whether letter case counts and whether the search goes on after a hit. Order
// matters because a text belongs to the first entry that takes it, unless that entry continues.
TEST(TransactionDispatch, TheTestsStandInTheirOrderAtTheirPositions)
{
    // @@SaveInvoicing@@ is listed twice on purpose, with @@SaveCallCycle@@ between: the first is
    // the pre-test that lets the search go on, the second gives the answer.
    const QStringList order = {
        u"@@GetTotalPendingOrderPerCustomer@@"_qs, u"@@GetTotalQtyPendingOrderPerItem@@"_qs,
        u"@@DeletePendingOrderByUser@@"_qs, u"@@GetAllPendingOrderListing@@"_qs,
        u"@@SendingDataToCCServer-Accepted@@"_qs, u"(IV-WS-TRN-ONLINE)"_qs, u"@@DeletePendingOrder-Direct@@"_qs,
        u"@@findinvoicereference@@"_qs, u"@@getallreference@@"_qs, u"@@DualAgreeInfo-Accepted@@"_qs,
        u"@@DeletePendingOrder@@"_qs, u"@@SendingCCLogFromServerAccepted@@"_qs, u"@@RecordCard-Accepted@@"_qs,
        u"@@SaveTaxProperties@@"_qs, u"@@SaveInvoiceParameterProperties@@"_qs, u"@@GetTaxNumberAvailability@@"_qs,
        u"@@GetTaxProperties-FoUp@@"_qs, u"@@GetTaxProperties@@"_qs, u"@@GetInvoiceParameterProperties@@"_qs,
        u"@@GetMKTAuditRecordCard@@"_qs, u"@@SendingProgressOneMinuteReport@@"_qs,
        u"@@SendingOneMinuteReportToServer@@"_qs, u"@@GetProgressOneMinuteReport@@"_qs,
        u"@@GetOMRProgressReport@@"_qs, u"@@GetOneMinuteReport@@"_qs, u"@@GetOneMinuteReportAll@@"_qs,
        u"@@GetOrderListingFromServerLogPeriod@@"_qs, u"@@GetCCLogFromServerLogPeriod@@"_qs,
        u"@@GetSPVCallsRecordCard@@"_qs, u"@@GetSalesCallsRecordCard@@"_qs,
        u"@@GetSalesCallsRecordCardServiceLevel@@"_qs, u"@@TestModule@@"_qs, u"@@TestModuleInternal@@"_qs,
        u"@@SendCNDirectToUpdateAR@@"_qs, u"@@SendCNDirect-FoUp@@"_qs, u"@@SendingARDirect@@"_qs,
        u"@@SendCNToPayInvoiceNumber@@"_qs, u"@@SendingExtraDiscount-FoUp@@"_qs, u"@@SendingExtraDiscount@@"_qs,
        u"@@SendingARGiroPayment@@"_qs, u"@@chequebilyetgirocancellation@@"_qs, u"@@denychequebilyetgiro@@"_qs,
        u"@@SendingClearanceGiroForARPayment-FoUp@@"_qs, u"@@SendingClearanceGiroForARPayment@@"_qs,
        u"@@SendingARPayment-FoUp@@"_qs, u"@@SendingARPayment@@"_qs, u"@@SendingPendingOrder-Accepted@@"_qs,
        u"@@CheckPendingOrder@@"_qs, u"@@FINDPendingOrder@@"_qs, u"@@FINDCustomerItemInfo@@"_qs,
        u"@@SaveInvoicing-FoUp@@"_qs, u"@@SaveCallCycle-FoUp@@"_qs, u"@@SaveInvoicing@@"_qs,
        u"@@SaveCallCycle@@"_qs, u"@@SaveInvoicing@@"_qs, u"@@TestDateFile@@"_qs, u"@@TEST@@"_qs,
        u"@@GETALLRECORDS@@"_qs, u"@@GetApprovalCreditLimit@@"_qs, u"@@UpdateRekapServerLog@@"_qs,
        u"@@GetInternalPriceListHistory@@"_qs, u"@@SendingInternalPriceListHistoryReport-Accepted@@"_qs,
        u"@@GetPriceListHistory@@"_qs, u"@@SendingPriceListHistoryReport-Accepted@@"_qs,
    };
    // A dispatcher with nothing installed already has the full table, so installing work fills
    // entries and must not add or move them.
    const auto table = TransactionDispatch().table();
    // Stops the test at once when the sizes differ, because the loop uses the same index for both
    // lists.
    ASSERT_EQ(table->size(), order.size());
    // Filled in table order, so the comparisons below check the sequence inside each group as well
    // as its members.
    QStringList behindHeader, behindDigit, lowerCased, continuing;
    for (int i = 0; i < table->size(); ++i) {
        const CommandEntry &entry = table->entry(i);
        // The index is printed with a mismatch; after an inserted or missing entry the first index
        // reported is the place to look.
        EXPECT_EQ(entry.command, order[i]) << i;
        // Positions count from 1, so 33 is the first character behind the 32 of the work-station
        // fields.
        if (entry.position == 33)
            behindHeader << entry.command;
        // Position 2 leaves room for exactly one character in front, the digit in
        // 1@@SaveCallCycle@@MOD01.
        if (entry.position == 2)
            behindDigit << entry.command;
        if (entry.match == Match::StartIgnoreCase)
            lowerCased << entry.command;
        if (entry.continues)
            continuing << entry.command;
    }
    // These four are not found at the start of a text, which is why a bare @@TEST@@ gets no answer
    // in the test above.
    EXPECT_EQ(behindHeader, (QStringList{u"@@FINDPendingOrder@@"_qs, u"@@TestDateFile@@"_qs, u"@@TEST@@"_qs,
                                         u"@@GETALLRECORDS@@"_qs}));
    // Both entries of @@SaveInvoicing@@ must look at the same position; if one moved, the pre-test
    // and the answer would no longer see the same request.
    EXPECT_EQ(behindDigit, (QStringList{u"@@SaveInvoicing@@"_qs, u"@@SaveCallCycle@@"_qs, u"@@SaveInvoicing@@"_qs}));
    // Entries that ignore case carry their command in lower case, so @@DENYCHEQUEBILYETGIRO@@ is
    // taken as well. For the others case counts, and @@getsalescallsrecordcard@@ goes unanswered.
    EXPECT_EQ(lowerCased, (QStringList{u"@@findinvoicereference@@"_qs, u"@@getallreference@@"_qs,
                                       u"@@chequebilyetgirocancellation@@"_qs, u"@@denychequebilyetgiro@@"_qs}));
    // Continuing does not mean a second reply: after @@TestDateFile@@ the search goes on, but no
    // later entry takes that text, so the client gets one answer. Only @@SaveInvoicing@@ meets a
    // later entry for the same text, and taking the mark from its first entry would keep the
    // second from being reached.
    EXPECT_EQ(continuing, (QStringList{u"@@GetTotalPendingOrderPerCustomer@@"_qs,
                                       u"@@GetTotalQtyPendingOrderPerItem@@"_qs, u"@@SaveInvoicing@@"_qs,
                                       u"@@TestDateFile@@"_qs, u"@@GETALLRECORDS@@"_qs}));
}

} // namespace transaction_dispatch_test
