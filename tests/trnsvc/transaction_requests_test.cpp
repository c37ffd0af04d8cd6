// The transaction service's requests other than postings, over loopback: how each
// block cuts its request and keys for its work and what it sends after it, the
// tax-number request with its follow-up, the module tests and the file test. (The
// work-station check and the customer code list: tests/net/userid/transaction_link_test.cpp.)
#include "trnsvc/TransactionRig.h"

#include "net/Delivery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace transaction_requests_test {

using namespace cc::net;
using namespace cc::trnsvc;
using namespace std::chrono_literals;
using cc::test::heldWork;
using cc::test::TestClient;
using cc::test::TransactionRig;
using cc::test::work;
using cc::test::WorkHold;

namespace {

// Always exactly 20 characters: shorter text is padded with blanks and longer text is cut, because
// the last argument turns truncation on.
QString slot(const QString &text) { return text.leftJustified(20, u' ', true); }

// Turns text into std::string so that a failed comparison prints it readably.
std::string s(const QString &text) { return text.toStdString(); }

// A pending-order look-up that answers once the hold lets it.
QCoro::Task<> pendingOrdersAfter(std::shared_ptr<cc::test::WorkHold> reading, ConnectionPtr c)
{
    // Both parameters are taken by value, so the coroutine keeps the hold and the connection alive
    // while it waits.
    co_await reading->pass();
    co_await standardReplyLoop(c, u"@@NoFindPendingOrderForThisCustomer@@"_qs);
}

} // namespace

