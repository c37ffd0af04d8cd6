// Saving, finding and deleting geography nodes, and the access-date questions,
// through the real server.
#include "GeographyServer.h"
#include "../customerextras/ExtrasServer.h"

#include "schema/Creators.h"
#include "schema/Layouts.h"

#include <QRegularExpression>

namespace geography_records_test {

using namespace cc::master::geography::test;

namespace {

const QString kArea = QStringLiteral("ServerGeographicArea");
const QString kDepo = QStringLiteral("ServerGeographicDepo");
const QString kStockPoint = QStringLiteral("ServerGeographicStockPoint");
const QString kRoute = QStringLiteral("ServerGeographicRoute");
const QString kSubRoute = QStringLiteral("ServerGeographicSubRoute");

QString doneReply(int rows, const std::array<int, 5> &figures)
{
    QString reply = QStringLiteral("@@ADDGeographyDONE@@") + pad(QString::number(rows), 20);
    for (int figure : figures)
        reply += pad(QString::number(figure), 20);
    return reply;
}

QString countField(int rows)
{
    return pad(QLatin1Char(' ') + QString::number(rows), 10);
}

class GeographyRecords : public GeographyServer {
protected:
    // A save needs its level's table: a prefixed find makes a missing one, as
    // the client modules do before their first save.
    void makeLevels(cc::test::TestClient &depot)
    {
        for (const QString &table : {kArea, kDepo, kStockPoint, kRoute, kSubRoute}) {
            depot.send(appendFind(table, QStringLiteral("X")));
            ASSERT_TRUE(depot.readText().startsWith(QStringLiteral("@@FindGeography@@")));
        }
    }

    static void saveNode(cc::test::TestClient &depot, const QString &table, const Node &node)
    {
        depot.send(addGeography(table, node));
        ASSERT_TRUE(depot.readText().startsWith(QStringLiteral("@@ADDGeographyDONE@@")));
    }

    // Area A1 over two branches: depot D1, stock point SP1, route R1 and
    // sub-route SR1; depot D2 and its sub-route SR2.
    void saveTwoBranches(cc::test::TestClient &depot)
    {
        ASSERT_NO_FATAL_FAILURE(makeLevels(depot));
        const QString a1 = QStringLiteral("A1"), d1 = QStringLiteral("D1"), s1 = QStringLiteral("SP1"),
                      r1 = QStringLiteral("R1");
        ASSERT_NO_FATAL_FAILURE(saveNode(depot, kArea, Node{a1}));
        ASSERT_NO_FATAL_FAILURE(saveNode(depot, kDepo, Node{d1, {}, a1}));
        ASSERT_NO_FATAL_FAILURE(saveNode(depot, kDepo, Node{QStringLiteral("D2"), {}, a1}));
        ASSERT_NO_FATAL_FAILURE(saveNode(depot, kStockPoint, Node{s1, {}, a1, d1}));
        ASSERT_NO_FATAL_FAILURE(saveNode(depot, kRoute, Node{r1, {}, a1, d1, s1}));
        ASSERT_NO_FATAL_FAILURE(saveNode(depot, kSubRoute, Node{QStringLiteral("SR1"), {}, a1, d1, s1, r1}));
        ASSERT_NO_FATAL_FAILURE(saveNode(depot, kSubRoute, Node{QStringLiteral("SR2"), {}, a1, QStringLiteral("D2")}));
    }
};

// The delete of a node at each level from the sub-route up: the reply expected
// for the node of each case, in order.
struct NodeDelete {
    const char *digit;
    const char *level;
    const char *code;
    QString reply;
};

void expectDeletes(cc::test::TestClient &depot, std::initializer_list<NodeDelete> cases)
{
    for (const NodeDelete &c : cases) {
        SCOPED_TRACE(c.code);
        depot.send(QStringLiteral("@@DELETEGeography@@") + QLatin1String(c.digit) + pad(QLatin1String(c.level), 20)
                   + pad(QLatin1String(c.code), 20));
        EXPECT_EQ(depot.readText(), c.reply);
    }
}

// The nodes of saveTwoBranches deleted from the sub-route up: SR1 and every
// node above it refused with `held` open outlets; the other branch, SR2 and
// D2, deleted.
void expectFirstBranchHeld(cc::test::TestClient &depot, int held)
{
    const QString refused = QStringLiteral("@@DELETEGeography-Cancelled@@") + QString::number(held);
    const QString done = QStringLiteral("@@DELETEGeographyDONE@@");
    expectDeletes(depot, {
        {"4", "SubRoute", "SR1", refused},
        {"3", "Route", "R1", refused},
        {"2", "StockPoint", "SP1", refused},
        {"1", "Depo", "D1", refused},
        {"0", "Area", "A1", refused},
        {"4", "SubRoute", "SR2", done},
        {"1", "Depo", "D2", done},
    });
}

} // namespace

TEST_F(GeographyRecords, SavesAndFindsANodeAtEveryLevelWithTheExactLayouts)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();

