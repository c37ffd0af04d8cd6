// The salesman of a sub-route, through the real server: a save that gives the
// sub-route another salesman stores the save and the hand-over of its
// customers together or nothing of either; a salesman code that no counter
// table can be named after is refused as the node codes are.
#include "GeographyServer.h"

#include "platform/engine/FileConnection.h"
#include "schema/Creators.h"
#include "support/TextPrinters.h"

#include <sqlite3.h>

namespace sub_route_salesman_test {

using namespace cc::master::geography::test;

namespace {

const QString kSubRoute = QStringLiteral("ServerGeographicSubRoute");
const QString kRefused = QStringLiteral("@@ERRORADDGeography@@The record could not be saved.");

QString countField(int rows)
{
    return pad(QLatin1Char(' ') + QString::number(rows), 10);
}

class SubRouteSalesman : public GeographyServer {
protected:
    // Runs `sql` on the current database as it is stored, while no server runs.
    void runOnCurrent(const char *sql)
    {
        auto db = openCurrent();
        char *message = nullptr;
        const int rc = sqlite3_exec(cc::engine::FileConnection::find(currentDatabase())->db(), sql, nullptr, nullptr,
                                    &message);
        EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        closeCurrent(db);
    }

    // Saves SR1 with `salesman` and a name; the reply.
    QString saveSubRoute(cc::test::TestClient &depot, const QString &salesman, const QString &name)
    {
        Node node{QStringLiteral("SR1"), name};
        node.salesman = salesman;
        depot.send(addGeography(kSubRoute, node));
        return depot.readText();
    }
};

} // namespace

// The customers' table refuses the change of their salesman (a trigger stands
// for a write the engine refuses: a constraint, a full disk, a damaged table).
// The save that would hand them over fails whole, with the command's error:
// the sub-route keeps its name and salesman, the customers and counters stay
// as they were. So a later save with the same salesman, once the table takes
// writes again, still hands them over (before, the failed hand-over left the
// new salesman stored and the later save found nothing to hand over).
TEST_F(SubRouteSalesman, AHandOverThatFailsFailsTheWholeSaveAndALaterSaveHandsOver)
{
    ASSERT_NO_FATAL_FAILURE(makeDemoFolder());
    {
        auto db = openCurrent();
        cc::schema::CreateCustomerTable(*db, kSuffix);
        cc::schema::CreateGeographicTable(*db, kSubRoute, kSuffix);
        cc::schema::CreateOutletPositionTable(*db, cc::schema::OutletLevel::Salesman, kSuffix,
                                              cc::schema::NodeCode{QStringLiteral("S1")});
        db->execute(QStringLiteral("Insert into OutletPositionSalesmanS1ZCC (KeyCode, TotalOpenOutlets) values ('T1', 2)"));
        for (const char *code : {"C1", "C2"})
            db->execute(QStringLiteral("Insert into ServerMasterCustomerZCC (Code, HandleBySalesman, UnderSubRouteCode, "
                                       "OutletType) values (?, 'S1', 'SR1', 'T1')"),
                        {QString::fromLatin1(code)});
        closeCurrent(db);
    }
    ASSERT_NO_FATAL_FAILURE(startDemo());
    ASSERT_TRUE(saveSubRoute(*client(), QStringLiteral("S1"), QStringLiteral("First")).startsWith(u"@@ADDGeographyDONE@@"));
    ASSERT_TRUE(stop());
    runOnCurrent("CREATE TRIGGER KeepTheSalesman BEFORE UPDATE OF HandleBySalesman ON ServerMasterCustomerZCC "
                 "WHEN NEW.HandleBySalesman <> OLD.HandleBySalesman "
                 "BEGIN SELECT RAISE(ABORT, 'the customers keep their salesman'); END");

    ASSERT_NO_FATAL_FAILURE(startDemo());
    {
        auto depot = client();
        EXPECT_EQ(saveSubRoute(*depot, QStringLiteral("S2"), QStringLiteral("Second")), kRefused);
        depot->send(appendFind(kSubRoute, QStringLiteral("SR1")));
        const QString found = depot->readText();
        ASSERT_EQ(found.mid(17, 10), countField(1)) << qPrintable(found);
        EXPECT_EQ(found.mid(47, 50).trimmed(), QStringLiteral("First")) << "the name of the failed save stored";
        EXPECT_EQ(found.mid(17 + 10 + 250, 20).trimmed(), QStringLiteral("S1")) << "the salesman of the failed save stored";
    }
    ASSERT_TRUE(stop());
    {
        auto db = openCurrent();
        const auto salesmanOf = [&](const char *code) {
            return valueOf(*db,
                           QStringLiteral("Select * from ServerMasterCustomerZCC where Code = '%1'").arg(QLatin1String(code)),
                           QStringLiteral("HandleBySalesman"))
                .toString()
                .trimmed();
        };
        EXPECT_EQ(salesmanOf("C1"), QStringLiteral("S1"));
        EXPECT_EQ(salesmanOf("C2"), QStringLiteral("S1"));
        EXPECT_EQ(valueOf(*db, QStringLiteral("Select * from OutletPositionSalesmanS1ZCC"),
                          QStringLiteral("TotalOpenOutlets"))
                      .toDouble(),
                  2);
        EXPECT_FALSE(db->tableExists(QStringLiteral("OutletPositionSalesmanS2ZCC")));
        closeCurrent(db);
    }

    runOnCurrent("DROP TRIGGER KeepTheSalesman");
    ASSERT_NO_FATAL_FAILURE(startDemo());
    EXPECT_TRUE(saveSubRoute(*client(), QStringLiteral("S2"), QStringLiteral("Second")).startsWith(u"@@ADDGeographyDONE@@"));
    ASSERT_TRUE(stop());
    auto db = openCurrent();
    for (const char *code : {"C1", "C2"})
        EXPECT_EQ(valueOf(*db,
                          QStringLiteral("Select * from ServerMasterCustomerZCC where Code = '%1'").arg(QLatin1String(code)),
                          QStringLiteral("HandleBySalesman"))
                      .toString()
                      .trimmed(),
                  QStringLiteral("S2"))
            << code;
    EXPECT_EQ(valueOf(*db, QStringLiteral("Select * from OutletPositionSalesmanS2ZCC"), QStringLiteral("TotalOpenOutlets"))
                  .toDouble(),
              2);
    closeCurrent(db);
}

// A salesman code with a quote, a semicolon, a bracket or a control character
// could name no counter table: the save is refused with the reply the node
// codes get, nothing stored and no customer handed over. Ordinary codes (a
// blank, a dash, a dot inside) and a blank salesman, with the optional fields
// blank, are saved.
TEST_F(SubRouteSalesman, ACodeNoCounterTableCanBeNamedAfterIsRefusedAndAnOrdinaryOneIsSaved)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();
    depot->send(appendFind(kSubRoute, QStringLiteral("X")));
    ASSERT_TRUE(depot->readText().startsWith(QStringLiteral("@@FindGeography@@")));

