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
#include "CallsServer.h"

#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/KeyRing.h"
#include "useridsvc/UserIdDispatch.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

#include <poll.h>
#include <sqlite3.h>

namespace call_intake_in_slices_test {

using namespace cc::calls::test;

namespace {

constexpr int kCalls = 16;

QString referenceOf(int client)
{
    return QStringLiteral("WS01/SL%1").arg(client);
}

// The first of the clients that has a message, waiting for one up to `ms`.
std::optional<std::size_t> firstWithAMessage(const std::vector<std::unique_ptr<TestClient>> &clients, int ms)
{
    const QDeadlineTimer deadline(ms);
    for (;;) {
        std::vector<pollfd> descriptors;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            if (!clients[i]->quietFor(0))
                return i;
            descriptors.push_back({int(clients[i]->descriptor()), POLLIN, 0});
        }
        if (deadline.hasExpired())
            return std::nullopt;
        ::poll(descriptors.data(), descriptors.size(), int(std::max<qint64>(deadline.remainingTime(), 1)));
    }
}

class CallIntakeInSlices : public CallsServer {
protected:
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
    PriceListServer::startServer("[Server]\nTestWritePauseMicroseconds=60000\n[Database]\nSync=Off\n");
    std::vector<std::unique_ptr<TestClient>> callers;
    for (int i = 0; i < kCalls; ++i) {
        callers.push_back(std::make_unique<TestClient>(ports.transaction, serverVersionTag(),
                                                       cc::master::test::kTransactionPassword));
        callers.back()->sendWithoutDelay();
    }
    TestClient userId(ports.userId, serverVersionTag(), cc::master::test::kLinkPassword);
    userId.sendWithoutDelay();

    for (int i = 0; i < kCalls; ++i)
        callers[std::size_t(i)]->send(
            u"0@@SaveCallCycle@@MOD01"_qs
            + successCall().put({{141, referenceOf(i).leftJustified(20)}, {601, u"0 "_qs}}).text());
    // The first confirmation, whichever call it is: the first slice has been stored.
    ASSERT_TRUE(firstWithAMessage(callers, cc::test::serverWait(8000))) << "no call was confirmed";

    userId.send(cc::useridsvc::kFindUserID.toString() + cc::text::padRight(u"NOBODY", 20));
    ASSERT_FALSE(userId.readText(cc::test::serverWait(8000)).isEmpty()) << "no answer to the user-ID request";
    int confirmedBefore = 0;
    for (const auto &caller : callers)
        confirmedBefore += caller->quietFor(0) ? 0 : 1;
    EXPECT_LT(confirmedBefore, kCalls) << "the user-ID request was answered only after every call";
    EXPECT_GE(callsStoredSeenOutside(), confirmedBefore) << "a call was confirmed before it was stored";

    QStringList numbers;
    for (int i = 0; i < kCalls; ++i) {
        const QString reply = callers[std::size_t(i)]->readText(cc::test::serverWait(8000));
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

} // namespace call_intake_in_slices_test
