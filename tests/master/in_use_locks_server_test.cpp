// The in-use locks through the real server: the two change tests with their
// differing refusals, the lock list with its acknowledgements, a stop, and the
// erase; and the tests on a server whose lock table was never made.
#include "MasterServer.h"

#include "schema/Creators.h"

namespace in_use_locks_server_test {

using namespace cc::master::test;
using cc::text::padRight;

namespace {

class InUseLocks : public MasterServer {
protected:
    // Seeds the locks while the server is stopped.
    void seedLocks(const std::vector<QStringList> &locks)
    {
        ASSERT_TRUE(stop());
        auto db = openCurrent();
        const QString table = cc::schema::CreateSubRouteSalesmanInUseTable(*db, kSuffix);
        for (const QStringList &l : locks)
            db->execute(QStringLiteral("INSERT INTO %1 (WorkStationName, SubrouteCodeInUsed, SalesmanCodeInUsed, "
                                       "AccessedFromModule) VALUES (?, ?, ?, ?)")
                            .arg(table),
                        {l[0], l[1], l[2], l[3]});
        db->close();
        ASSERT_NO_FATAL_FAILURE(startServing());
    }

    static QString test(const QString &currentSubRoute, const QString &newSubRoute, const QString &currentSalesman,
                        const QString &newSalesman)
    {
        return QStringLiteral("@@TestChangingSubrouteSalesman@@") + padRight(currentSubRoute, 20)
               + padRight(newSubRoute, 20) + padRight(currentSalesman, 20) + padRight(newSalesman, 20);
    }

    static QString geoTest(const QString &subRoute, const QString &currentSalesman, const QString &newSalesman)
    {
        return QStringLiteral("@@TestChangingSubrouteSalesmanForGeoHierarchy@@") + padRight(subRoute, 20)
               + padRight(currentSalesman, 20) + padRight(newSalesman, 20);
    }
};

const QString kOk = QStringLiteral("@@TestChangingSubRouteSalesmanIsOK@@ 0");
const QString kRefused = QStringLiteral(
    "@@ERRORChangingSubRouteSalesman@@SubRoute/Salesman is in-used. Unable to change. Please try in a few momments.");
const QString kGeoRefused = QStringLiteral("@@ERRORChangingSubRouteSalesman@@SubRoute/Salesman is in-used. Unable to "
                                           "change. Please try again in a few momments.");
const QString kEnd = QStringLiteral("@@EOF-SendingMasterInUsed@@");

QString lockRecord(const QString &ws, const QString &subRoute, const QString &salesman, const QString &module)
{
    return QStringLiteral("@@SendingMasterInUsed@@") + padRight(ws, 20) + padRight(subRoute, 20)
           + padRight(salesman, 20) + padRight(module, 20);
}

} // namespace

TEST_F(InUseLocks, TheChangeTestsRefuseOnlyAChangeOntoALock)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    // No lock table yet: every change is free.
    EXPECT_EQ(ask(test(u"SR1"_qs, u"SR2"_qs, u"S1"_qs, u"S2"_qs)), kOk);
    EXPECT_EQ(ask(geoTest(u"SR1"_qs, u"S1"_qs, u"S2"_qs)), kOk);

    for (const QString &code : {u"S1"_qs, u"S3"_qs})
        ASSERT_TRUE(ask(addManPower({.code = code})).startsWith(u"@@ADDMANPOWERDONE@@"));
    ASSERT_NO_FATAL_FAILURE(
        seedLocks({{u"WS1"_qs, u"SR1"_qs, u"S1"_qs, u"CC   "_qs}, {u"WS2"_qs, u"SR2"_qs, u"S2"_qs, u"CC"_qs}}));

    // The man-power list marks the salesman a lock names.
    cc::test::TestClient list = client();
    list.send(u"@@GetMasterAllManPower@@"_qs);
    const QString s1 = list.readText();
    list.send(u"@@HierarchyLevel0Accepted@@"_qs);
    const QString s3 = list.readText();
    list.send(u"@@HierarchyLevel0Accepted@@"_qs);
    EXPECT_EQ(list.readText(), u"@@SendingAllManPowerHierarchyisDone@@"_qs);
    EXPECT_EQ(s1.mid(17, 20), padRight(u"S1", 20));
    EXPECT_EQ(s1.mid(161, 20), padRight(u"1", 20));
    EXPECT_EQ(s3.mid(161, 20), padRight(u"0", 20));

    struct Case {
        QString request;
        QString reply;
    };
    const Case cases[] = {
        {test(u"SR1"_qs, u"SR1"_qs, u"S1"_qs, u"S1"_qs), kOk},         // nothing changes
        {test(u"SR9"_qs, u"SR2"_qs, u"S9"_qs, u"S9"_qs), kRefused},    // onto a locked sub-route
        {test(u"SR9"_qs, u"sr2"_qs, u"S9"_qs, u"S9"_qs), kRefused},    // letter case does not count in the table
        {test(u"SR1"_qs, u"SR9"_qs, u"S1"_qs, u"S9"_qs), kOk},         // away from locked ones
        {test(u"SR9"_qs, u"SR9"_qs, u"S9"_qs, u"S2"_qs), kRefused},    // onto a locked salesman
        {geoTest(u"SR2"_qs, u"S9"_qs, u"S2"_qs), kGeoRefused},         // the pair is locked
        {geoTest(u"SR2"_qs, u"S9"_qs, u"S1"_qs), kOk},                 // the sub-route with another salesman
        {geoTest(u"SR2"_qs, u"S2"_qs, u"S2"_qs), kOk},                 // no change
    };
    for (const Case &c : cases)
        EXPECT_EQ(ask(c.request), c.reply) << qPrintable(c.request);
}

TEST_F(InUseLocks, TheLockListIsAcknowledgedRecordByRecordStoppedOrErased)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_NO_FATAL_FAILURE(
        seedLocks({{u"WS2"_qs, u"SR2"_qs, u"S2"_qs, u"CC"_qs}, {u"WS1"_qs, u"SR1"_qs, u"S1"_qs, u"CC   "_qs}}));
    cc::test::TestClient c = client();
    c.send(u"@@GetAllMasterInUsed@@"_qs);
    EXPECT_EQ(c.readText(), lockRecord(u"WS1"_qs, u"SR1"_qs, u"S1"_qs, u"CC"_qs));
    c.send(u"@@SendingMasterInUsed-Accepted@@"_qs);
    EXPECT_EQ(c.readText(), lockRecord(u"WS2"_qs, u"SR2"_qs, u"S2"_qs, u"CC"_qs));
    c.send(u"@@SendingMasterInUsed-Accepted@@"_qs);
    EXPECT_EQ(c.readText(), kEnd);

    // A record not acknowledged goes again on its watchdog; a stop ends the list.
    c.send(u"@@GetAllMasterInUsed@@"_qs);
    const QString first = c.readText();
    EXPECT_EQ(c.readText(), first);
    c.send(u"@@StopLoadingCustomers@@"_qs);
    ASSERT_TRUE(c.serverHasRead());
    c.read(300); // a resend that crossed the stop, sent before the server read it
    EXPECT_TRUE(c.quietFor(800));

    // The erase clears every lock first; the change tests are free again.
    cc::test::TestClient e = client();
    e.send(u"@@GetAllMasterInUsed@@ and then $EraseMasterInUsed$"_qs);
    EXPECT_EQ(e.readText(), kEnd);
    EXPECT_EQ(ask(test(u"SR9"_qs, u"SR2"_qs, u"S9"_qs, u"S9"_qs)), kOk);
}

} // namespace in_use_locks_server_test
