// Confirmed postings and call results of the transaction service over loopback: the
// confirmation number drawn inside the posting's transaction, the replies and their
// delivery, the follow-ups of each kind, and failures that end only their request.
#include "trnsvc/TransactionRig.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace transaction_postings_test {

using namespace cc::net;
using namespace cc::trnsvc;
using namespace std::chrono_literals;
using cc::test::TestClient;
using cc::test::TransactionRig;
using cc::test::postingWork;

namespace {

// A request whose 20-character slot at `position` (1-based) holds `value`.
QString requestWith(std::initializer_list<std::pair<int, QString>> fields, int length = 480)
{
    QString request(length, u' ');
    // Positions count from 1 and QString from 0, hence the minus one. As many characters are
    // replaced as the value has, so the length stays the same while the value fits: "CUST1" at 201
    // takes the places 201 to 205.
    for (const auto &[position, value] : fields)
        request.replace(position - 1, value.size(), value);
    return request;
}

// A call record whose call-result marker (421-440) is `marker`.
QString callRecord(const QString &marker) { return requestWith({{1, u"OUTLET7"_qs}, {421, marker}}, 600); }

// Reads every frame that arrives within the time; all must be `expected`.
int drain(TestClient &client, const QString &expected, int ms)
{
    // Every frame starts the wait anew, so the loop ends only after a pause of `ms` without a
    // frame. The tests send the confirmation first; resends that went on at shorter intervals
    // would keep the loop running.
    int frames = 0;
    while (auto reply = client.read(ms)) {
        EXPECT_EQ(reply->text, expected);
        ++frames;
    }
    return frames;
}

// A work that writes one row (the trimmed first 20 characters of its request).
PostingWork writeRow(std::chrono::milliseconds delay = 0ms)
{
    // The row goes into the posting open on this connection and shows in the store's rows once
    // that posting is committed. Payment requests here have blanks in their first 20 characters
    // and so write an empty row, which is enough for tests that count rows.
    return postingWork([](Connection &c, const QString &request) { cc::test::postingOf(c).rows << request.left(20).trimmed(); },
                delay);
}

// The payment marker followed by the first number of a fresh counter. Each test has its own rig,
// so its first posting gets 0000001.
const QString kPaymentReply1 = u"(ARPaymentTransactionToCC-Accepted)C/CC/0000001"_qs;

} // namespace

TEST(TransactionPostings, AFollowUpAfterALostReplyGetsTheSameReplyAndNothingIsWrittenTwice)
{
    TransactionRig rig;
    QString seenModule, seenCustomer;
    // Shared between the test and the work: the work waits on it in the middle of the posting
    // until the test sets `released`.
    const auto storing = std::make_shared<cc::test::WorkHold>();
    rig.postingWorks[kPaymentKind.toString()] = cc::test::heldPostingWork(
        [&](Connection &c, const QString &request) {
            // Index 200 is position 201, where the request holds the customer. The command and the
            // module code "MOD01" are already cut off here, or the slot would not line up.
            cc::test::postingOf(c).rows << request.mid(200, 20).trimmed();
            // Module and customer come from the connection's record, which must be filled before
            // the work runs.
            seenModule = c.state<TransactionRecord>().moduleCode;
            seenCustomer = c.state<TransactionRecord>().transactionKey;
        },
        storing);
    rig.start();
    TestClient client = rig.client();

    client.send(u"@@SendingARPayment@@MOD01"_qs + requestWith({{201, u"CUST1"_qs}}));
    ASSERT_TRUE(storing->waitUntilBegun());
    // Still being stored: not answered.
    ASSERT_TRUE(rig.sendAndAwaitDispatch(client, u"@@SendingARPayment-FoUp@@"_qs));
    storing->released = true;
    EXPECT_EQ(client.readText(), kPaymentReply1);
    // One reply to two requests: the follow-up that came too early must not be answered later
    // either.
    EXPECT_TRUE(client.quietFor(300));

    client.send(u"@@SendingARPayment-FoUp@@"_qs); // the reply was lost: the same again
    EXPECT_EQ(client.readText(), kPaymentReply1);
    client.send(u"@@SendingARPayment-FoUp@@"_qs);
    EXPECT_EQ(client.readText(), kPaymentReply1);

    EXPECT_EQ(rig.onServer([&] { return rig.store->rows; }), QStringList{u"CUST1"_qs});
    // One posting and three follow-ups make a single commit, so a follow-up repeats the kept reply
    // without running the work.
    EXPECT_EQ(rig.onServer([&] { return rig.store->commits; }), 1);
    // The fallback -1 tells a counter that was never written from one that holds the number 1.
    EXPECT_EQ(rig.onServer([&] { return rig.store->counter.stored.value_or(-1); }), 1.0);
    EXPECT_EQ(rig.onServer([&] { return rig.store->counter.storedDate; }), QDate(1900, 3, 1));
    EXPECT_EQ(seenModule, u"MOD01"_qs);
    EXPECT_EQ(seenCustomer, u"CUST1"_qs);
}

