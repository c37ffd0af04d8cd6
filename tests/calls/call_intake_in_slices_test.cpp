// Many sales calls ready at once, through the real server, beside a client
// that asks something else. The server's test setting [Server]
// TestWritePauseMicroseconds makes each write step stand still 60 ms, as on a
// much larger file, so that the calls written in one go would keep the one
// thread for about a second (long beside any delay of this test's own on a
// busy machine); the slice ([Server] TurnSliceMilliseconds, 30 ms) then holds
// one of them. The calls arrive while the first of them is written. Once the
// first confirmation has come, a "@@FindUserID@@" is sent: it must be answered
// while calls are still to be confirmed (not behind all of them), every call
// confirmed by then must be stored already, and in the end every call is
// confirmed once, with a number of its own, and stored once.
//
// Calls still waiting in that line when the program ends (SIGTERM), or whose
// client has left meanwhile, are not written at all: what is stored is what
// was confirmed, and a call sent again once it went unconfirmed is stored
// once. Where the clients leave, the server's test setting [Test]
// HoldWritesWhileFileExists holds every call in line until the test removes
// its file, once the clients' closes have reached the server.
//
// A client that ends its sending side (a half-close) or closes right behind
// its call: a call that has not begun its write when the end has reached the
// server writes nothing, draws no number and is answered in its place with
// its error reply, before the requests sent behind it; one whose write began
// first is stored and confirmed. The end is found also behind bytes the
// server has not read.
#include "CallsServer.h"

#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/KeyRing.h"
#include "trnsvc/ModuleTests.h"
#include "useridsvc/UserIdDispatch.h"

#include <QFile>
#include <QMap>
#include <QMultiMap>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>

namespace call_intake_in_slices_test {

using namespace cc::calls::test;

namespace {

constexpr int kCalls = 16;

QString referenceOf(int client)
{
    return QStringLiteral("WS01/SL%1").arg(client);
}

// The first of the clients that has a message, awaited while the server
// works towards one.
std::optional<std::size_t> firstWithAMessage(const std::vector<std::unique_ptr<TestClient>> &clients,
                                             const cc::test::WorkingProcess &server)
{
    std::optional<std::size_t> first;
    cc::test::whileItWorksWaiting(server, [&](int ms) {
        std::vector<pollfd> descriptors;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            if (!clients[i]->quietFor(0)) {
                first = i;
                return true;
            }
            descriptors.push_back({int(clients[i]->descriptor()), POLLIN, 0});
        }
        ::poll(descriptors.data(), descriptors.size(), ms);
        return false;
    });
    return first;
}

// Confirmation numbers by reference number.
using Calls = QMultiMap<QString, QString>;

// The settings file's name for the file that holds the writes, in the program folder.
constexpr char kHoldFile[] = "hold-writes";

// The settings of a server whose postings write only while the hold file is gone.
QByteArray holdingSettings(const QByteArray &serverKeys)
{
    return "[Server]\n" + serverKeys + "[Database]\nSync=Off\n[Test]\nHoldWritesWhileFileExists=" + kHoldFile + "\n";
}

// While it lives, the process stands still (SIGSTOP) as a long write keeps it:
// what reaches it meanwhile waits unread in its sockets. Continued at the end.
class StandingStill {
public:
    explicit StandingStill(qint64 pid)
        : pid_(pid_t(pid))
    {
        ::kill(pid_, SIGSTOP);
    }
    ~StandingStill() { ::kill(pid_, SIGCONT); }
    StandingStill(const StandingStill &) = delete;
    StandingStill &operator=(const StandingStill &) = delete;

private:
    pid_t pid_;
};

// The call of a client, with its own reference number.
QString callOf(int client)
{
    return u"0@@SaveCallCycle@@MOD01"_qs
        + successCall().put({{141, referenceOf(client).leftJustified(20)}, {601, u"0 "_qs}}).text();
}

// The confirmation number of a reply; empty for another reply.
QString confirmedNumber(const QString &reply)
{
    return reply.startsWith(kAccepted) ? reply.mid(kAccepted.size(), 12) : QString();
}

// The serial of a confirmation number ("C/CC/0000012": 12).
int serialOf(const QString &number)
{
    return number.mid(5).toInt();
}

// The error reply of a call result, whatever its message.
bool isCallsErrorReply(const QString &reply)
{
    return reply.startsWith(u"@@ERRORSaveCallCycle@@");
}

const QString kModuleTest = QStringLiteral("@@TestModule@@0");

class CallIntakeInSlices : public CallsServer {
protected:
    // Clients on the transaction port that send at once, not after a delay.
    std::vector<std::unique_ptr<TestClient>> callers(int count) const
    {
        std::vector<std::unique_ptr<TestClient>> made;
        for (int i = 0; i < count; ++i) {
            made.push_back(std::make_unique<TestClient>(ports.transaction, serverVersionTag(),
                                                        cc::master::test::kTransactionPassword, server->working()));
            made.back()->sendWithoutDelay();
        }
        return made;
    }