TEST(TransactionRequests, BlocksCutTheirRequestAndKeysForTheWork)
{
    struct Seen {
        QString request, first, second, third, key, selector;
    };
    // Each row lists what the work must find in the record. For the order check, "05SP123XYZ"
    // means a length of 5, so the key is "SP123"; with blanks as the length the key stays empty.
    // @@FINDPendingOrder@@ stands behind 32 characters and its work gets the whole text.
    // @@GetAllReference@@ is found under a key in small letters. In the price and credit requests
    // the switches "1" and "2" choose the trimmed second field, while "0" and "abc" give the day
    // number.
    const struct {
        QString command; // the work's key
        QString text;
        Seen expected;
    } cases[] = {
        {u"@@DeletePendingOrder-Direct@@"_qs, u"@@DeletePendingOrder-Direct@@"_qs + slot(u"3"_qs) + slot(u"TRN1"_qs) + u"SP9"_qs,
         {slot(u"3"_qs) + slot(u"TRN1"_qs) + u"SP9"_qs, u"3"_qs, u"TRN1"_qs, u"SP9"_qs, {}, {}}},
        {u"@@DeletePendingOrder@@"_qs, u"@@DeletePendingOrder@@ SP9 "_qs, {u" SP9 "_qs, {}, u"SP9"_qs, {}, {}, {}}},
        // The SP number has the length its field gives; what follows is not read.
        {u"@@CheckPendingOrder@@"_qs, u"@@CheckPendingOrder@@"_qs + slot(u"7"_qs) + slot(u"TRN9"_qs) + u"05SP123XYZ"_qs,
         {slot(u"7"_qs) + slot(u"TRN9"_qs) + u"05SP123XYZ"_qs, u"7"_qs, u"TRN9"_qs, {}, u"SP123"_qs, {}}},
        {u"@@CheckPendingOrder@@"_qs, u"@@CheckPendingOrder@@"_qs + slot(u"7"_qs) + slot(u"TRN9"_qs) + u"  SP123"_qs,
         {slot(u"7"_qs) + slot(u"TRN9"_qs) + u"  SP123"_qs, u"7"_qs, u"TRN9"_qs, {}, {}, {}}},
        {u"@@FINDPendingOrder@@"_qs, QString(32, u' ') + u"@@FINDPendingOrder@@04SP12rest"_qs,
         {QString(32, u' ') + u"@@FINDPendingOrder@@04SP12rest"_qs, {}, {}, {}, u"SP12"_qs, {}}},
        {u"@@GetTotalPendingOrderPerCustomer@@"_qs, u"@@GetTotalPendingOrderPerCustomer@@OUT1"_qs,
         {u"OUT1"_qs, {}, {}, {}, {}, {}}},
        {u"@@GetSalesCallsRecordCardServiceLevel@@"_qs, u"@@GetSalesCallsRecordCardServiceLevel@@2024 C*"_qs,
         {u"2024 C*"_qs, {}, {}, {}, {}, {}}},
        {u"@@GetTaxNumberAvailability@@"_qs, u"@@GetTaxNumberAvailability@@"_qs,
         {u"@@GetTaxNumberAvailability@@"_qs, {}, {}, {}, {}, {}}},
        {u"@@getallreference@@"_qs, u"@@GetAllReference@@ignored"_qs, {u"ignored"_qs, {}, {}, {}, {}, {}}},
        // The day-or-period selector: the working date's day number unless the switch is set.
        {u"@@GetPriceListHistory@@"_qs, u"@@GetPriceListHistory@@"_qs + slot(u"0"_qs) + slot(u"202401"_qs),
         {slot(u"0"_qs) + slot(u"202401"_qs), {}, {}, {}, {}, u"61"_qs}},
        {u"@@GetPriceListHistory@@"_qs, u"@@GetPriceListHistory@@"_qs + slot(u"1"_qs) + slot(u" 202401"_qs),
         {slot(u"1"_qs) + slot(u" 202401"_qs), {}, {}, {}, {}, u"202401"_qs}},
        {u"@@GetInternalPriceListHistory@@"_qs, u"@@GetInternalPriceListHistory@@"_qs + slot(u"abc"_qs) + u"202401"_qs,
         {slot(u"abc"_qs) + u"202401"_qs, {}, {}, {}, {}, u"61"_qs}},
        {u"@@GetApprovalCreditLimit@@"_qs, u"@@GetApprovalCreditLimit@@"_qs + slot(u"2"_qs) + u"7"_qs,
         {slot(u"2"_qs) + u"7"_qs, {}, {}, {}, {}, u"7"_qs}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(s(c.text));
        // A fresh rig for each case, so that no key left in the record by an earlier request can
        // pass for one of this case.
        TransactionRig rig;
        Seen seen;
        bool ran = false;
        rig.works[c.command] = work([&](Connection &conn, const QString &request) {
            const TransactionRecord &r = conn.state<TransactionRecord>();
            seen = {request, r.firstOrderKey, r.secondOrderKey, r.thirdOrderKey, r.transactionKey, r.selector};
            // True only if the work ran and the connection's current text was replaced by the cut
            // request, not left as it arrived.
            ran = conn.currentText == request;
        });
        rig.start();
        TestClient client = rig.client();
        client.send(c.text);
        // Serves as a pause of up to 150 ms in which the work can run; its result does not matter
        // here.
        client.quietFor(150); // some blocks answer; that is tested below
        EXPECT_TRUE(ran);
        EXPECT_EQ(s(seen.request), s(c.expected.request));
        EXPECT_EQ(seen.first, c.expected.first);
        EXPECT_EQ(seen.second, c.expected.second);
        EXPECT_EQ(seen.third, c.expected.third);
        EXPECT_EQ(seen.key, c.expected.key);
        EXPECT_EQ(seen.selector, c.expected.selector);
    }
}

TEST(TransactionRequests, TheDispatcherAnswersAfterTheWorkOnlyWhenItSucceeded)
{
    // The first three replies are fixed texts. The item look-up sends what the work left in
    // resultText: "ITEM1" from the 20-character slot and "C1" from "02C1", where 02 is the length.
    const struct {
        QString text;
        QString work;
        QString reply;
        QString failure; // the answer when the work fails
    } cases[] = {
        {u"@@DeletePendingOrder-Direct@@1"_qs, u"@@DeletePendingOrder-Direct@@"_qs,
         u"@@DeletePendingOrder-Accepted@@"_qs, u"@@ERRORDeletePendingOrder-Direct@@row is gone"_qs},
        {u"@@DeletePendingOrder@@SP1"_qs, u"@@DeletePendingOrder@@"_qs, u"@@DeletePendingOrder-Accepted@@"_qs,
         u"@@ERRORDeletePendingOrder@@row is gone"_qs},
        {u"@@UpdateRekapServerLog@@SP1"_qs, u"@@UpdateRekapServerLog@@"_qs, u"@@UpdateDone@@"_qs,
         u"@@ERRORUpdateRekapServerLog@@row is gone"_qs},
        {u"@@FINDCustomerItemInfo@@"_qs + slot(u"ITEM1"_qs) + u"02C1"_qs, u"@@FINDCustomerItemInfo@@"_qs,
         u"@@IntelItemInfo@@ITEM1/C1"_qs, u"@@ERRORFINDCustomerItemInfo@@row is gone"_qs},
        // A work that answers by itself gets nothing added by the dispatcher.
        {u"@@GetTotalQtyPendingOrderPerItem@@ITEM1"_qs, u"@@GetTotalQtyPendingOrderPerItem@@"_qs,
         u"@@SendingTotalQtyForItem@@ITEM1"_qs, u"@@ERRORGetTotalQtyPendingOrderPerItem@@row is gone"_qs},
    };
    for (const auto &c : cases) {
        for (const bool fails : {false, true}) {
            SCOPED_TRACE(s(c.text) + (fails ? " failing" : ""));
            TransactionRig rig;
            // One work serves all the commands. `fails` is read before the first co_await, while
            // the lambda that holds it is certainly still there.
            rig.works[c.work] = [fails](ConnectionPtr conn, QString request) -> QCoro::Task<> {
                if (fails)
                    throw std::runtime_error("row is gone");
                const TransactionRecord &r = conn->state<TransactionRecord>();
                // Singles out the total-quantity request: the item look-up begins with ITEM1 too,
                // but there the dispatcher has already filled firstOrderKey.
                if (request.startsWith(u"ITEM1") && r.firstOrderKey.isEmpty())
                    co_await standardReplyLoop(conn, u"@@SendingTotalQtyForItem@@"_qs + request);
                // Set for every command, even after the work has answered by itself, so the test
                // also shows that the dispatcher does not send it where it should not.
                conn->resultText = u"@@IntelItemInfo@@"_qs + r.firstOrderKey + u"/"_qs + r.secondOrderKey;
            };
            rig.start();
            TestClient client = rig.client();
            client.send(c.text);
            EXPECT_EQ(s(client.readText()), s(fails ? c.failure : c.reply));
            // Catches a success reply sent after an error, or resultText sent after the work's own
            // answer.
            EXPECT_TRUE(client.quietFor(200)); // one answer, nothing after it
        }
    }
}

TEST(TransactionRequests, AFieldReportIsStoredOnceWhileItsAcceptanceIsResentUntilConfirmed)
{
    TransactionRig rig;
    int stored = 0;
    // Counts the runs of the work, to tell a resent reply from a report stored again.
    rig.works[u"@@SendingOneMinuteReportToServer@@"_qs] = work([&](Connection &, const QString &) { ++stored; });
    rig.start();
    TestClient client = rig.client();
    const QString accepted = u"@@SendingOneMinuteReportToCCServer-Accepted@@"_qs;
    client.send(u"@@SendingOneMinuteReportToServer@@U1"_qs);
    EXPECT_EQ(client.readText(), accepted);
    // Nothing has been sent since the first reply, so this frame is a resend.
    EXPECT_EQ(client.readText(1500), accepted);
    // The report's confirmation is this text, which differs from the one that ends the resends of
    // a call result.
    client.send(u"@@DualAgreeInfo-Accepted@@"_qs);
    // Reads away resends that were already on their way when the confirmation arrived.
    while (client.read(300)) {
    }
    EXPECT_TRUE(client.quietFor(1000));
    // Resending repeats the text alone; the work ran once however many frames were sent.
    EXPECT_EQ(stored, 1);
}

TEST(TransactionRequests, TheTaxNumberRequestKeepsItsReplyForItsFollowUp)
{
    TransactionRig rig;
    int allocated = 0;
    // Lets the work end without setting resultText, which the dispatcher must answer with an error
    // instead of silence.
    bool leaveNothing = false;
    const auto storing = std::make_shared<WorkHold>();
    rig.works[kTaxNumberKind.toString()] = heldWork(
        [&](Connection &c, const QString &request) {
            if (leaveNothing)
                return;
            // This request still contains its command, which is 20 characters long, so index 20 is
            // the first character after it: '7' in "72" allocates, '0' does not.
            if (request.mid(20, 1) == u"7")
                ++allocated;
            c.resultText = u"@@SendingTaxProperties@@"_qs + QString::number(allocated);
        },
        storing);
    rig.start();
    TestClient client = rig.client();
    // A second connection that never asks for a tax number, to show that the kept reply belongs to
    // one connection.
    TestClient fresh = rig.client();

    client.send(u"@@GetTaxProperties@@72"_qs);
    ASSERT_TRUE(storing->waitUntilBegun());
    // Not stored yet: no answer.
    ASSERT_TRUE(rig.sendAndAwaitDispatch(client, u"@@GetTaxProperties-FoUp@@"_qs));
    storing->released = true;
    EXPECT_EQ(client.readText(), u"@@SendingTaxProperties@@1"_qs);
    // The early follow-up gets no late answer once the reply is there.
    EXPECT_TRUE(client.quietFor(300));
    client.send(u"@@GetTaxProperties-FoUp@@"_qs);
    EXPECT_EQ(client.readText(), u"@@SendingTaxProperties@@1"_qs);
    EXPECT_EQ(allocated, 1);

    fresh.send(u"@@GetTaxProperties-FoUp@@"_qs);
    EXPECT_TRUE(fresh.quietFor(200));

    client.send(u"@@GetTaxProperties@@0"_qs); // reads without allocating
    // The count is still 1, so the work ran again without allocating. It also passed without a new
    // release, because the hold stays open.
    EXPECT_EQ(client.readText(), u"@@SendingTaxProperties@@1"_qs);
    // Changed while no request is being worked on: the previous one has been answered and the next
    // is not sent yet.
    leaveNothing = true;
    client.send(u"@@GetTaxProperties@@72"_qs);
    EXPECT_EQ(client.readText(), u"@@ERRORGetTaxProperties@@No reply."_qs);
    client.send(u"@@GetTaxProperties-FoUp@@"_qs);
    // The error has taken the place of the earlier good reply, so the follow-up does not bring
    // back the old number.
    EXPECT_EQ(client.readText(), u"@@ERRORGetTaxProperties@@No reply."_qs);
}

TEST(TransactionRequests, ModuleTestsAnswerWhetherTheOutletAndSalesmanAreKnown)
{
    const QString exists = u"@@CCModule-Exists@@"_qs;
    // Text that is a number as a whole, such as "0" or "  -3.5 ", asks for presence alone and
    // passes even when both look-ups fail. "00123" followed by "S1" is no such number and is
    // looked up. With both codes empty just No-Outlet is reported, so the outlet is judged first.
    // A look-up that fails counts as not found.
    const struct {
        QString text;
        QString reply;
        bool failCustomers = false;
        bool failManPower = false;
    } cases[] = {
        {u"@@TestModule@@0"_qs, exists},                    // presence only, no look-up
        {u"@@TestModule@@  -3.5 "_qs, exists},
        {u"@@TestModule@@0"_qs, exists, true, true},
        {u"@@TestModule@@"_qs, exists + u"No-Outlet"_qs},   // empty codes are looked up
        {u"@@TestModule@@"_qs + slot(u"00123"_qs) + u"S1"_qs, exists},
        {u"@@TestModule@@"_qs + slot(u"C1"_qs) + u"S1"_qs, exists},
        {u"@@TestModule@@"_qs + slot(u"C9"_qs) + u"S1"_qs, exists + u"No-Outlet"_qs},
        {u"@@TestModule@@"_qs + slot(u"C1"_qs) + u"S9"_qs, exists + u"No-ManPower"_qs},
        {u"@@TestModule@@"_qs + slot(u"C1"_qs) + u"S2"_qs, exists + u"No-Hierarchy ManPower"_qs},
        {u"@@TestModule@@"_qs + slot(u"C1"_qs) + u"S3"_qs, exists}, // a null Stamp is not empty
        {u"@@TestModule@@"_qs + slot(u"C1"_qs) + u"S1"_qs, exists + u"No-Outlet"_qs, true},
        {u"@@TestModule@@"_qs + slot(u"C1"_qs) + u"S1"_qs, exists + u"No-ManPower"_qs, false, true},
        {u"@@TestModuleInternal@@I1"_qs, exists},
        {u"@@TestModuleInternal@@C1"_qs, exists + u"No-Outlet"_qs}, // a regular customer only
        {u"@@TestModuleInternal@@I1"_qs, exists + u"No-Outlet"_qs, true},
        {u"@@TestModuleInternal@@0"_qs, exists},
    };
    TransactionRig rig;
    rig.modules->customers << u"C1"_qs << u"00123"_qs;
    // Kept apart from the regular customers: @@TestModuleInternal@@ finds I1 but not C1.
    rig.modules->internalCustomers << u"I1"_qs;
    // The second value decides the hierarchy: text passes for S1, blanks give No-Hierarchy for S2,
    // and the null value of S3 passes.
    rig.modules->manPower = {{u"S1"_qs, u"L1L2L3"_qs}, {u"S2"_qs, u"   "_qs}, {u"S3"_qs, QString()}};
    rig.start();
    TestClient client = rig.client();
    for (const auto &c : cases) {
        SCOPED_TRACE(s(c.text));
        // Both switches are set again for each case, since the rig is shared and a failure would
        // otherwise carry over to the next one.
        rig.onServer([&] {
            rig.modules->failCustomers = c.failCustomers;
            rig.modules->failManPower = c.failManPower;
            return 0;
        });
        client.send(c.text);
        EXPECT_EQ(s(client.readText()), s(c.reply));
    }
}

TEST(TransactionRequests, TheFileTestAnswersOnlyForAnExistingDatabaseFile)
{
    QTemporaryDir dir;
    TransactionRig rig;
    // Neither the SvrCC folder nor the file exists yet, so the first request meets a missing file.
    rig.tests.currentDatabaseFile = dir.filePath(u"SvrCC/SvrSumCC.TST"_qs);
    rig.start();
    TestClient client = rig.client();
    // 32 characters stand where identity, password and the two blanks go, so the command begins at
    // position 33. They name no registered work-station, and the request is answered all the same.
    const QString request = QString(32, u'x') + u"@@TestDateFile@@"_qs;
    client.send(request);
    EXPECT_TRUE(client.quietFor(300));

    // Opening a file for writing creates the file but not its folder, so the folder is made first.
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"SvrCC"_qs));
    QFile file(rig.tests.currentDatabaseFile);
    // Creates an empty file: its existence and its time are what the answer depends on, not its
    // content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Midnight is chosen because the time part is then left out, so the reply ends with the year.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2022, 12, 31), QTime(0, 0)), QFileDevice::FileModificationTime));
    file.close();
    client.send(request);
    EXPECT_EQ(s(client.readText()), "@@FileDateTime@@31/12/2022"); // no time at midnight
}