    // Without its table a save is refused, not reported as done.
    depot->send(addGeography(kRoute, Node{QStringLiteral("R1")}));
    EXPECT_TRUE(depot->readText().startsWith(QStringLiteral("@@ERRORADDGeography@@")));

    for (const QString &table : {kArea, kDepo, kStockPoint, kRoute, kSubRoute}) {
        SCOPED_TRACE(qPrintable(table));
        // A prefixed find of a level that has no table yet makes it and finds nothing.
        depot->send(appendFind(table, QStringLiteral("N1")));
        EXPECT_EQ(depot->readText(), QStringLiteral("@@FindGeography@@") + countField(0) + QStringLiteral("@@NoFindGeography@@"));
        Node node;
        node.code = QStringLiteral("N1");
        node.underArea = QStringLiteral("A01");
        node.salesman = QStringLiteral("S1");
        node.distance = QStringLiteral("12");
        node.potential = QStringLiteral("0");
        depot->send(addGeography(table, node));
        const QString done = depot->readText();
        EXPECT_EQ(done.size(), 140);
        EXPECT_EQ(done, doneReply(1, {0, 0, 0, 0, 0}));

        depot->send(appendFind(table, QStringLiteral("N1")));
        const QString found = depot->readText();
        ASSERT_EQ(found.size(), 337);
        EXPECT_EQ(found.left(27), QStringLiteral("@@FindGeography@@") + countField(1));
        EXPECT_EQ(found.mid(27, 20), pad(QStringLiteral("N1"), 20));
        // The Under fields come back as they were received, blanks included.
        EXPECT_EQ(found.mid(17 + 180, 20), pad(QStringLiteral("A01"), 20));
        EXPECT_EQ(found.mid(17 + 260, 20), pad(QStringLiteral("S1"), 20));
        EXPECT_EQ(found.mid(17 + 280, 20), pad(QStringLiteral("12"), 20));
        EXPECT_EQ(found.mid(17 + 300, 20), pad(QStringLiteral("0"), 20));

        // Without the prefix the find uses the table the connection named last.
        depot->send(findGeography(QStringLiteral("NOPE")));
        EXPECT_EQ(depot->readText(), QStringLiteral("@@FindGeography@@") + countField(1) + QStringLiteral("@@NoFindGeography@@"));
    }

    // The count field of a table of seven rows.
    for (int i = 2; i <= 7; ++i) {
        Node node;
        node.code = QStringLiteral("N%1").arg(i);
        depot->send(addGeography(kArea, node));
        EXPECT_EQ(depot->readText(), doneReply(i, {0, 0, 0, 0, 0}));
    }
    depot->send(appendFind(kArea, QStringLiteral("N7")));
    EXPECT_EQ(depot->readText().mid(17, 10), QStringLiteral(" 7        "));
    // Key length "00" looks for the empty code.
    depot->send(QStringLiteral("@@FINDGeography:@@00"));
    EXPECT_EQ(depot->readText(), QStringLiteral("@@FindGeography@@") + countField(7) + QStringLiteral("@@NoFindGeography@@"));

    // A fresh connection has named no table: the find cannot read one.
    auto other = client();
    other->send(findGeography(QStringLiteral("N1")));
    EXPECT_EQ(other->readText(), QStringLiteral("@@FindGeography@@"));
    // Only the five geography tables can be named, also behind the prefix.
    other->send(appendFind(QStringLiteral("CCUsersFile"), QStringLiteral("N1")));
    EXPECT_EQ(other->readText(), QStringLiteral("@@FindGeography@@"));
    other->send(addGeography(QStringLiteral("ServerMasterCustomer"), Node{QStringLiteral("X")}));
    EXPECT_TRUE(other->readText().startsWith(QStringLiteral("@@ERRORADDGeography@@")));
    // A code longer than its column is refused, not reported as saved.
    other->send(addGeography(kArea, Node{QStringLiteral("THIRTEENCHARS")}));
    EXPECT_TRUE(other->readText().startsWith(QStringLiteral("@@ERRORADDGeography@@")));
    EXPECT_TRUE(server->running());
}