    QString holdFile() const { return QDir(folder()).filePath(QLatin1String(kHoldFile)); }
    // From now on no posting is given its turn to write.
    bool holdWrites() const
    {
        QFile hold(holdFile());
        return hold.open(QIODevice::WriteOnly);
    }
    // The postings in line go on.
    bool releaseWrites() const { return QFile::remove(holdFile()); }

    // With the writes held, a call of `client` and `moduleTests` module tests
    // behind it in one write: the call waits in line for its turn to write.
    void sendHeldCall(TestClient &to, int client, int moduleTests) const
    {
        ASSERT_TRUE(holdWrites());
        QByteArray write = to.requestFrame(callOf(client));
        const QByteArray moduleTest = to.requestFrame(kModuleTest);
        for (int i = 0; i < moduleTests; ++i)
            write += moduleTest;
        to.sendRaw(write);
    }

    // Reads the confirmation of each client, acknowledges it and adds its number.
    void takeConfirmations(const std::vector<std::unique_ptr<TestClient>> &clients, int count,
                           QMap<QString, QString> &confirmed)
    {
        for (int i = 0; i < count; ++i) {
            const QString number = confirmedNumber(clients[std::size_t(i)]->readText());
            ASSERT_FALSE(number.isEmpty()) << i << " was not confirmed";
            clients[std::size_t(i)]->send(kAccepted);
            confirmed.insert(referenceOf(i), number);
        }
    }

    // The call of `client` sent again on a new connection, behind those of the
    // others that left: by its confirmation their turns are over.
    void sendAgain(int client, QMap<QString, QString> &confirmed)
    {
        TestClient again = transaction();
        again.send(callOf(client));
        const QString number = confirmedNumber(again.readText());
        ASSERT_FALSE(number.isEmpty()) << "the call sent again was not confirmed";
        again.send(kAccepted);
        confirmed.insert(referenceOf(client), number);
    }

    // The confirmation numbers of the intake's calls stored in the year's
    // record card, by reference number (read once the server has stopped).
    Calls storedCalls()
    {
        Calls stored;
        const Db history = openHistory();
        if (!history)
            return stored;
        const QString card = tableStarting(*history, u"RecordCard"_qs);
        if (card.isEmpty()) { // no call stored at all
            history->close();
            return stored;
        }
        for (const QVariantMap &row : rows(*history, card)) {
            const QString reference = row.value(u"RefNumber"_qs).toString().trimmed();
            if (reference.startsWith(u"WS01/SL"))
                stored.insert(reference, row.value(u"ConfirmNumberTRN"_qs).toString().trimmed());
        }
        history->close();
        return stored;
    }

