// A failed open inside a client request fails that request with the failure
// reply and the server goes on serving, the same connection included.
#include "db/Openers.h"

#include "support/DbFilesTestSupport.h"

#include "net/Delivery.h"
#include "support/ClientOf.h"
#include "support/TestClient.h"
#include "support/TestServer.h"
#include "support/AwaitTask.h"

namespace opener_requests_test {

using namespace cc::db;
using namespace cc::db::test;
using cc::test::TestClient;
using cc::test::TestServer;

namespace {

QCoro::Task<> openCustomer(cc::net::ConnectionPtr conn, QString)
{
    SlotDatabases &slot = slotDatabases(*conn);
    cc::test::awaitTask(OpenFileCustomerOnline(slot));
    co_await cc::net::standardReplyLoop(conn, QStringLiteral("@@Opened@@%1").arg(slot.DepoDatabase->isOpen()));
}

cc::net::DispatchTablePtr openerTable()
{
    auto table = std::make_shared<cc::net::DispatchTable>();
    table->add(QStringLiteral("@@OpenCustomer@@"), 1, openCustomer);
    return table;
}

class OpenerRequestsTest : public DbFilesTest {};

} // namespace

TEST_F(OpenerRequestsTest, AFailedOpenFailsTheRequestAndTheServerGoesOn)
{
    // The current database carries another log-in's password.
    MakeDataFolder();
    createWith(databasePath(DbFile::Current), localPassword());

    TestServer::Options options;
    options.family = cc::net::Family::ClientModule;
    options.table = openerTable();
    TestServer server(options);
    TestClient client = cc::test::clientOf(server);

    // Unattended: box R takes its default (Retry) until the bound, then the request fails.
    client.send(QStringLiteral("@@OpenCustomer@@"));
    EXPECT_EQ(client.readText(), QStringLiteral("@@ERROROpenCustomer@@The database cannot be opened."));
    boxes->queueAnswer(cc::ui::Answer::Cancel);
    client.send(QStringLiteral("@@OpenCustomer@@"));
    EXPECT_EQ(client.readText(), QStringLiteral("@@ERROROpenCustomer@@The database cannot be opened."));
    EXPECT_EQ(boxes->messages().size(), 4 + 1);

    // The file is made again by the next open, with this log-in's password.
    QFile::remove(databasePath(DbFile::Current));
    client.send(QStringLiteral("@@OpenCustomer@@"));
    EXPECT_EQ(client.readText(), QStringLiteral("@@Opened@@1"));
    EXPECT_TRUE(client.isConnected());
}

} // namespace opener_requests_test
