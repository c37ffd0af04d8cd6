// Client-module requests whose current database does not open (it carries
// another log-in's password), served by their real handlers over loopback: a
// change test that changes nothing is allowed without opening anything, one
// that changes something is refused, and a price-list download whose price
// types cannot be read still ends with its end marker and a count of 0.
#include "clientsvc/ClientModuleDispatch.h"
#include "master/InUseLockCommands.h"
#include "master/pricelist/PriceListSenders.h"
#include "platform/text/Padding.h"

#include "support/ClientOf.h"
#include "support/DbFilesTestSupport.h"
#include "support/TestClient.h"
#include "support/TestServer.h"

namespace unopened_current_database_test {

using namespace cc::db;
using namespace cc::db::test;
using cc::text::padRight;

namespace {

const QString kOk = QStringLiteral("@@TestChangingSubRouteSalesmanIsOK@@ 0");

class UnopenedCurrentDatabase : public DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        MakeDataFolder();
        createWith(databasePath(DbFile::Current), localPassword());
        auto table = std::make_shared<cc::net::DispatchTable>();
        using namespace cc::clientsvc;
        table->add(kTestChangingSubrouteSalesmanForGeoHierarchy.toString(), 1,
                   cc::master::TestChangingSubrouteSalesmanForGeoHierarchy);
        table->add(kTestChangingSubrouteSalesman.toString(), 1, cc::master::TestChangingSubrouteSalesman);
        table->add(kGetAllPriceList.toString(), 1, cc::master::pricelist::GetAllPriceList);
        cc::test::TestServer::Options options;
        options.family = cc::net::Family::ClientModule;
        options.table = table;
        server = std::make_unique<cc::test::TestServer>(options);
    }

    void TearDown() override
    {
        server.reset();
        DbFilesTest::TearDown();
    }

    static QString test(const QString &current, const QString &next)
    {
        return QStringLiteral("@@TestChangingSubrouteSalesman@@") + padRight(u"SR1", 20) + padRight(next, 20)
               + padRight(current, 20) + padRight(current, 20);
    }

    static QString geoTest(const QString &current, const QString &next)
    {
        return QStringLiteral("@@TestChangingSubrouteSalesmanForGeoHierarchy@@") + padRight(u"SR1", 20)
               + padRight(current, 20) + padRight(next, 20);
    }

    std::unique_ptr<cc::test::TestServer> server;
};

} // namespace

TEST_F(UnopenedCurrentDatabase, AChangeTestThatChangesNothingIsAllowedWithoutOpeningAnything)
{
    cc::test::TestClient client = cc::test::clientOf(*server);
    for (const QString &request : {test(u"S1"_qs, u"SR1"_qs), geoTest(u"S1"_qs, u"S1"_qs)}) {
        client.send(request);
        EXPECT_EQ(client.readText(), kOk) << qPrintable(request.left(48));
    }
    EXPECT_TRUE(boxes->messages().isEmpty()) << "nothing was opened";

    // A change has to look at the locks: without the database it is refused.
    client.send(geoTest(u"S1"_qs, u"S2"_qs));
    EXPECT_TRUE(client.readText(20000).startsWith(QStringLiteral("@@ERRORChangingSubRouteSalesman@@")));
}

TEST_F(UnopenedCurrentDatabase, APriceListDownloadWhosePriceTypesCannotBeReadEndsWithACountOfZero)
{
    cc::test::TestClient client = cc::test::clientOf(*server);
    client.send(QStringLiteral("@@GetAllPriceList@@*"));
    EXPECT_EQ(client.readText(20000), QStringLiteral("@@SendingPriceListFinished@@0"));
    EXPECT_TRUE(client.quietFor(500));
}

} // namespace unopened_current_database_test
