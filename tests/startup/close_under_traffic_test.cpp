// "@@CloseAndRefreshAllDatabasesNow@@" through the real server while other
// clients are in the middle of their requests: a call's confirmation waits
// for its acknowledgement and a listing of the week's log for a row's. The
// gate holds every new request from the moment the close begins, but the
// acknowledgements reach the replies that wait for them, so both requests
// end, the close compacts and opens the services again within seconds, and a
// call sent after the close began is stored and answered as any other. The
// thousands of requests a close holds go on a slice per turn once it ends,
// so that a SIGTERM just then is not held behind them.
#include "../calls/CallsServer.h"

#include <QElapsedTimer>
#include <QSet>

#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

namespace close_under_traffic_test {

using namespace cc::calls::test;

namespace {

const QString kCloseAndRefresh = QStringLiteral("@@CloseAndRefreshAllDatabasesNow@@");
const QString kLogRow = QStringLiteral("@@SendingCCLogFromServer@@");
const QString kLogEnd = QStringLiteral("@@EOF-CCLogFromServer@@");
const QString kLogRowAccepted = QStringLiteral("@@SendingCCLogFromServerAccepted@@");
// What the server writes as the close begins (the gate is closed from then
// on), when it has ended, and when it gave up waiting for running requests.
const QString kClosing = QStringLiteral("Preparing to EXIT");
const QString kReopened = QStringLiteral("the databases are closed, compacted and open to the services again");
const QString kGaveUp = QStringLiteral("The databases were not closed");

QString f20(const QString &text)
{
    return cc::text::padRight(text, 20);
}

// The whole log of a week, unfiltered.
QString weekLogRequest(const QString &periodCode)
{
    return u"@@GetCCLogFromServerLogPeriod@@"_qs + f20(periodCode) + f20(u"0"_qs) + f20(QString()) + f20(u"0"_qs)
        + f20(QString());
}

QString numberOf(const QString &reply)
{
    return reply.mid(kAccepted.size(), 12);
}

int countOf(const QString &reply)
{
    return numberOf(reply).mid(5).toInt();
}

class CloseUnderTraffic : public CallsServer {
protected:
    // How long the close-all waits for the requests that run, and a reply for
    // its acknowledgement: longer than the test's own steps between them may
    // take on a busy machine (thousands of requests sent and read), so that
    // neither is given up here.
    static constexpr int kCloseGiveUpSeconds = cc::test::giveUpSeconds(30);

    void startServer(const QByteArray &moreSettings = {})
    {
        ASSERT_NO_FATAL_FAILURE(CallsServer::startServer(moreSettings, kCloseGiveUpSeconds));
    }

    TestClient userIdClient() const
    {
        return TestClient(ports.userId, serverVersionTag(), cc::master::test::kLinkPassword, server->working());
    }

    // A close-all that waits for a call's confirmation (sent on `confirming`,
    // its acknowledgement left to the caller), and `count` connections that
    // send `addsEach` adds of accounts "H<connection>-<add>" each once it has
    // begun: the first of each is held at the gate, the rest wait behind it.
    void holdAddsAtTheClose(std::vector<std::unique_ptr<TestClient>> &adders, int count, int addsEach,
                            TestClient &confirming)
    {
        for (int a = 0; a < count; ++a) {
            adders.push_back(std::make_unique<TestClient>(ports.userId, serverVersionTag(),
                                                          cc::master::test::kLinkPassword, server->working()));
            ASSERT_TRUE(adders.back()->isConnected());
        }
        confirming.send(u"0@@SaveCallCycle@@MOD01"_qs + successCall().text());
        const QString confirmation = confirming.readText();
        ASSERT_TRUE(confirmation.startsWith(kAccepted)) << qPrintable(confirmation);
        depot_ = std::make_unique<TestClient>(ports.clientModule, serverVersionTag(), cc::master::test::kLinkPassword,
                                              server->working());
        depot_->send(kCloseAndRefresh);
        ASSERT_TRUE(server->waitForError(kClosing));
        for (int a = 0; a < count; ++a) {
            QByteArray all;
            for (int n = 0; n < addsEach; ++n)
                all += adders[a]->requestFrame(addUserRequest(QStringLiteral("H%1-%2").arg(a).arg(n)));
            adders[a]->sendRaw(all);
        }
        for (const auto &adder : adders)
            ASSERT_TRUE(adder->serverHasRead());
    }

    // The rest of a listing whose `rows` have come: each row acknowledged by
    // its number, a row sent again before its acknowledgement arrived passed
    // over; the messages up to and with the end marker.
    static QStringList restOfLog(TestClient &c, QStringList messages)
    {
        for (;;) {
            c.send(kLogRowAccepted + QString::number(messages.size()));
            QString next;
            do
                next = c.readText();
            while (!next.isEmpty() && next == messages.last());
            messages << (next.isEmpty() ? u"(no answer)"_qs : next);
            if (!next.startsWith(kLogRow))
                return messages;
        }
    }

private:
    std::unique_ptr<TestClient> depot_; // the close-all's client, open while it runs
};

} // namespace

TEST_F(CloseUnderTraffic, AcknowledgementsReachTheirRepliesWhileNewRequestsWait)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    TestClient saver = client();
    for (const QString &outlet : {u"OUT1"_qs, u"OUT2"_qs, u"OUT3"_qs})
        ASSERT_TRUE(call(saver, successCall(outlet)).startsWith(kAccepted));