    for (const QString &salesman : {QStringLiteral("S'1"), QStringLiteral("S\"1"), QStringLiteral("S`1"),
                                    QStringLiteral("S;1"), QStringLiteral("S[1"), QStringLiteral("S]1"),
                                    QStringLiteral("S\0171"), QStringLiteral("S\1771"), QStringLiteral("\t")}) {
        SCOPED_TRACE(qPrintable(salesman.toUtf8().toHex()));
        EXPECT_EQ(saveSubRoute(*depot, salesman, QString()), kRefused);
        depot->send(appendFind(kSubRoute, QStringLiteral("SR1")));
        EXPECT_EQ(depot->readText(),
                  QStringLiteral("@@FindGeography@@") + countField(0) + QStringLiteral("@@NoFindGeography@@"))
            << "stored";
    }

    for (const QString &salesman : {QStringLiteral("S-1.2 3"), QString(), QStringLiteral("S2")}) {
        SCOPED_TRACE(qPrintable(salesman));
        Node node{QStringLiteral("SR1"), QString()};
        node.salesman = salesman;
        node.distance.clear();
        node.potential.clear();
        depot->send(addGeography(kSubRoute, node));
        EXPECT_TRUE(depot->readText().startsWith(u"@@ADDGeographyDONE@@"));
        depot->send(appendFind(kSubRoute, QStringLiteral("SR1")));
        const QString found = depot->readText();
        EXPECT_EQ(found.mid(17, 10), countField(1)) << qPrintable(found);
        EXPECT_EQ(found.mid(17 + 10 + 250, 20).trimmed(), salesman) << qPrintable(found);
    }
    EXPECT_TRUE(server->running());
}

} // namespace sub_route_salesman_test