TEST(TransactionRequests, ARequestArrivingWhileAContinuingBlockWaitsIsServedAfterItAndOnlyOnce)
{
    TransactionRig rig;
    int availability = 0;
    const auto reading = std::make_shared<WorkHold>();
    // This lambda is no coroutine itself; it hands the hold on to one that keeps its own copy, so
    // nothing depends on the lambda's captures while the work waits.
    rig.works[u"@@GetTotalPendingOrderPerCustomer@@"_qs]
        = [reading](ConnectionPtr c, QString) { return pendingOrdersAfter(reading, std::move(c)); };
    // This block keeps the command in its request, so the text would match again.
    rig.works[u"@@GetTaxNumberAvailability@@"_qs] = [&availability](ConnectionPtr c,
                                                                             QString) -> QCoro::Task<> {
        ++availability;
        co_await standardReplyLoop(c, u"@@SendingTaxNumberAvailability@@"_qs);
    };
    rig.start();
    TestClient client = rig.client();
    client.send(u"@@GetTotalPendingOrderPerCustomer@@OUT1"_qs);
    // The second request must arrive while the first is waiting, so the test goes on only when the
    // work has begun.
    ASSERT_TRUE(reading->waitUntilBegun());
    client.send(u"@@GetTaxNumberAvailability@@"_qs);
    // Without this the silence below could simply mean that the request had not reached the server
    // yet.
    ASSERT_TRUE(client.serverHasRead());
    EXPECT_TRUE(client.quietFor(300)); // it waits for the request before it
    reading->released = true;
    // The replies come in the order of the requests, although the second work had nothing to wait
    // for.
    EXPECT_EQ(client.readText(), u"@@NoFindPendingOrderForThisCustomer@@"_qs);
    EXPECT_EQ(client.readText(), u"@@SendingTaxNumberAvailability@@"_qs);
    EXPECT_TRUE(client.quietFor(300));
    // The first block's end must not lead to the second request being dispatched twice, once from
    // the waiting text and once as a new arrival.
    EXPECT_EQ(availability, 1);
}

} // namespace transaction_requests_test