    // A listing of the week's three calls, its first row not acknowledged yet.
    TestClient lister = client();
    lister.send(weekLogRequest(periodCode));
    const QString firstRow = lister.readText();
    ASSERT_TRUE(firstRow.startsWith(kLogRow)) << qPrintable(firstRow);
    // A call whose confirmation waits for its acknowledgement.
    TestClient confirming = client();
    confirming.send(u"0@@SaveCallCycle@@MOD01"_qs + successCall(u"OUT4"_qs).text());
    const QString confirmation = confirming.readText();
    ASSERT_TRUE(confirmation.startsWith(kAccepted)) << qPrintable(confirmation);

    QElapsedTimer clock;
    clock.start();
    TestClient depot = clientModule();
    depot.send(kCloseAndRefresh);
    ASSERT_TRUE(server->waitForError(kClosing));
    // Sent once the gate is closed: held until the services are open again.
    saver.send(u"0@@SaveCallCycle@@MOD01"_qs + successCall(u"OUT5"_qs).text());
    confirming.send(kAccepted);
    const QStringList log = restOfLog(lister, {firstRow});

    // The close ends, or gives up after the fixture's give-up time of waiting
    // for the requests that run (the server idles meanwhile).
    server->readErrorsUntil([&] { return server->errors.contains(kReopened) || server->errors.contains(kGaveUp); },
                            {kCloseGiveUpSeconds * 1000 + cc::test::kIdleMs});
    EXPECT_FALSE(server->errors.contains(kGaveUp));
    ASSERT_TRUE(server->errors.contains(kReopened));
    EXPECT_LT(clock.elapsed(), kCloseGiveUpSeconds * 1000); // it never waited for the give-up
    EXPECT_TRUE(server->errors.contains(u"compacting SvrCC/SvrSumCC.ZCC"_qs));
    ASSERT_EQ(log.size(), 4) << qPrintable(log.join(u'\n'));
    EXPECT_TRUE(log[1].startsWith(kLogRow));
    EXPECT_TRUE(log[2].startsWith(kLogRow));
    EXPECT_TRUE(log[3].startsWith(kLogEnd)) << qPrintable(log[3]);
    EXPECT_EQ(QSet<QString>(log.begin(), log.end()).size(), 4); // every row once

    const QString held = saver.readText();
    ASSERT_TRUE(held.startsWith(kAccepted)) << qPrintable(held);
    EXPECT_EQ(held.size(), confirmation.size());
    EXPECT_EQ(countOf(held), countOf(confirmation) + 1);
    saver.send(kAccepted);
    EXPECT_TRUE(confirming.quietFor(900)); // acknowledged once: never sent again
    saver.close();
    confirming.close();
    lister.close();
    ASSERT_TRUE(stop());

    Db history = openHistory();
    ASSERT_TRUE(history);
    const QList<QVariantMap> card = rows(*history, tableStarting(*history, u"RecordCard"_qs));
    ASSERT_EQ(card.size(), 5);
    EXPECT_EQ(card[3].value(u"ConfirmNumberTRN"_qs).toString(), numberOf(confirmation));
    EXPECT_EQ(card[4].value(u"ConfirmNumberTRN"_qs).toString(), numberOf(held));
    EXPECT_EQ(card[4].value(u"DescCode"_qs).toString(), u"OUT5"_qs);
    EXPECT_EQ(rows(*history, tableStarting(*history, u"CallsCycleServerLog"_qs)).size(), 5);
    const QList<QVariantMap> totals = rows(*history, tableStarting(*history, u"TotalCalls"_qs));
    ASSERT_EQ(totals.size(), 1);
    EXPECT_EQ(totals[0].value(u"TotalCalls"_qs).toInt(), 5);
    history->close();
}