    // How many of the calls the year's record card holds, read beside the
    // running server the way another program reads it: SQLCipher with the
    // file's key, none of this server's engine (whose open would finish a set
    // commit it takes for interrupted, the server's own under way).
    qint64 callsStoredSeenOutside()
    {
        const QByteArray path
            = QFile::encodeName(QDir(folder()).filePath(QStringLiteral("SvrCC/SvTrnCC%1.ZCC").arg(year)));
        const QByteArray key = "PRAGMA key = \""
            + cc::engine::KeyRing::keyText(
                                   cc::engine::KeyRing::rawKey(cc::dataguard::buildPasswordPieces().LocalFilePassword))
            + "\"";
        const QByteArray count = "SELECT count(*) FROM [RecordCard" + QByteArray::number(year)
            + "ZCC] NOT INDEXED WHERE substr(RefNumber, 1, 7) = 'WS01/SL'";
        sqlite3 *db = nullptr;
        sqlite3_stmt *statement = nullptr;
        qint64 stored = -1;
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
            && sqlite3_busy_timeout(db, 5000) == SQLITE_OK
            && sqlite3_exec(db, key.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(db, count.constData(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            stored = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close_v2(db);
        return stored;
    }
};

} // namespace

TEST_F(CallIntakeInSlices, AUserIdRequestIsServedBetweenSlicesOfCallsReadyAtOnce)
{
    // Paid in cash: no credit tables are needed. Commits that do not wait for
    // the disk keep the slices to the writes, whatever the disk of the machine.
    ASSERT_NO_FATAL_FAILURE(
        PriceListServer::startServer("[Server]\nTestWritePauseMicroseconds=60000\n[Database]\nSync=Off\n"));
    std::vector<std::unique_ptr<TestClient>> callers;
    for (int i = 0; i < kCalls; ++i) {
        callers.push_back(std::make_unique<TestClient>(ports.transaction, serverVersionTag(),
                                                       cc::master::test::kTransactionPassword, server->working()));
        callers.back()->sendWithoutDelay();
    }
    TestClient userId(ports.userId, serverVersionTag(), cc::master::test::kLinkPassword, server->working());
    userId.sendWithoutDelay();

    for (int i = 0; i < kCalls; ++i)
        callers[std::size_t(i)]->send(
            u"0@@SaveCallCycle@@MOD01"_qs
            + successCall().put({{141, referenceOf(i).leftJustified(20)}, {601, u"0 "_qs}}).text());
    // The first confirmation, whichever call it is: the first slice has been stored.
    ASSERT_TRUE(firstWithAMessage(callers, server->working())) << "no call was confirmed";

    userId.send(cc::useridsvc::kFindUserID.toString() + cc::text::padRight(u"NOBODY", 20));
    ASSERT_FALSE(userId.readText().isEmpty()) << "no answer to the user-ID request";
    int confirmedBefore = 0;
    for (const auto &caller : callers)
        confirmedBefore += caller->quietFor(0) ? 0 : 1;
    EXPECT_LT(confirmedBefore, kCalls) << "the user-ID request was answered only after every call";
    EXPECT_GE(callsStoredSeenOutside(), confirmedBefore) << "a call was confirmed before it was stored";

    QStringList numbers;
    for (int i = 0; i < kCalls; ++i) {
        const QString reply = callers[std::size_t(i)]->readText();
        ASSERT_TRUE(reply.startsWith(kAccepted)) << i << ": " << qPrintable(reply);
        numbers << reply.mid(kAccepted.size(), 12);
        callers[std::size_t(i)]->send(kAccepted);
    }
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), kCalls) << qPrintable(numbers.join(u' '));

