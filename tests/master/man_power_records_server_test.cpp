// The man-power record commands through the real server: save with the van rule,
// find with its exact record, delete (kept by open outlets or by a place in the
// hierarchy), and the canvass-van list per scope.
#include "MasterServer.h"
#include "customerextras/ExtrasServer.h"
#include "customers/CustomerRecordText.h"

#include "schema/Creators.h"

namespace man_power_records_server_test {

using namespace cc::master::test;
using cc::text::padRight;

namespace {

class ManPowerRecords : public MasterServer {};

const QString kVanTaken = QStringLiteral("@@ERROR-ADDMANPOWER@@Canvass-Van has been assigned to other salesman");

} // namespace

TEST_F(ManPowerRecords, SaveFindAndDeleteAnswerWithTheirExactTexts)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    EXPECT_EQ(ask(addManPower({.code = QStringLiteral("S1"), .van = QStringLiteral("V1")})),
              u"@@ADDMANPOWERDONE@@ 1"_qs);
    // Another man-power may not take V1; any number may say "$na$".
    EXPECT_EQ(ask(addManPower({.code = QStringLiteral("S2"), .van = QStringLiteral("V1")})), kVanTaken);
    EXPECT_EQ(ask(addManPower({.code = QStringLiteral("S2")})), u"@@ADDMANPOWERDONE@@ 2"_qs);
    EXPECT_EQ(ask(addManPower({.code = QStringLiteral("S3")})), u"@@ADDMANPOWERDONE@@ 3"_qs);
    // Saved again with its own van, or with a van nobody holds.
    EXPECT_EQ(ask(addManPower({.code = QStringLiteral("S1"), .van = QStringLiteral("V1")})),
              u"@@ADDMANPOWERDONE@@ 3"_qs);
    EXPECT_EQ(ask(addManPower({.code = QStringLiteral("S3"), .van = QStringLiteral("V3")})),
              u"@@ADDMANPOWERDONE@@ 3"_qs);
    // A value its column cannot take: the save's own error, nothing stored.
    EXPECT_TRUE(ask(addManPower({.code = QStringLiteral("S4"), .name = QString(30, u'N')}))
                    .startsWith(u"@@ERROR-ADDMANPOWER@@"));

    // The find: key upper-cased, 854 characters, Stamp 54 blanks for a new man-power.
    const QString found = ask(findManPower(QStringLiteral("s1")));
    ASSERT_TRUE(found.startsWith(u"@@FindManPower@@"));
    const QString record = found.mid(16);
    ASSERT_EQ(record.size(), 854);
    EXPECT_EQ(record.mid(0, 20), padRight(u"S1", 20));
    EXPECT_EQ(record.mid(20, 50), padRight(u"Budi Santoso", 50));
    EXPECT_EQ(record.mid(410, 50), padRight(u"Salesman", 50));
    EXPECT_EQ(record.mid(740, 20), padRight(u"pw", 20));
    EXPECT_EQ(record.mid(760, 54), QString(54, u' '));
    EXPECT_EQ(record.mid(814, 20), padRight(u"V1", 20));
    EXPECT_EQ(record.mid(834, 20), padRight(u"12.5", 20));
    EXPECT_EQ(ask(findManPower(QStringLiteral("S9"))), u"@@FindManPower@@@@NoFindManPowers@@"_qs);
    EXPECT_EQ(ask(findManPower(QStringLiteral("s2"), QStringLiteral("@@APPEND-MANPOWER@@"))).size(), 16 + 854);

    // Delete: the count after it; a code that does not exist answers the same way.
    EXPECT_EQ(ask(deleteManPower(QStringLiteral("S3"))), u"@@DELETERECORDMANPOWERis@@ 2"_qs);
    EXPECT_EQ(ask(deleteManPower(QStringLiteral("S3"))), u"@@DELETERECORDMANPOWERis@@ 2"_qs);
    EXPECT_EQ(ask(findManPower(QStringLiteral("S3"))), u"@@FindManPower@@@@NoFindManPowers@@"_qs);
}

