// The pending-order deletes of the transaction table as the server composes it,
// served in-process over loopback: a database that cannot be opened leaves the
// line where it was, so the request gets its failure reply, never the acceptance.
#include "support/DbFilesTestSupport.h"

#include "startup/ServiceComposition.h"
#include "support/ClientOf.h"
#include "support/TestClient.h"
#include "support/TestServer.h"

namespace pending_order_open_failure_test {

using namespace cc::db;
using namespace cc::db::test;
using cc::test::TestClient;
using cc::test::TestServer;

namespace {

QCoro::Task<> nothing(cc::net::ConnectionPtr, QString)
{
    co_return;
}

QString f20(const QString &text)
{
    return text.leftJustified(20);
}

const QString kDirect = QStringLiteral("@@DeletePendingOrder-Direct@@") + f20(u"1"_qs) + f20(u"WS01/INV-0001"_qs)
                        + f20(u"SP-01"_qs);
const QString kBySp = QStringLiteral("@@DeletePendingOrder@@") + f20(u"SP-01"_qs);
const QString kAccepted = QStringLiteral("@@DeletePendingOrder-Accepted@@");

class PendingOrderOpenFailure : public DbFilesTest {
protected:
    QString answer(const QString &request)
    {
        TestServer::Options options;
        options.family = cc::net::Family::Transaction;
        options.table = cc::startup::composeServices({nothing}).transaction;
        TestServer server(options);
        TestClient client = cc::test::clientOf(server);
        client.send(request);
        return client.readText(15000);
    }
};

} // namespace

TEST_F(PendingOrderOpenFailure, BothFilesOpenTheDeletesAreAccepted)
{
    MakeDataFolder();
    EXPECT_EQ(answer(kDirect), kAccepted);
    EXPECT_EQ(answer(kBySp), kAccepted);
}

TEST_F(PendingOrderOpenFailure, AHistoryDatabaseThatCannotBeOpenedFailsTheCancellation)
{
    // This year's history database carries another password.
    MakeDataFolder();
    createWith(databasePath(DbFile::History, u"2031"), mainPassword());
    const QString reply = answer(kDirect);
    EXPECT_TRUE(reply.startsWith(u"@@ERRORDeletePendingOrder-Direct@@"_qs)) << reply.toStdString();
}

TEST_F(PendingOrderOpenFailure, ACurrentDatabaseThatCannotBeOpenedFailsBothDeletes)
{
    // The current database carries another log-in's password.
    MakeDataFolder();
    createWith(databasePath(DbFile::Current), localPassword());
    for (const auto &[request, failure] : {std::pair{kDirect, u"@@ERRORDeletePendingOrder-Direct@@"_qs},
                                           std::pair{kBySp, u"@@ERRORDeletePendingOrder@@"_qs}}) {
        const QString reply = answer(request);
        EXPECT_TRUE(reply.startsWith(failure)) << reply.toStdString();
    }
}

} // namespace pending_order_open_failure_test