    // Each call stored once, under the number its confirmation gave.
    ASSERT_TRUE(stop());
    const Db history = openHistory();
    ASSERT_TRUE(history);
    QStringList stored;
    for (const QVariantMap &row : rows(*history, tableStarting(*history, u"RecordCard"_qs)))
        stored << row.value(u"ConfirmNumberTRN"_qs).toString().trimmed();
    history->close();
    stored.sort();
    numbers.sort();
    EXPECT_EQ(stored, numbers);
}

// SIGTERM while calls wait in line for their turn to write: those whose write
// step had not begun write nothing, so every call stored was confirmed; sent
// again to the next start, each unconfirmed call is stored once.
TEST_F(CallIntakeInSlices, CallsWaitingInLineWhenTheProgramEndsAreNotStoredUnconfirmed)
{
    ASSERT_NO_FATAL_FAILURE(
        PriceListServer::startServer("[Server]\nTestWritePauseMicroseconds=60000\n[Database]\nSync=Off\n"));
    std::vector<std::unique_ptr<TestClient>> clients = callers(kCalls);
    for (int i = 0; i < kCalls; ++i)
        clients[std::size_t(i)]->send(callOf(i));
    // The first confirmation: the rest wait in line, a slice at a time.
    ASSERT_TRUE(firstWithAMessage(clients, server->working())) << "no call was confirmed";
    ASSERT_TRUE(stop());

    QMap<QString, QString> confirmed;
    for (int i = 0; i < kCalls; ++i) {
        for (QString reply = clients[std::size_t(i)]->readText(); !reply.isEmpty();
             reply = clients[std::size_t(i)]->readText()) {
            const QString number = confirmedNumber(reply);
            ASSERT_FALSE(number.isEmpty()) << i << ": " << qPrintable(reply);
            ASSERT_FALSE(confirmed.contains(referenceOf(i))) << i << " was confirmed twice";
            confirmed.insert(referenceOf(i), number);
        }
    }
    ASSERT_LT(confirmed.size(), kCalls) << "no call waited in line at the end";
    const Calls stored = storedCalls();
    EXPECT_EQ(stored, Calls(confirmed)) << "a call was stored without its confirmation";

    // The clients send the unconfirmed calls to the next start.
    clients.clear();
    ASSERT_NO_FATAL_FAILURE(PriceListServer::startServer("[Database]\nSync=Off\n"));
    for (int i = 0; i < kCalls; ++i) {
        if (confirmed.contains(referenceOf(i)))
            continue;
        TestClient again = transaction();
        again.send(callOf(i));
        const QString number = confirmedNumber(again.readText());
        ASSERT_FALSE(number.isEmpty()) << i << " was not confirmed when sent again";
        again.send(kAccepted);
        confirmed.insert(referenceOf(i), number);
    }
    ASSERT_TRUE(stop());
    EXPECT_EQ(storedCalls(), Calls(confirmed)) << "a call was stored twice or not at all";
}

// Clients that leave while their calls wait in line: those calls write
// nothing; the clients that stay are confirmed and stored as ever, and a
// call sent again on a new connection is stored once.
TEST_F(CallIntakeInSlices, ACallWhoseClientLeavesWhileItWaitsForItsTurnIsNotStored)
{
    constexpr int kLeaving = 4;
    // Each write step stands still a while (the start's too, so not long:
    // a server that stands still for seconds in a row idles, and the wait for
    // its start gives up on it).
    ASSERT_NO_FATAL_FAILURE(PriceListServer::startServer(holdingSettings("TestWritePauseMicroseconds=60000\n")));
    std::vector<std::unique_ptr<TestClient>> clients = callers(kCalls);
    const int staying = kCalls - kLeaving;
    for (int i = 0; i < staying; ++i)
        clients[std::size_t(i)]->send(callOf(i));
    ASSERT_TRUE(firstWithAMessage(clients, server->working())) << "no call was confirmed";
    // The calls still in line, and those that come, wait from now on.
    ASSERT_TRUE(holdWrites());
    // Behind the others in line: they leave once the server has read their
    // calls, and their turns come once their closes have reached it.
    for (int i = staying; i < kCalls; ++i)
        clients[std::size_t(i)]->send(callOf(i));
    for (int i = staying; i < kCalls; ++i)
        ASSERT_TRUE(clients[std::size_t(i)]->serverHasRead()) << i;
    for (int i = staying; i < kCalls; ++i)
        ASSERT_TRUE(clients[std::size_t(i)]->closeReachingServer()) << i;
    ASSERT_TRUE(releaseWrites());

    QMap<QString, QString> confirmed;
    ASSERT_NO_FATAL_FAILURE(takeConfirmations(clients, staying, confirmed));
    ASSERT_NO_FATAL_FAILURE(sendAgain(staying, confirmed));
    ASSERT_TRUE(stop());
    EXPECT_EQ(storedCalls(), Calls(confirmed)) << "a call whose client left was stored, or a call was stored twice";
}

// Clients that post a call and close at once, while the calls of others wait
// in line: their calls and closes reach the server while it stands still (as
// a long write ahead of theirs would keep it), and the line goes on as it
// moves again. A read of a connection takes its call, not yet the close
// behind it, which a later turn of the loop reads; the call's turn to write
// comes in between, at once or with the slice that begins the next turn,
// before the events found ready then are served. So each close has arrived,
// unread, before its call's write. None of their calls is stored; the
// others' are confirmed and stored once, and a call sent again is stored once.
TEST_F(CallIntakeInSlices, CallsWhoseClientsCloseAtOnceWhileWritesWaitAreNotStored)
{
    constexpr int kLeaving = 4;
    // One slice writes the whole line once it goes on.
    ASSERT_NO_FATAL_FAILURE(PriceListServer::startServer(holdingSettings("TurnSliceMilliseconds=60000\n")));
    ASSERT_TRUE(holdWrites());
    const int staying = kCalls - kLeaving;
    std::vector<std::unique_ptr<TestClient>> clients = callers(staying);
    for (int i = 0; i < staying; ++i)
        clients[std::size_t(i)]->send(callOf(i));
    for (int i = 0; i < staying; ++i)
        ASSERT_TRUE(clients[std::size_t(i)]->serverHasRead()) << i;
    {
        const StandingStill still(server->process.processId());
        std::vector<std::unique_ptr<TestClient>> leaving = callers(kLeaving);
        for (int i = 0; i < kLeaving; ++i) {
            leaving[std::size_t(i)]->send(callOf(staying + i));
            ASSERT_TRUE(leaving[std::size_t(i)]->closeReachingServer()) << staying + i;
        }
        ASSERT_TRUE(releaseWrites());
    }

    QMap<QString, QString> confirmed;
    ASSERT_NO_FATAL_FAILURE(takeConfirmations(clients, staying, confirmed));
    ASSERT_NO_FATAL_FAILURE(sendAgain(staying, confirmed));
    ASSERT_TRUE(stop());
    EXPECT_EQ(storedCalls(), Calls(confirmed))
        << "a call whose client closed before its write was stored, or a call was stored twice";
}

// A call alone, or with a module test behind it in the same write, and then
// the client's half-close, which reaches the server while the call waits for
// its turn to write: the call writes nothing, draws no number and gets one
// error reply, in its place; the module test is answered after it; then the
// connection closes. The next call confirmed gets the number after the last
// one drawn, and only the calls confirmed are stored. Before, the call was
// neither stored nor answered, and the client, which pairs replies with its
// requests in order, took the module test's reply for its call's.
TEST_F(CallIntakeInSlices, ACallWhoseClientEndsItsSideBeforeItsWriteIsAnsweredInItsPlace)
{
    ASSERT_NO_FATAL_FAILURE(PriceListServer::startServer(holdingSettings({})));
    QMap<QString, QString> confirmed;
    ASSERT_NO_FATAL_FAILURE(sendAgain(0, confirmed));
    const struct {
        const char *name;
        int moduleTests; // behind the call, in the same write
    } cases[] = {
        {"the call alone", 0},
        {"a module test behind it", 1},
    };
    int client = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestClient ending = transaction();
        ASSERT_NO_FATAL_FAILURE(sendHeldCall(ending, client, c.moduleTests));
        ASSERT_TRUE(ending.serverHasRead());
        ASSERT_TRUE(ending.endSendingReachingServer());
        ASSERT_TRUE(releaseWrites());

        const QString reply = ending.readText();
        EXPECT_TRUE(isCallsErrorReply(reply)) << qPrintable(reply);
        for (int i = 0; i < c.moduleTests; ++i)
            EXPECT_EQ(ending.readText(), cc::trnsvc::kModuleExists) << i;
        EXPECT_TRUE(ending.waitForClosed());
        EXPECT_TRUE(ending.quietFor(0)) << "more than one reply each";
        ++client;
    }
    ASSERT_NO_FATAL_FAILURE(sendAgain(client, confirmed));
    EXPECT_EQ(serialOf(confirmed.value(referenceOf(client))), serialOf(confirmed.value(referenceOf(0))) + 1)
        << "a call answered with its error drew a number";
    ASSERT_TRUE(stop());
    EXPECT_EQ(storedCalls(), Calls(confirmed)) << "a call answered with its error was stored";
}