// Thousands of requests pile up while a close-all waits for a confirmation's
// acknowledgement, each connection's first held at the gate and the rest
// behind it; once the close has ended the held ones go on a slice per turn of
// the loop, and each connection's next ones after them. A SIGTERM just then
// ends the program within the bound of the other end tests, with its closing
// line, and the accounts stored are those answered, on each connection the
// first of its adds: the requests still waiting end unserved. Before, every held request ran its first step (a
// write that takes a few milliseconds here) in the one turn after the gate
// opened, and the signal waited behind all of them (9 s).
TEST_F(CloseUnderTraffic, SigtermAsTheHeldRequestsGoOnEndsInTimeAndStoresOnlyWhatWasAnswered)
{
    constexpr int kAdders = 50;
    constexpr int kAddsEach = 60; // fewer than [Net] MaxPendingReplies: every one is read
    constexpr int kBoundMs = cc::test::serverWait(5000);
    ASSERT_NO_FATAL_FAILURE(
        startServer("[Server]\nTestWritePauseMicroseconds=" + QByteArray::number(cc::test::serverWait(3000)) + "\n"));
    const auto idOf = [](int adder, int add) { return QStringLiteral("H%1-%2").arg(adder).arg(add); };
    std::vector<std::unique_ptr<TestClient>> adders;
    TestClient confirming = client();
    ASSERT_NO_FATAL_FAILURE(holdAddsAtTheClose(adders, kAdders, kAddsEach, confirming));
    confirming.send(kAccepted);
    ASSERT_TRUE(server->waitForError(kReopened)) << qPrintable(server->errors);

    QElapsedTimer clock;
    clock.start();
    server->signal(SIGTERM);
    const bool ended = server->finishes();
    std::printf("  SIGTERM to exit: %lld ms\n", static_cast<long long>(clock.elapsed()));
    ASSERT_TRUE(ended) << "still running " << clock.elapsed() << " ms after SIGTERM";
    EXPECT_LE(clock.elapsed(), kBoundMs);
    EXPECT_EQ(server->process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server->process.exitCode(), 0);
    EXPECT_TRUE(server->errors.contains(u"ccserver: ended after"_qs));

    // Each connection's adds are answered in order: the first `answered` of
    // them, and only those, are stored. An add let go before the signal whose
    // write step came after it is refused, and told so (the signal begins the
    // end: no write step begins); nothing after it is done.
    std::vector<int> answered(kAdders, 0);
    for (int a = 0; a < kAdders; ++a) {
        bool refused = false;
        while (const auto reply = adders[a]->read(2000)) {
            if (reply->text.startsWith(u"@@ERRORAddUserID@@"_qs)) {
                EXPECT_TRUE(reply->text.contains(u"The program is ending"_qs)) << qPrintable(reply->text);
                refused = true;
                continue;
            }
            EXPECT_EQ(reply->text, u"@@AddUserIDIsDone@@"_qs);
            EXPECT_FALSE(refused) << "done after a refusal";
            ++answered[a];
        }
    }
    Db current = openCurrent();
    ASSERT_TRUE(current);
    QSet<QString> stored; // the table comes with the first account stored
    const QString users = u"CCUsersFileZCC"_qs;
    if (current->tableExists(users)) {
        auto rows = current->openRecordset(u"Select UserID From "_qs + users, cc::engine::RecordsetType::Snapshot);
        for (; !rows->eof(); rows->moveNext())
            stored.insert(rows->value(0).toString().trimmed());
        rows->close();
    }
    current->close();
    int answeredInAll = 0;
    for (int a = 0; a < kAdders; ++a) {
        answeredInAll += answered[a];
        for (int n = 0; n < kAddsEach; ++n)
            EXPECT_EQ(stored.contains(idOf(a, n)), n < answered[a]) << qPrintable(idOf(a, n));
    }
    std::printf("  adds answered and stored: %d of %d\n", answeredInAll, kAdders * kAddsEach);
    EXPECT_LT(answeredInAll, kAdders * kAddsEach); // the end came while they went on
}

// A connection's request held by a close-all, and the same connection's next
// request sent once the services are open again, while the held requests of
// many connections still go on a slice at a time: the next one is answered
// after the held one, and sees what it stored. Before, the later request, which
// the gate no longer held, was answered first, and a client that had just added
// an account was told that it did not exist.
TEST_F(CloseUnderTraffic, ARequestSentAfterTheOpeningIsAnsweredAfterTheSameConnectionsHeldOne)
{
    constexpr int kAdders = 50;
    constexpr int kAddsEach = 20;
    ASSERT_NO_FATAL_FAILURE(startServer("[Server]\nTestWritePauseMicroseconds=1000\n"));
    TestClient asker = userIdClient();
    ASSERT_TRUE(asker.isConnected());
    std::vector<std::unique_ptr<TestClient>> adders;
    TestClient confirming = client();
    ASSERT_NO_FATAL_FAILURE(holdAddsAtTheClose(adders, kAdders, kAddsEach, confirming));
    asker.send(addUserRequest(u"C1"_qs)); // held behind all the others
    ASSERT_TRUE(asker.serverHasRead());
    confirming.send(kAccepted);
    ASSERT_TRUE(server->waitForError(kReopened)) << qPrintable(server->errors);

    asker.send(u"@@FindUserID@@C1"_qs);
    EXPECT_EQ(asker.readText(), u"@@AddUserIDIsDone@@"_qs);
    const QString found = asker.readText();
    EXPECT_TRUE(found.startsWith(u"@@UserIDFound@@Clerk C1"_qs)) << qPrintable(found.left(60));
    EXPECT_TRUE(asker.quietFor(300));
}

} // namespace close_under_traffic_test