TEST_F(GeographyRecords, ASubRouteSaveRollsTheDifferenceUpIntoItsAncestors)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();
    ASSERT_NO_FATAL_FAILURE(makeLevels(*depot));
    Node area{QStringLiteral("A1")};
    depot->send(addGeography(kArea, area));
    depot->readText();
    Node depo{QStringLiteral("D1"), QStringLiteral("Depot"), QStringLiteral("A1")};
    depot->send(addGeography(kDepo, depo));
    depot->readText();
    Node stock{QStringLiteral("S1"), QStringLiteral("Stock"), QStringLiteral("A1"), QStringLiteral("D1")};
    depot->send(addGeography(kStockPoint, stock));
    depot->readText();
    Node route{QStringLiteral("R1"), QStringLiteral("Route"), QStringLiteral("A1"), QStringLiteral("D1"), QStringLiteral("S1")};
    depot->send(addGeography(kRoute, route));
    depot->readText();

    Node subRoute{QStringLiteral("SR1"), QStringLiteral("Sub"), QStringLiteral("A1"), QStringLiteral("D1"),
                  QStringLiteral("S1"), QStringLiteral("R1"), QStringLiteral("SM1")};
    subRoute.potential = QStringLiteral("40");
    depot->send(addGeography(kSubRoute, subRoute));
    EXPECT_EQ(depot->readText(), doneReply(1, {40, 40, 40, 40, 40}));
    // The same figure again changes nothing (the ancestors are still rewritten).
    depot->send(addGeography(kSubRoute, subRoute));
    EXPECT_EQ(depot->readText(), doneReply(1, {40, 40, 40, 40, 40}));
    // 25 takes 15 off every ancestor.
    subRoute.potential = QStringLiteral("25");
    depot->send(addGeography(kSubRoute, subRoute));
    EXPECT_EQ(depot->readText(), doneReply(1, {25, 25, 25, 25, 25}));

    // An area save ignores its figure and carries the connection's figures as they stand.
    Node another{QStringLiteral("A2")};
    another.potential = QStringLiteral("99");
    depot->send(addGeography(kArea, another));
    EXPECT_EQ(depot->readText(), doneReply(2, {25, 25, 25, 25, 25}));
    depot->send(appendFind(kArea, QStringLiteral("A2")));
    EXPECT_EQ(depot->readText().mid(17 + 300, 20), pad(QStringLiteral("0"), 20));
    depot->send(appendFind(kArea, QStringLiteral("A1")));
    EXPECT_EQ(depot->readText().mid(17 + 300, 20), pad(QStringLiteral("25"), 20));

    // Another connection's figures are its own.
    auto other = client();
    other->send(addGeography(kArea, another));
    EXPECT_EQ(other->readText(), doneReply(2, {0, 0, 0, 0, 0}));

    // A sub-route whose ancestors are missing keeps the figures of those levels.
    Node lonely{QStringLiteral("SR2"), QStringLiteral("Sub"), QStringLiteral("AX"), QStringLiteral("DX"),
                QStringLiteral("SX"), QStringLiteral("RX")};
    lonely.potential = QStringLiteral("7");
    other->send(addGeography(kSubRoute, lonely));
    EXPECT_EQ(other->readText(), doneReply(2, {0, 0, 0, 0, 7}));
}

// A sub-route with every optional field blank (name, parents, salesman,
// distance, potential: blank numbers are 0) is saved and found, its figures 0.
TEST_F(GeographyRecords, ASubRouteWithItsOptionalFieldsBlankIsSaved)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();
    ASSERT_NO_FATAL_FAILURE(makeLevels(*depot));
    Node bare{QStringLiteral("SR9"), QString()};
    bare.distance.clear();
    bare.potential.clear();
    depot->send(addGeography(kSubRoute, bare));
    EXPECT_EQ(depot->readText(), doneReply(1, {0, 0, 0, 0, 0}));
    depot->send(appendFind(kSubRoute, QStringLiteral("SR9")));
    const QString found = depot->readText();
    ASSERT_EQ(found.size(), 337);
    EXPECT_EQ(found.mid(27, 20), pad(QStringLiteral("SR9"), 20));
    EXPECT_EQ(found.mid(17 + 300, 20), pad(QStringLiteral("0"), 20)) << "the potential";
}