TEST(TransactionPostings, ACallResultIsResentUntilConfirmedAndItsFollowUpRepeatsIt)
{
    TransactionRig rig;
    struct Seen {
        int callsType = -1;
        QString module;
        bool invoicing = false;
        QString record;
    };
    QList<Seen> seen;
    // Both @@SaveInvoicing@@ and @@SaveCallCycle@@ run this one work; `invoicing` in the record
    // tells it which of them came.
    rig.postingWorks[kCallResultKind.toString()] = postingWork([&](Connection &c, const QString &request) {
        const TransactionRecord &r = c.state<TransactionRecord>();
        seen << Seen{r.callsType, r.moduleCode, r.invoicing, request.left(7)};
        cc::test::postingOf(c).rows << request.left(7);
    });
    rig.start();
    TestClient client = rig.client();

    // The first call of the connection, a success: no suffix (46 characters).
    const QString first = u"@@SendingDataToCCServer-Accepted@@C/CC/0000001"_qs;
    // The digit before the command becomes callsType 3, the text after it the module MOD02, and
    // the 600 characters that follow are the call record.
    client.send(u"3@@SaveInvoicing@@MOD02"_qs + callRecord(u"@@SuccessCall@@"_qs));
    EXPECT_EQ(client.readText(), first);
    // Nothing is sent between the two reads, so the second frame can only be a resend.
    EXPECT_EQ(client.readText(cc::test::kTimedEventWithinMs), first); // not confirmed: sent again by the watchdog
    client.send(u"@@SaveCallCycle-FoUp@@"_qs); // answered at once, well before the next resend
    // The posting came as @@SaveInvoicing@@ but the follow-up of @@SaveCallCycle@@ gets its reply,
    // because the two commands share one kind.
    EXPECT_EQ(client.readText(300), first);
    client.send(u"@@SendingDataToCCServer-Accepted@@"_qs); // ends the resends of both
    // Frames sent before the confirmation took effect may still arrive, so they are read away
    // before the silence is tested.
    drain(client, first, 300);
    EXPECT_TRUE(client.quietFor(1000));

    // A call of another result turns the suffix to 20 blanks for the rest of the connection.
    const QString second = u"@@SendingDataToCCServer-Accepted@@C/CC/0000002"_qs + QString(20, u' ');
    // "x" stands where the digit belongs; the work must then see callsType 0, and the posting is
    // still made.
    client.send(u"x@@SaveCallCycle@@MOD03"_qs + callRecord(u"@@NotSuccessCall@@"_qs));
    EXPECT_EQ(client.readText(), second);
    client.send(u"@@SendingDataToCCServer-Accepted@@"_qs);
    drain(client, second, 200);
    const QString third = u"@@SendingDataToCCServer-Accepted@@C/CC/0000003"_qs + QString(20, u' ');
    // @@FreeSalesCall@@ is not a success either, so the suffix of 20 blanks stays.
    client.send(u"1@@SaveCallCycle@@MOD03"_qs + callRecord(u"@@FreeSalesCall@@"_qs));
    EXPECT_EQ(client.readText(), third);
    client.send(u"@@SendingDataToCCServer-Accepted@@"_qs);
    drain(client, third, 200);

    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].callsType, 3);
    EXPECT_EQ(seen[0].module, u"MOD02"_qs);
    EXPECT_TRUE(seen[0].invoicing);
    EXPECT_EQ(seen[0].record, u"OUTLET7"_qs);
    EXPECT_EQ(seen[1].callsType, 0); // not a digit
    EXPECT_FALSE(seen[1].invoicing);
    // Three postings, three rows: neither the resends nor the follow-up wrote anything.
    EXPECT_EQ(rig.onServer([&] { return rig.store->rows.size(); }), 3);
}