TEST_F(ManPowerRecords, ADeleteIsRefusedByOpenOutletsAndKeptByAPlaceInTheHierarchy)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    for (const char *code : {"S1", "S2", "S3", "S4", "D'4"})
        ASSERT_TRUE(ask(addManPower({.code = QString::fromLatin1(code)})).startsWith(u"@@ADDMANPOWERDONE@@"));
    ASSERT_TRUE(stop());
    {
        auto db = openCurrent();
        // S1's customers count 2 + 1 open outlets; S3's rows cancel out.
        for (const auto &[code, totals] : std::vector<std::pair<QString, std::vector<double>>>{
                 {QStringLiteral("S1"), {2, 1}}, {QStringLiteral("S3"), {2, -2}}}) {
            const QString table = cc::schema::CreateOutletPositionTable(*db, cc::schema::OutletLevel::Salesman, kSuffix,
                                                                        cc::schema::NodeCode{code});
            int key = 0;
            for (double total : totals)
                db->execute(QStringLiteral("INSERT INTO %1 (KeyCode, TotalOpenOutlets) VALUES (?, ?)").arg(table),
                            {QStringLiteral("T%1").arg(++key), total});
        }
        db->execute(QStringLiteral("UPDATE ServerMasterManPower%1 SET Stamp = ? WHERE Code = ?").arg(kSuffix),
                    {QStringLiteral("Level1Executive   "), QStringLiteral("S2")});
        db->close();
    }
    ASSERT_NO_FATAL_FAILURE(startServing());
    EXPECT_EQ(ask(deleteManPower(QStringLiteral("S1"))), u"@@ERRORDELETERECORDMANPOWER@@ 3"_qs);
    // A code that cannot name an outlet-position table cannot be checked: refused.
    EXPECT_EQ(ask(deleteManPower(QStringLiteral("D'4"))), u"@@ERRORDELETERECORDMANPOWER@@ 0"_qs);
    EXPECT_EQ(ask(findManPower(QStringLiteral("D'4"))).mid(16, 20), padRight(u"D'4", 20));
    EXPECT_EQ(ask(deleteManPower(QStringLiteral("S2"))), u"@@DELETERECORDMANPOWERis@@ 5"_qs); // kept
    EXPECT_EQ(ask(deleteManPower(QStringLiteral("S3"))), u"@@DELETERECORDMANPOWERis@@ 4"_qs);
    EXPECT_EQ(ask(deleteManPower(QStringLiteral("S4"))), u"@@DELETERECORDMANPOWERis@@ 3"_qs);
    const QString s2 = ask(findManPower(QStringLiteral("S2")));
    EXPECT_EQ(s2.mid(16 + 760, 54), padRight(u"Level1Executive", 54));
}

TEST_F(ManPowerRecords, TheVanListSendsTheVansOfItsScopeEachConfirmed)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_TRUE(ask(addManPower({.code = QStringLiteral("A1"), .title = QStringLiteral("SALESMAN"),
                                 .van = QStringLiteral("VA")}))
                    .startsWith(u"@@ADDMANPOWERDONE@@"));
    ASSERT_TRUE(ask(addManPower({.code = QStringLiteral("B1"), .title = QStringLiteral("Supervisor"),
                                 .van = QStringLiteral("VB")}))
                    .startsWith(u"@@ADDMANPOWERDONE@@"));
    ASSERT_TRUE(ask(addManPower({.code = QStringLiteral("C1"), .title = QStringLiteral("Senior salesman")}))
                    .startsWith(u"@@ADDMANPOWERDONE@@"));
    auto vans = [this](const QString &scope, const QString &key) {
        cc::test::TestClient c = client();
        c.send(QStringLiteral("@@GetManPowerWareHouseFromCC@@") + padRight(scope, 20) + padRight(key, 20));
        QStringList got;
        for (;;) {
            const QString text = c.readText();
            if (text.isEmpty() || text == u"@@AllWareHouse-EOF@@")
                break;
            got << text;
            c.send(QStringLiteral("@@SendingMasterInUsed-Accepted@@"));
        }
        return got;
    };
    const QString marker = QStringLiteral("@@SendingAssingedWareHouse@@");
    EXPECT_EQ(vans(u"level0"_qs, QString()),
              QStringList({marker + padRight(u"VA", 20), marker + padRight(u"$na$", 20)}));
    EXPECT_EQ(vans(u"Salesman"_qs, u"B1"_qs), QStringList({marker + padRight(u"VB", 20)}));
    EXPECT_EQ(vans(u"salesman"_qs, u"ZZ"_qs), QStringList());
    EXPECT_EQ(vans(u"region"_qs, u"A1"_qs), QStringList());

    // A stop in the middle ends the list without its end message.
    cc::test::TestClient c = client();
    c.send(QStringLiteral("@@GetManPowerWareHouseFromCC@@") + padRight(u"level0", 20) + QString(20, u' '));
    EXPECT_EQ(c.readText(), marker + padRight(u"VA", 20));
    c.send(QStringLiteral("@@StopLoadingCustomers@@"));
    EXPECT_TRUE(c.quietFor(800));
}