// Without a hold, clients that end their side behind their calls: a call
// whose write began before the end arrived is stored and confirmed (the end
// stands for its acknowledgement, which can no longer come), one whose write
// had not is answered with its error reply and not stored. Right behind the
// call, or once the server has read it, which of the two a call meets is a
// matter of timing; once its confirmation has come it was stored. Whichever,
// each call gets one reply, and the reply says what the store holds.
TEST_F(CallIntakeInSlices, ACallWhoseClientEndsItsSideBehindItIsConfirmedOnlyWhenStored)
{
    ASSERT_NO_FATAL_FAILURE(PriceListServer::startServer("[Database]\nSync=Off\n"));
    enum class EndComes { RightBehind, OnceRead, OnceConfirmed };
    const struct {
        const char *name;
        EndComes when;
    } cases[] = {
        {"right behind the call", EndComes::RightBehind},
        {"once the server has read the call", EndComes::OnceRead},
        {"once the call is confirmed", EndComes::OnceConfirmed},
    };
    constexpr int kCallsEach = 6;
    QMap<QString, QString> confirmed;
    int client = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < kCallsEach; ++i, ++client) {
            TestClient ending = transaction();
            ending.send(callOf(client));
            if (c.when == EndComes::OnceRead) {
                ASSERT_TRUE(ending.serverHasRead()) << client;
            }
            QString reply;
            if (c.when == EndComes::OnceConfirmed)
                reply = ending.readText();
            ASSERT_TRUE(ending.endSendingReachingServer()) << client;
            if (c.when != EndComes::OnceConfirmed)
                reply = ending.readText();

            const QString number = confirmedNumber(reply);
            if (!number.isEmpty())
                confirmed.insert(referenceOf(client), number);
            else
                EXPECT_TRUE(c.when != EndComes::OnceConfirmed && isCallsErrorReply(reply))
                    << client << ": " << qPrintable(reply);
            EXPECT_TRUE(ending.waitForClosed()) << client;
            EXPECT_TRUE(ending.quietFor(0)) << client << " got more than one reply";
        }
    }
    ASSERT_TRUE(stop());
    EXPECT_EQ(storedCalls(), Calls(confirmed)) << "a call was stored unconfirmed, or confirmed and not stored";
}