TEST(TransactionPostings, AFollowUpAnswersOnlyWithTheConfirmationOfItsOwnKind)
{
    TransactionRig rig;
    // The five kinds draw from one counter, so their numbers run on in the order of the requests:
    // payment 1, call result 2, giro payment 3, direct postings 4 and 5.
    rig.postingWorks[kPaymentKind.toString()] = writeRow();
    rig.postingWorks[kCallResultKind.toString()] = writeRow();
    rig.postingWorks[u"@@SendingARDirect@@"_qs] = writeRow();
    rig.postingWorks[u"@@SendCNDirectToUpdateAR@@"_qs] = writeRow();
    rig.postingWorks[u"@@SendingARGiroPayment@@"_qs] = writeRow();
    rig.start();
    TestClient client = rig.client();

    client.send(u"@@SendingARPayment@@MOD01"_qs + requestWith({{201, u"C1"_qs}}));
    EXPECT_EQ(client.readText(), kPaymentReply1);
    // The suffix appears on the connection's very first call here, because that call is not a
    // success.
    const QString call = u"@@SendingDataToCCServer-Accepted@@C/CC/0000002"_qs + QString(20, u' ');
    client.send(u"1@@SaveCallCycle@@MOD01"_qs + callRecord(u"@@PendingCall@@"_qs));
    EXPECT_EQ(client.readText(), call);
    // Confirmed at once, so that no resend of the call's reply gets between the answers read
    // below.
    client.send(u"@@SendingDataToCCServer-Accepted@@"_qs);
    drain(client, call, 200);

    // Each follow-up repeats its own kind's reply, whatever was answered last.
    client.send(u"@@SendingARPayment-FoUp@@"_qs);
    EXPECT_EQ(client.readText(), kPaymentReply1);
    // The call was stored by @@SaveCallCycle@@, yet the invoicing follow-up finds it, again
    // through the shared kind.
    client.send(u"@@SaveInvoicing-FoUp@@"_qs);
    EXPECT_EQ(client.readText(), call);
    client.send(u"@@SendingDataToCCServer-Accepted@@"_qs);
    drain(client, call, 200);

    // Kinds this connection never had are not answered at all.
    for (const QString &followUp : {u"@@SendingExtraDiscount-FoUp@@"_qs, u"@@SendingClearanceGiroForARPayment-FoUp@@"_qs,
                                    u"@@GetTaxProperties-FoUp@@"_qs, u"@@SendCNDirect-FoUp@@"_qs}) {
        // Silence is the expected answer even though other kinds have kept replies on this
        // connection by now.
        client.send(followUp);
        EXPECT_TRUE(client.quietFor(150)) << followUp.toStdString();
    }

    // A giro payment has no follow-up: it leaves the payment's record alone.
    client.send(u"@@SendingARGiroPayment@@MOD01"_qs + requestWith({{61, u"C1"_qs}}));
    EXPECT_EQ(client.readText(), u"(ARPaymentTransactionToCC-Accepted)C/CC/0000003"_qs);
    client.send(u"@@SendingARPayment-FoUp@@"_qs);
    EXPECT_EQ(client.readText(), kPaymentReply1);

    // The direct credit postings share one follow-up, which repeats the latest of them.
    client.send(u"@@SendingARDirect@@"_qs + requestWith({{201, u"C1"_qs}}));
    EXPECT_EQ(client.readText(), u"(ARPaymentTransactionToCC-Accepted)C/CC/0000004"_qs);
    client.send(u"@@SendCNDirect-FoUp@@"_qs);
    EXPECT_EQ(client.readText(), u"(ARPaymentTransactionToCC-Accepted)C/CC/0000004"_qs);
    client.send(u"@@SendCNDirectToUpdateAR@@"_qs + requestWith({{1, u"C1"_qs}}));
    EXPECT_EQ(client.readText(), u"(ARPaymentTransactionToCC-Accepted)C/CC/0000005"_qs);
    client.send(u"@@SendCNDirect-FoUp@@"_qs);
    EXPECT_EQ(client.readText(), u"(ARPaymentTransactionToCC-Accepted)C/CC/0000005"_qs);

    // Five postings were made; the follow-ups in between added no row.
    EXPECT_EQ(rig.onServer([&] { return rig.store->rows.size(); }), 5);
}