// The delete check counts what customer saves with their optional fields blank
// left in the counters: a customer under no sub-route still counts for its
// salesman; one moved away counts no more. A customer of no type, whom no
// counter holds, is counted from the customers: a man-power saved with every
// optional field blank is kept while that customer is there, and deleted once
// it is gone.
TEST_F(ManPowerRecords, TheDeleteCountsCustomersSavedWithOptionalFieldsBlank)
{
    using cc::master::customers::test::CustomerFields;
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_NO_FATAL_FAILURE(seedOutletPlaces({QStringLiteral("OT1")})); // man-power S01 and S02
    ASSERT_EQ(ask(addManPower({.code = QStringLiteral("S03"), .name = {}, .title = {}, .van = {}, .percentage = {},
                               .password = {}})),
              u"@@ADDMANPOWERDONE@@ 3"_qs);
    const auto customer = [](const char *code, const char *subRoute, const char *salesman, const char *type) {
        CustomerFields f;
        f.code = QLatin1String(code);
        f.subRoute = QLatin1String(subRoute);
        f.salesman = QLatin1String(salesman);
        f.outletType = QLatin1String(type);
        return f;
    };
    CustomerFields moved = customer("C002", "SR1", "S01", "OT1");
    moved.previousSubRoute = QStringLiteral("SR1");
    moved.previousSalesman = QStringLiteral("S02");
    moved.previousOutletType = QStringLiteral("OT1");
    for (const CustomerFields &f : {customer("C001", "", "S01", "OT1"), customer("C002", "SR1", "S02", "OT1"), moved,
                                    customer("C003", "", "S03", "")})
        ASSERT_TRUE(ask(addCustomers(f)).startsWith(u"@@ADDCUSTOMERSDONE@@")) << f.code.toStdString();
    EXPECT_EQ(ask(deleteManPower(QStringLiteral("S03"))), u"@@ERRORDELETERECORDMANPOWER@@ 1"_qs);
    ASSERT_TRUE(ask(QStringLiteral("@@DELETERECORD@@") + cc::text::lengthKey(u"C003"_qs))
                    .startsWith(u"@@DELETERECORDis@@"));

    EXPECT_EQ(ask(deleteManPower(QStringLiteral("S01"))), u"@@ERRORDELETERECORDMANPOWER@@ 2"_qs);
    EXPECT_EQ(ask(deleteManPower(QStringLiteral("S02"))), u"@@DELETERECORDMANPOWERis@@ 2"_qs);
    EXPECT_EQ(ask(deleteManPower(QStringLiteral("S03"))), u"@@DELETERECORDMANPOWERis@@ 1"_qs);
    EXPECT_EQ(ask(findManPower(QStringLiteral("S01"))).mid(16, 20), padRight(u"S01", 20));
}

// A division row holds its salesman as a customer does: one of an outlet type
// through the counters, one without a type counted from the rows themselves,
// whether it named him when it was added or was moved to him later.
TEST_F(ManPowerRecords, TheDeleteCountsDivisionRowsWithOrWithoutAnOutletType)
{
    using namespace cc::master::customerextras::test;
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_NO_FATAL_FAILURE(seedOutletPlaces({QStringLiteral("OT1")})); // man-power S01 and S02
    MultiCycle untyped; // every optional field blank
    untyped.outletType.clear();
    untyped.subRoute.clear();
    untyped.salesman.clear();
    untyped.secondCC1.clear();
    MultiCycle typed;
    typed.code = QStringLiteral("C002");
    typed.outletType = QStringLiteral("OT1");
    MultiCycle untypedOfS01 = untyped;
    untypedOfS01.code = QStringLiteral("C003");
    untypedOfS01.salesman = QStringLiteral("S01");
    for (const MultiCycle &row : {untyped, typed, untypedOfS01})
        ASSERT_EQ(ask(addMultiCycle(row)), u"@@AddMultiCycle-Accepted@@"_qs) << row.code.toStdString();
    ASSERT_EQ(ask(updateMultiDivisionCycle(u"C001"_qs, u"D01"_qs, u"SR1"_qs, u"S02"_qs, QString())),
              u"@@UpdateMultiDivisionCycle-Accepted@@"_qs);

    EXPECT_EQ(ask(deleteManPower(QStringLiteral("S02"))), u"@@ERRORDELETERECORDMANPOWER@@ 1"_qs);
    EXPECT_EQ(ask(deleteManPower(QStringLiteral("S01"))), u"@@ERRORDELETERECORDMANPOWER@@ 2"_qs);
    ASSERT_EQ(ask(removeMultiDivision(u"C001"_qs, u"D01"_qs, u"SR1"_qs)), u"@@RemoveMultiDivisionIsDone@@"_qs);
    EXPECT_EQ(ask(deleteManPower(QStringLiteral("S02"))), u"@@DELETERECORDMANPOWERis@@ 1"_qs);
    EXPECT_EQ(ask(findManPower(QStringLiteral("S01"))).mid(16, 20), padRight(u"S01", 20));
}

} // namespace man_power_records_server_test