TEST_F(GeographyRecords, ACodeTheDeleteRefusesIsRefusedBySaveAndAnOrdinaryOneIsSavedAndDeleted)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();
    ASSERT_NO_FATAL_FAILURE(makeLevels(*depot));
    const QString refused = QStringLiteral("@@ERRORADDGeography@@The record could not be saved.");

    // Codes no node's table can be named after: a control character, a quote,
    // a bracket, a semicolon, no code at all. Each is refused as the node's own
    // code and in every Under field, nothing stored.
    const QStringList badCodes{QStringLiteral("A\017B"), QStringLiteral("A\177"), QStringLiteral("\t"),
                               QStringLiteral("A'B"),    QStringLiteral("A\"B"),  QStringLiteral("A`B"),
                               QStringLiteral("A[B"),    QStringLiteral("A]B"),   QStringLiteral("A;B")};
    for (const QString &code : badCodes + QStringList{QString()}) {
        SCOPED_TRACE(qPrintable(code.toUtf8().toHex()));
        depot->send(addGeography(kArea, Node{code}));
        EXPECT_EQ(depot->readText(), refused);
    }
    const Node chain{QStringLiteral("SR1"), {}, QStringLiteral("A1"), QStringLiteral("D1"), QStringLiteral("P1"),
                     QStringLiteral("R1")};
    for (const QString &code : badCodes) {
        SCOPED_TRACE(qPrintable(code.toUtf8().toHex()));
        for (QString Node::*under : {&Node::underArea, &Node::underDepo, &Node::underStockPoint, &Node::underRoute}) {
            Node node = chain;
            node.*under = code;
            depot->send(addGeography(kSubRoute, node));
            EXPECT_EQ(depot->readText(), refused);
        }
    }
    // Behind the prefix the client modules send it is the same save.
    depot->send(QStringLiteral("@@APPENDGeography@@") + pad(kArea, 30)
                + addGeography(kArea, Node{QStringLiteral("A;B")}));
    EXPECT_EQ(depot->readText(), refused);
    for (const QString &table : {kArea, kSubRoute}) {
        depot->send(appendFind(table, QStringLiteral("SR1")));
        EXPECT_EQ(depot->readText(),
                  QStringLiteral("@@FindGeography@@") + countField(0) + QStringLiteral("@@NoFindGeography@@"))
            << "nothing stored in " << qPrintable(table);
    }

    // A blank, a dash or a dot inside an ordinary code, the optional fields
    // blank: saved, and deleted again.
    const QStringList areas{QStringLiteral("A 1"), QStringLiteral("A-1"), QStringLiteral("A.1")};
    for (const QString &area : areas)
        ASSERT_NO_FATAL_FAILURE(saveNode(*depot, kArea, Node{area}));
    ASSERT_NO_FATAL_FAILURE(saveNode(*depot, kSubRoute,
                                     Node{QStringLiteral("S-1.2 3"),
                                          {},
                                          QStringLiteral("A 1"),
                                          QStringLiteral("D-1"),
                                          QStringLiteral("P.1"),
                                          QStringLiteral("R 1")}));
    depot->send(appendFind(kSubRoute, QStringLiteral("S-1.2 3")));
    EXPECT_EQ(depot->readText().mid(17, 10), countField(1));
    const auto deleteNode = [&](const QString &digit, const QString &level, const QString &code) {
        depot->send(QStringLiteral("@@DELETEGeography@@") + digit + pad(level, 20) + pad(code, 20));
        return depot->readText();
    };
    EXPECT_EQ(deleteNode(QStringLiteral("4"), QStringLiteral("SubRoute"), QStringLiteral("S-1.2 3")),
              QStringLiteral("@@DELETEGeographyDONE@@"));
    for (const QString &area : areas)
        EXPECT_EQ(deleteNode(QStringLiteral("0"), QStringLiteral("Area"), area),
                  QStringLiteral("@@DELETEGeographyDONE@@"))
            << qPrintable(area);
    for (const QString &table : {kArea, kSubRoute}) {
        depot->send(appendFind(table, QStringLiteral("A-1")));
        EXPECT_EQ(depot->readText(),
                  QStringLiteral("@@FindGeography@@") + countField(0) + QStringLiteral("@@NoFindGeography@@"))
            << "left in " << qPrintable(table);
    }
    EXPECT_TRUE(server->running());
}