TEST(TransactionPostings, AFailedPostingIsAnsweredWithItsErrorStoresNothingAndUsesNoNumber)
{
    // workRuns shows the order of a posting: the database is opened and the number read and
    // written before the work runs, so a failure there leaves it at 0. A failing commit comes
    // after the work, so there it is 1. The error reply is "@@ERROR", the command's name, "@@" and
    // the error's text.
    const struct {
        const char *what;
        std::function<void(cc::test::MemoryPostingStore &)> arrange;
        bool workFails;
        int workRuns; // before the second, good posting
        QString reply;
    } cases[] = {
        {"work fails", [](auto &) {}, true, 1, u"@@ERRORSendingARPayment@@credit row is locked"_qs},
        {"counter unreadable", [](auto &s) { s.counter.failNextRead = true; }, false, 0,
         u"@@ERRORSendingARPayment@@ConfirmNumberTRN cannot be opened"_qs},
        {"counter not written", [](auto &s) { s.counter.failNextWrite = true; }, false, 0,
         u"@@ERRORSendingARPayment@@disk full"_qs},
        {"commit fails", [](auto &s) { s.failNextCommit = true; }, false, 1,
         u"@@ERRORSendingARPayment@@database is locked"_qs},
        {"database missing", [](auto &s) { s.failNextOpen = true; }, false, 0,
         u"@@ERRORSendingARPayment@@SvrSumCC cannot be opened"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TransactionRig rig;
        bool fail = c.workFails;
        int runs = 0;
        rig.postingWorks[kPaymentKind.toString()] = postingWork([&](Connection &conn, const QString &) {
            ++runs;
            cc::test::postingOf(conn).rows << u"row"_qs;
            // exchange clears the flag, so the work throws once and the second posting succeeds.
            // It throws after adding its row, which shows that the row is dropped with the
            // posting.
            if (std::exchange(fail, false))
                throw std::runtime_error("credit row is locked");
        });
        rig.start();
        // Arranged after the start and through the server, so that the failure hits the first
        // posting and not the start.
        rig.onServer([&] { c.arrange(*rig.store); return 0; });
        TestClient client = rig.client();

        client.send(u"@@SendingARPayment@@MOD01"_qs + requestWith({{201, u"C1"_qs}}));
        EXPECT_EQ(client.readText(), c.reply);
        client.send(u"@@SendingARPayment-FoUp@@"_qs); // the failure is what the follow-up repeats
        EXPECT_EQ(client.readText(), c.reply);
        EXPECT_TRUE(rig.onServer([&] { return rig.store->rows; }).isEmpty());
        // The counter has no value at all, even where the number was written before the failure:
        // the write is undone together with the posting.
        EXPECT_FALSE(rig.onServer([&] { return rig.store->counter.stored.has_value(); }));

        // The service goes on; the next posting gets the first number.
        client.send(u"@@SendingARPayment@@MOD01"_qs + requestWith({{201, u"C1"_qs}}));
        EXPECT_EQ(client.readText(), kPaymentReply1);
        EXPECT_EQ(rig.onServer([&] { return rig.store->rows.size(); }), 1);
        // The follow-up must not run the work again. For "work fails" that gives 1 + 1 = 2 runs,
        // for "counter unreadable" 0 + 1 = 1.
        EXPECT_EQ(runs, c.workRuns + 1);
    }
}

TEST(TransactionPostings, EachPostingAnswersWithItsMarkerAndNumber)
{
    // The customer's slot lies elsewhere in each layout, for example at 41, 61 or 171; a wrong
    // offset would give an empty key. A clearance reply pads the number from 12 to 20 characters
    // and adds the amount at 452 as a whole number in 20 more: "-2.5" gives -2, blanks give 0.
    const struct {
        QString text;
        QString reply;
        QString customer; // the key the dispatcher cut for the credit update
    } cases[] = {
        {u"(IV-WS-TRN-ONLINE)"_qs + requestWith({{101, u"OUT9"_qs}}),
         u"@@CustomerServiceToCC-Accepted@@C/CC/0000001"_qs, QString()},
        {u"@@SendCNDirectToUpdateAR@@"_qs + requestWith({{1, u"C1"_qs}}),
         u"(ARPaymentTransactionToCC-Accepted)C/CC/0000001"_qs, u"C1"_qs},
        {u"@@SendCNToPayInvoiceNumber@@"_qs + requestWith({{41, u"C2"_qs}}),
         u"@@CNToUpdateCustomerCard-Accepted@@C/CC/0000001"_qs, u"C2"_qs},
        {u"@@SendingExtraDiscount@@MOD01"_qs + requestWith({{1, u"C3"_qs}}),
         u"(ExtraDiscTransactionToCC-Accepted)C/CC/0000001"_qs, u"C3"_qs},
        {u"@@SendingARGiroPayment@@MOD01"_qs + requestWith({{61, u"C4"_qs}}),
         u"(ARPaymentTransactionToCC-Accepted)C/CC/0000001"_qs, u"C4"_qs},
        {u"@@CHEQUEBILYETGIROCANCELLATION@@"_qs + requestWith({{61, u"C5"_qs}}),
         u"@@CBGCancellationAccepted@@C/CC/0000001"_qs, u"C5"_qs},
        {u"@@DenyChequeBilyetGiro@@"_qs + requestWith({{61, u"C6"_qs}}), u"@@DenyCBGAccepted@@C/CC/0000001"_qs,
         u"C6"_qs},
        {u"@@SendingClearanceGiroForARPayment@@"_qs + requestWith({{171, u"C7"_qs}, {452, u"12345"_qs}}),
         u"(ARPaymentTransactionToCC-Accepted)C/CC/0000001        12345               "_qs, u"C7"_qs},
        {u"@@SendingClearanceGiroForARPayment@@"_qs + requestWith({{171, u"C8"_qs}, {452, u"-2.5"_qs}}),
         u"(ARPaymentTransactionToCC-Accepted)C/CC/0000001        -2                  "_qs, u"C8"_qs},
        {u"@@SendingClearanceGiroForARPayment@@"_qs + requestWith({{171, u"C9"_qs}}),
         u"(ARPaymentTransactionToCC-Accepted)C/CC/0000001        0                   "_qs, u"C9"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        TransactionRig rig;
        QString customer;
        // Every posting gets the same recording work, so the case does not have to name the work
        // its command leads to.
        for (const TransactionTest &test : transactionTests()) {
            if (test.posting)
                rig.postingWorks[test.workKey] = postingWork([&](Connection &conn, const QString &) {
                    customer = conn.state<TransactionRecord>().transactionKey;
                });
        }
        rig.start();
        TestClient client = rig.client();
        client.send(c.text);
        EXPECT_EQ(client.readText().toStdString(), c.reply.toStdString());
        EXPECT_EQ(customer, c.customer);
    }
}

TEST(TransactionPostings, AReplyNobodyConfirmsIsGivenUpAndTheConnectionReleased)
{
    TransactionRig rig;
    rig.postingWorks[kCallResultKind.toString()] = writeRow();
    // The argument limits how long an unconfirmed reply is kept alive. The test expects the
    // connection to close no earlier than 1400 ms, leaving 100 ms of tolerance, and within 4000
    // ms.
    rig.start(1500ms);
    TestClient client = rig.client();
    TestClient other = rig.client();
    QElapsedTimer clock;
    // Started before the request is sent, so the measured time cannot be shorter than the wait
    // itself.
    clock.start();
    client.send(u"1@@SaveCallCycle@@MOD01"_qs + callRecord(u"@@SuccessCall@@"_qs));
    EXPECT_TRUE(client.waitForClosed(4000));
    EXPECT_GE(clock.elapsed(), 1400);
    // Of the two connections one is left, so the server has let go of the closed one.
    EXPECT_TRUE(rig.server->waitForConnectionCount(1));
    other.send(u"@@TestModule@@0"_qs); // every other connection is still served
    EXPECT_EQ(other.readText(), u"@@CCModule-Exists@@"_qs);
}

} // namespace transaction_postings_test