// A call with 160 KB of module tests pipelined behind it, then the client's
// close or half-close, which reaches the server while the call waits for its
// turn to write and the server has read only part of what came before the
// end (it reads no further while requests wait): the call's look finds the
// end all the same, and nothing is stored. Before, the look peeked at one
// byte, saw the requests ahead of the close, and stored the call for a
// client that had gone.
TEST_F(CallIntakeInSlices, ACallWhoseClientEndsItsSideBehindMuchUnreadIsNotStored)
{
    ASSERT_NO_FATAL_FAILURE(PriceListServer::startServer(holdingSettings({})));
    const struct {
        const char *name;
        bool halfClose; // reads on; else closes altogether
    } cases[] = {
        {"a close", false},
        {"a half-close", true},
    };
    int client = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestClient ending = transaction();
        const int moduleTests = int(160 * 1024 / ending.requestFrame(kModuleTest).size()) + 1;
        ASSERT_NO_FATAL_FAILURE(sendHeldCall(ending, client, moduleTests));
        if (c.halfClose) {
            ASSERT_TRUE(ending.endSendingReachingServer());
        } else {
            ASSERT_TRUE(ending.closeReachingServer());
        }
        EXPECT_GT(ending.unreadAtServer().value_or(0), 0) << "the server read all before the end";
        ASSERT_TRUE(releaseWrites());
        if (c.halfClose) {
            const QString reply = ending.readText();
            EXPECT_TRUE(isCallsErrorReply(reply)) << qPrintable(reply);
            EXPECT_EQ(ending.readText(), cc::trnsvc::kModuleExists);
            ending.close();
        }
        ASSERT_TRUE(ending.serverHasClosed());
        ++client;
    }
    // Their connections have ended, their calls answered or not: a call sent
    // now is stored and confirmed as ever.
    QMap<QString, QString> confirmed;
    ASSERT_NO_FATAL_FAILURE(sendAgain(client, confirmed));
    ASSERT_TRUE(stop());
    EXPECT_EQ(storedCalls(), Calls(confirmed)) << "a call whose client had ended its side was stored";
}

} // namespace call_intake_in_slices_test