TEST_F(GeographyRecords, ASalesmanChangeMovesThatSalesmansCustomersAndTheirCountersOnly)
{
    ASSERT_NO_FATAL_FAILURE(makeDemoFolder());
    {
        auto db = openCurrent();
        cc::schema::CreateCustomerTable(*db, kSuffix);
        cc::schema::CreateManPowerTable(*db, kSuffix);
        cc::schema::CreateGeographicTable(*db, kSubRoute, kSuffix);
        using cc::schema::NodeCode;
        using cc::schema::OutletLevel;
        // S2 has no counter table yet: the hand-over makes them.
        for (auto [level, code] : {std::pair{OutletLevel::Salesman, QStringLiteral("S1")},
                                   std::pair{OutletLevel::Level2, QStringLiteral("L2")},
                                   std::pair{OutletLevel::Level1, QStringLiteral("L1")}})
            cc::schema::CreateOutletPositionTable(*db, level, kSuffix, NodeCode{code});
        cc::schema::CreateOutletPositionTable(*db, OutletLevel::LevelExecutive, kSuffix);
        const auto counter = [&](const QString &table, double total) {
            db->execute(QStringLiteral("Insert into %1 (KeyCode, TotalOpenOutlets) values ('T1', ?)").arg(table), {total});
        };
        counter(QStringLiteral("OutletPositionSalesmanS1ZCC"), 3);
        counter(QStringLiteral("OutletPositionLevel2L2ZCC"), 3);
        counter(QStringLiteral("OutletPositionLevel1L1ZCC"), 3);
        counter(QStringLiteral("OutletPositionLevelExecutiveZCC"), 10);
        const QString s1Stamp = pad(QStringLiteral("Level1Executive"), 18) + QStringLiteral("Level2") + pad(QStringLiteral("L1"), 12)
                                + QStringLiteral("Level3") + pad(QStringLiteral("L2"), 12);
        const QString s2Stamp = QString(18, QLatin1Char(' ')) + QStringLiteral("Level2") + pad(QStringLiteral("M1"), 12)
                                + QString(18, QLatin1Char(' '));
        db->execute(QStringLiteral("Insert into ServerMasterManPowerZCC (Code, Stamp) values ('S1', ?)"), {s1Stamp});
        db->execute(QStringLiteral("Insert into ServerMasterManPowerZCC (Code, Stamp) values ('S2', ?)"), {s2Stamp});
        for (auto [code, salesman, subRoute] : {std::tuple{"C1", "S1", "SR1"}, std::tuple{"C2", "S1", "SR1"},
                                                std::tuple{"C3", "S1", "SR1"}, std::tuple{"C4", "S3", "SR1"},
                                                std::tuple{"C5", "S1", "SR9"}, std::tuple{"C6", "S3", "SR2"}})
            db->execute(QStringLiteral("Insert into ServerMasterCustomerZCC (Code, HandleBySalesman, UnderSubRouteCode, "
                                       "OutletType) values (?, ?, ?, 'T1')"),
                        {QString::fromLatin1(code), QString::fromLatin1(salesman), QString::fromLatin1(subRoute)});
        closeCurrent(db);
    }
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();
    Node subRoute{QStringLiteral("SR1")};
    subRoute.salesman = QStringLiteral("S1");
    depot->send(addGeography(kSubRoute, subRoute));
    ASSERT_TRUE(depot->readText().startsWith(QStringLiteral("@@ADDGeographyDONE@@")));
    subRoute.salesman = QStringLiteral("S2");
    depot->send(addGeography(kSubRoute, subRoute));
    ASSERT_TRUE(depot->readText().startsWith(QStringLiteral("@@ADDGeographyDONE@@")));
    // S3 has no man-power row: his own table still counts what he is handed.
    Node second{QStringLiteral("SR2")};
    second.salesman = QStringLiteral("S3");
    depot->send(addGeography(kSubRoute, second));
    ASSERT_TRUE(depot->readText().startsWith(QStringLiteral("@@ADDGeographyDONE@@")));
    second.salesman = QStringLiteral("S9");
    depot->send(addGeography(kSubRoute, second));
    ASSERT_TRUE(depot->readText().startsWith(QStringLiteral("@@ADDGeographyDONE@@")));
    // The hand-over follows the reply; a find after it sees it done.
    depot->send(appendFind(kSubRoute, QStringLiteral("SR1")));
    depot->readText();
    // S2 now has customers: he may not be deleted.
    depot->send(QStringLiteral("@@DELETERECORDMANPOWER@@") + cc::text::lengthKey(QStringLiteral("S2")));
    EXPECT_EQ(depot->readText(), QStringLiteral("@@ERRORDELETERECORDMANPOWER@@ 3"));
    ASSERT_TRUE(stop());

    auto db = openCurrent();
    const auto salesmanOf = [&](const char *code) {
        return valueOf(*db, QStringLiteral("Select * from ServerMasterCustomerZCC where Code = '%1'").arg(QLatin1String(code)),
                       QStringLiteral("HandleBySalesman")).toString().trimmed();
    };
    EXPECT_EQ(salesmanOf("C1"), QStringLiteral("S2"));
    EXPECT_EQ(salesmanOf("C2"), QStringLiteral("S2"));
    EXPECT_EQ(salesmanOf("C3"), QStringLiteral("S2"));
    EXPECT_EQ(salesmanOf("C4"), QStringLiteral("S3"));
    EXPECT_EQ(salesmanOf("C5"), QStringLiteral("S1"));  // another sub-route
    const auto total = [&](const char *table) {
        return valueOf(*db, QStringLiteral("Select * from %1").arg(QLatin1String(table)), QStringLiteral("TotalOpenOutlets")).toDouble();
    };
    EXPECT_EQ(total("OutletPositionSalesmanS1ZCC"), 0);
    EXPECT_EQ(total("OutletPositionLevel2L2ZCC"), 0);
    EXPECT_EQ(total("OutletPositionLevel1L1ZCC"), 0);
    // S2's stamp is not blank: the executive level counts his customers as a
    // save of them would, so the hand-over leaves it as it was.
    EXPECT_EQ(total("OutletPositionLevelExecutiveZCC"), 10);
    EXPECT_EQ(total("OutletPositionSalesmanS2ZCC"), 3) << "made by the hand-over";
    EXPECT_EQ(total("OutletPositionLevel1M1ZCC"), 3);
    EXPECT_EQ(total("OutletPositionSalesmanS9ZCC"), 1) << "a salesman without a man-power row";
    EXPECT_EQ(salesmanOf("C6"), QStringLiteral("S9"));
    closeCurrent(db);
}

TEST_F(GeographyRecords, DeleteIsRefusedWhileOutletsAreOpenAndOtherwiseCascadesAndStamps)
{
    ASSERT_NO_FATAL_FAILURE(makeDemoFolder());
    {
        auto db = openCurrent();
        cc::schema::CreateOutletPositionTable(*db, cc::schema::OutletLevel::Area, kSuffix, cc::schema::NodeCode{QStringLiteral("A1")});
        db->execute(QStringLiteral("Insert into OutletPositionAreaA1ZCC (KeyCode, TotalOpenOutlets) values ('T1', 3)"));
        db->execute(QStringLiteral("Insert into OutletPositionAreaA1ZCC (KeyCode, TotalOpenOutlets) values ('T2', 9)"));
        closeCurrent(db);
    }
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();
    ASSERT_NO_FATAL_FAILURE(makeLevels(*depot));
    const auto save = [&](const QString &table, const Node &node) { saveNode(*depot, table, node); };
    save(kArea, Node{QStringLiteral("A1")});
    save(kArea, Node{QStringLiteral("A2")});
    save(kDepo, Node{QStringLiteral("D1"), {}, QStringLiteral("A2")});
    save(kDepo, Node{QStringLiteral("D2"), {}, QStringLiteral("A2")});
    save(kStockPoint, Node{QStringLiteral("S1"), {}, QStringLiteral("A2"), QStringLiteral("D1")});
    save(kRoute, Node{QStringLiteral("R1"), {}, QStringLiteral("A2"), QStringLiteral("D1"), QStringLiteral("S1")});
    save(kSubRoute, Node{QStringLiteral("SR1"), {}, QStringLiteral("A2"), QStringLiteral("D1"), QStringLiteral("S1"), QStringLiteral("R1")});
    save(kSubRoute, Node{QStringLiteral("SR2"), {}, QStringLiteral("A2"), QStringLiteral("D2"), QStringLiteral("S9"), QStringLiteral("R9")});

    const auto deleteText = [](const QString &digit, const QString &levelName, const QString &code) {
        return QStringLiteral("@@DELETEGeography@@") + digit + pad(levelName, 20) + pad(code, 20);
    };
    // Open outlets 3 + 9: refused with the total; a wrong level name cannot name another table.
    depot->send(deleteText(QStringLiteral("0"), QStringLiteral("Area"), QStringLiteral("A1")));
    EXPECT_EQ(depot->readText(), QStringLiteral("@@DELETEGeography-Cancelled@@12"));
    depot->send(deleteText(QStringLiteral("0"), QStringLiteral("Depo"), QStringLiteral("A1")));
    EXPECT_EQ(depot->readText(), QStringLiteral("@@DELETEGeography-Cancelled@@12"));
    // A blank code would cascade over every node with a blank Under column.
    depot->send(deleteText(QStringLiteral("0"), QStringLiteral("Area"), QString()));
    EXPECT_TRUE(depot->readText().startsWith(QStringLiteral("@@ERRORDELETEGeography@@")));

    // Depot D1: its stock point, route and sub-route go with it; D2's sub-route stays.
    depot->send(deleteText(QStringLiteral("1"), QStringLiteral("Depo"), QStringLiteral("D1")));
    EXPECT_EQ(depot->readText(), QStringLiteral("@@DELETEGeographyDONE@@"));
    // A level digit outside 0-4 deletes nothing and still answers done.
    depot->send(deleteText(QStringLiteral("7"), QStringLiteral("Area"), QStringLiteral("A2")));
    EXPECT_EQ(depot->readText(), QStringLiteral("@@DELETEGeographyDONE@@"));
    depot->send(QStringLiteral("@@GeographicList-Request@@"));
    const QString stampAfter = depot->readText();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^@@GeographyLastUpdateIs@@\\d\\d \\d\\d \\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(stampAfter).hasMatch()) << qPrintable(stampAfter.toUtf8().toHex());
    ASSERT_TRUE(stop());

    auto db = openCurrent();
    EXPECT_EQ(countOf(*db, QStringLiteral("ServerGeographicAreaZCC")), 2);
    EXPECT_EQ(countOf(*db, QStringLiteral("ServerGeographicDepoZCC")), 1);
    EXPECT_EQ(countOf(*db, QStringLiteral("ServerGeographicStockPointZCC")), 0);
    EXPECT_EQ(countOf(*db, QStringLiteral("ServerGeographicRouteZCC")), 0);
    EXPECT_EQ(countOf(*db, QStringLiteral("ServerGeographicSubRouteZCC")), 1);
    EXPECT_EQ(countOf(*db, QStringLiteral("ServerGeographyAccessDateZCC")), 1);
    closeCurrent(db);
}

// Customers without an outlet type are held by no counter, and a customer of
// a type may stand in no counter row (a counter that drifted): the delete
// counts the customers themselves, under the sub-route itself and under every
// node above it, so that no node is deleted from under them.
TEST_F(GeographyRecords, DeleteIsRefusedWhileCustomersAreUnderTheNodeWhateverTheCounters)
{
    ASSERT_NO_FATAL_FAILURE(makeDemoFolder());
    {
        auto db = openCurrent();
        cc::schema::CreateCustomerTable(*db, kSuffix);
        // Saved without a type: the type is stored as no value.
        db->execute(QStringLiteral("Insert into ServerMasterCustomerZCC (Code, UnderSubRouteCode) values ('C1', 'SR1')"));
        db->execute(QStringLiteral("Insert into ServerMasterCustomerZCC (Code, UnderSubRouteCode) values ('C2', 'SR1')"));
        db->execute(QStringLiteral("Insert into ServerMasterCustomerZCC (Code, UnderSubRouteCode, OutletType) "
                                   "values ('C3', 'SR2', 'T1')"));
        closeCurrent(db);
    }
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();
    ASSERT_NO_FATAL_FAILURE(saveTwoBranches(*depot));

    // SR2's only customer has a type but no counter row here: it holds SR2,
    // D2 and the area all the same.
    const QString cancelled = QStringLiteral("@@DELETEGeography-Cancelled@@");
    expectDeletes(*depot, {
        {"4", "SubRoute", "SR1", cancelled + u'2'},
        {"3", "Route", "R1", cancelled + u'2'},
        {"2", "StockPoint", "SP1", cancelled + u'2'},
        {"1", "Depo", "D1", cancelled + u'2'},
        {"0", "Area", "A1", cancelled + u'3'},
        {"4", "SubRoute", "SR2", cancelled + u'1'},
        {"1", "Depo", "D2", cancelled + u'1'},
    });
    ASSERT_TRUE(stop());

    auto db = openCurrent();
    EXPECT_EQ(countOf(*db, QStringLiteral("ServerGeographicAreaZCC")), 1);
    EXPECT_EQ(countOf(*db, QStringLiteral("ServerGeographicSubRouteZCC")), 2);
    EXPECT_EQ(countOf(*db, QStringLiteral("ServerMasterCustomerZCC")), 3);
    closeCurrent(db);
}

// Division rows without an outlet type are held by no counter either: added
// under a sub-route or moved to it, they keep it and every node above it until
// they are removed.
TEST_F(GeographyRecords, DeleteIsRefusedWhileDivisionRowsWithoutAnOutletTypeAreUnderTheNode)
{
    using namespace cc::master::customerextras::test;
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();
    ASSERT_NO_FATAL_FAILURE(saveTwoBranches(*depot));
    MultiCycle added; // C001 of D01 under SR1, its other optional fields blank
    added.outletType.clear();
    added.salesman.clear();
    added.secondCC1.clear();
    depot->send(addMultiCycle(added));
    ASSERT_EQ(depot->readText(), QStringLiteral("@@AddMultiCycle-Accepted@@"));
    depot->send(updateMultiDivisionCycle(u"C002"_qs, u"D01"_qs, u"SR1"_qs, QString(), QString()));
    ASSERT_EQ(depot->readText(), QStringLiteral("@@UpdateMultiDivisionCycle-Accepted@@"));

    expectFirstBranchHeld(*depot, 2);
    for (const char *code : {"C001", "C002"}) {
        depot->send(removeMultiDivision(QLatin1String(code), u"D01"_qs, u"SR1"_qs));
        ASSERT_EQ(depot->readText(), QStringLiteral("@@RemoveMultiDivisionIsDone@@"));
    }
    const QString done = QStringLiteral("@@DELETEGeographyDONE@@");
    expectDeletes(*depot, {{"3", "Route", "R1", done}, {"0", "Area", "A1", done}});
    ASSERT_TRUE(stop());

    auto db = openCurrent();
    EXPECT_EQ(countOf(*db, QStringLiteral("ServerGeographicAreaZCC")), 0);
    EXPECT_EQ(countOf(*db, QStringLiteral("ServerGeographicSubRouteZCC")), 0);
    closeCurrent(db);
}

TEST_F(GeographyRecords, TheAccessDateQuestionsAnswerTheStoredStampsOrTheirEmptyForms)
{
    ASSERT_NO_FATAL_FAILURE(makeDemoFolder());
    {
        auto db = openCurrent();
        cc::schema::CreateAccessDateTable(*db, cc::schema::AccessDate::Geography, kSuffix);
        cc::schema::CreateAccessDateTable(*db, cc::schema::AccessDate::Customers, kSuffix);
        db->execute(QStringLiteral("Insert into ServerCustomersLastAccessedZCC (LastUpDate) values ('05 03 2004 14:07:09')"));
        closeCurrent(db);
    }
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();
    // An empty geography table: twenty blanks.
    depot->send(QStringLiteral("@@GeographicList-Request@@"));
    EXPECT_EQ(depot->readText(), QStringLiteral("@@GeographyLastUpdateIs@@") + QString(20, QLatin1Char(' ')));
    depot->send(QStringLiteral("@@GetDateFileCustomers@@"));
    EXPECT_EQ(depot->readText(), QStringLiteral("@@FileDateTime@@05 03 2004 14:07:09"));
    // Nothing in the system writes the price families' tables.
    depot->send(QStringLiteral("@@GetDateFilePriceList@@"));
    EXPECT_EQ(depot->readText(), QStringLiteral("@@FileDateTime@@ "));
    depot->send(QStringLiteral("@@GetDateFilePriceTypes@@"));
    EXPECT_EQ(depot->readText(), QStringLiteral("@@FileDateTime@@ "));
}

TEST_F(GeographyRecords, TheFirstLastUpdateQuestionMakesTheTableWithThisMomentsStamp)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();
    depot->send(QStringLiteral("@@GeographicList-Request@@"));
    const QString first = depot->readText();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^@@GeographyLastUpdateIs@@\\d\\d \\d\\d \\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(first).hasMatch()) << qPrintable(first);
    depot->send(QStringLiteral("@@GeographicList-Request@@"));
    EXPECT_EQ(depot->readText(), first);
    depot->send(QStringLiteral("@@GetDateFileCustomers@@"));
    EXPECT_EQ(depot->readText(), QStringLiteral("@@FileDateTime@@ "));
}

} // namespace geography_records_test
