// A customer's division rows through the real server: added, overwritten,
// listed with their valid guarantees, cycle-updated and removed, with the
// credits, the visit orders and the open-outlet counters that follow them.
#include "ExtrasServer.h"

#include <tuple>

namespace division_rows_server_test {

using namespace cc::master::customerextras::test;

namespace {

const QString kTable = QStringLiteral("ServerMasterCustomerMultiCreditLimitETCZCC");

// The division row records of the customer, each acknowledged.
QStringList divisionRows(cc::test::TestClient &client, const QString &code)
{
    client.send(QStringLiteral("@@GetCustomerMultiDivision@@") + code);
    QStringList records;
    for (;;) {
        const QString text = client.readText(5000);
        if (!text.startsWith(QStringLiteral("@@CustomerMultiDivisionInfo@@"))) {
            EXPECT_EQ(text, QStringLiteral("@@EOF-CustomerMultiDivision@@"));
            return records;
        }
        records << text.mid(29);
        EXPECT_EQ(records.last().size(), 890);
        client.send(QStringLiteral("@@SendingGeoGraphyInProgress-Accepted@@"));
    }
}

QString field(const QString &record, int position, int width)
{
    return record.mid(position - 1, width).trimmed();
}

} // namespace

TEST_F(ExtrasServer, DivisionRowsCarryTheirCreditCyclesAndGuarantees)
{
    startServing();
    seedGeography();
    cc::test::TestClient c = client();
    EXPECT_EQ(divisionRows(c, u"C001"_qs), QStringList()) << "no rows: the end marker alone";

    const QString accepted = QStringLiteral("@@AddMultiCycle-Accepted@@");
    ASSERT_EQ(ask(addMultiCycle(MultiCycle())), accepted);
    MultiCycle second;
    second.division = QStringLiteral("D02");
    second.subRoute = QStringLiteral("SR2");
    ASSERT_EQ(ask(addMultiCycle(second)), accepted);
    MultiCycle tooLong;
    tooLong.code = QStringLiteral("ABCDEFGHIJKLM");
    EXPECT_TRUE(ask(addMultiCycle(tooLong)).startsWith(QStringLiteral("@@ERRORAddMultiCycle@@")));

    // Guarantees of D01: one valid far ahead, one expired, one of D02.
    for (const auto &[division, number, validThru] :
         {std::tuple{u"D01"_qs, u"G1"_qs, u"31/12/2099"_qs}, std::tuple{u"D01"_qs, u"G2"_qs, u"01/01/2000"_qs},
          std::tuple{u"D02"_qs, u"G3"_qs, u"31/12/2099"_qs}})
        ASSERT_EQ(ask(QStringLiteral("@@AddBankGuarantee@@") + padRight(u"C001", 20) + padRight(division, 20)
                      + padRight(number, 20) + padRight(u"Bank", 50) + padRight(u"750.5", 20)
                      + padRight(u"01/01/1999", 20) + padRight(validThru, 20)),
                  QStringLiteral("@@ADDBankGuaranteeIsDONE@@"));

    QStringList rows = divisionRows(c, u"C001"_qs);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(field(rows[0], 1, 20), QStringLiteral("D01"));
    EXPECT_EQ(field(rows[0], 21, 50), QStringLiteral("Division One"));
    EXPECT_EQ(field(rows[0], 91, 20), QStringLiteral("5000"));
    EXPECT_EQ(field(rows[0], 111, 20), QStringLiteral("5000")) << "a new row starts with the whole limit";
    EXPECT_EQ(field(rows[0], 151, 40), QStringLiteral("S01                 SR1"));
    EXPECT_EQ(rows[0].mid(190, 13), QStringLiteral("SR9         1"));
    EXPECT_EQ(rows[0].mid(810, 40), padRight(u"1", 20) + padRight(u"750.5", 20)) << "only the valid one of D01";
    EXPECT_EQ(rows[0].mid(850, 40), QStringLiteral("1    2    7         T1                  "));

    // Spent credit and a hold, then an overwrite with a new limit and blank
    // sub-route and salesman.
    seed({QStringLiteral("Update %1 set CreditRemains = 1200, UserID = 'U1', StatusCust = 1 "
                         "where Code = 'C001' and GroupCode = 'D01'").arg(kTable)});
    MultiCycle overwrite;
    overwrite.creditLimit = QStringLiteral("8000");
    overwrite.subRoute.clear();
    overwrite.salesman.clear();
    overwrite.secondCC1 = QStringLiteral("SR8         4");
    overwrite.previousSubRoute = QStringLiteral("SR1");
    overwrite.previousSalesman = QStringLiteral("S01");
    ASSERT_EQ(ask(addMultiCycle(overwrite)), accepted);
    cc::test::TestClient again = client();
    rows = divisionRows(again, u"C001"_qs);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(field(rows[0], 91, 40), QStringLiteral("8000                4200"));
    EXPECT_EQ(field(rows[0], 151, 40), QStringLiteral("S01                 SR1")) << "blank keeps the stored";
    EXPECT_EQ(rows[0].mid(190, 13), QStringLiteral("SR8         4"));

    inspect([](cc::engine::Database &db) {
        const auto row = db.openRecordset(
            QStringLiteral("Select * from %1 where Code = 'C001' and GroupCode = 'D01'").arg(kTable),
            cc::engine::RecordsetType::Snapshot);
        ASSERT_FALSE(row->eof());
        EXPECT_EQ(row->value(QStringLiteral("UserID")).toString(), QStringLiteral(" ")) << "the hold is released";
        EXPECT_EQ(row->value(QStringLiteral("StatusCust")).toInt(), 0);
        EXPECT_FALSE(row->value(QStringLiteral("LastUpdate")).isNull());
        row->close();
        EXPECT_EQ(visitOrder(db, u"SR1"_qs), QStringList{u"C001"_qs});
        EXPECT_EQ(visitOrder(db, u"SR2"_qs), QStringList{u"C001"_qs});
        EXPECT_EQ(counters(db)[u"OutletPositionSubRouteSR1ZCC"_qs], (std::map<QString, double>{{u"T1"_qs, 1}}));
        EXPECT_EQ(counters(db)[u"OutletPositionSalesmanS01ZCC"_qs], (std::map<QString, double>{{u"T1"_qs, 2}}));
    });
}

TEST_F(ExtrasServer, ACycleUpdateMovesCountersAndVisitOrdersAndARemovalTakesThemOff)
{
    startServing();
    seedGeography();
    ASSERT_EQ(ask(addMultiCycle(MultiCycle())), QStringLiteral("@@AddMultiCycle-Accepted@@"));

    const QString updated = QStringLiteral("@@UpdateMultiDivisionCycle-Accepted@@");
    ASSERT_EQ(ask(updateMultiDivisionCycle(u"C001"_qs, u"D01"_qs, u"SR2"_qs, u"S02"_qs, u"SR1"_qs)), updated);
    // A new row by the cycle update: blank name, no credit, no hold.
    ASSERT_EQ(ask(updateMultiDivisionCycle(u"C002"_qs, u"D01"_qs, u"SR2"_qs, u"S02"_qs, u""_qs, u"1"_qs)), updated);

    // A blank new sub-route: the customer goes back to the stored one's visit order.
    ASSERT_EQ(ask(updateMultiDivisionCycle(u"C003"_qs, u"D01"_qs, u"SR1"_qs, u"S01"_qs, u""_qs)), updated);
    ASSERT_EQ(ask(updateMultiDivisionCycle(u"C003"_qs, u"D01"_qs, u""_qs, u"S01"_qs, u"SR1"_qs, u"9"_qs)), updated);

    cc::test::TestClient c = client();
    const QStringList rows = divisionRows(c, u"C001"_qs);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(field(rows[0], 91, 40), QStringLiteral("5000                5000")) << "credits unchanged";
    EXPECT_EQ(field(rows[0], 151, 40), QStringLiteral("S02                 SR2"));
    EXPECT_EQ(rows[0].mid(190, 13), QStringLiteral("SRX         2"));

    inspect([](cc::engine::Database &db) {
        EXPECT_EQ(visitOrder(db, u"SR1"_qs), QStringList{u"C003"_qs});
        EXPECT_EQ(visitOrder(db, u"SR2"_qs), (QStringList{u"C002"_qs, u"C001"_qs}));
        const Counters all = counters(db);
        using Rows = std::map<QString, double>;
        for (const char *left : {"OutletPositionSubRouteSR1ZCC", "OutletPositionSalesmanS01ZCC",
                                 "OutletPositionAreaA1ZCC"})
            EXPECT_EQ(all.at(QLatin1String(left)), Rows()) << left;
        EXPECT_EQ(all.at(u"OutletPositionSubRouteSR2ZCC"_qs), (Rows{{u"T1"_qs, 1}}))
            << "the new row has no outlet type: it counts nowhere";
        EXPECT_EQ(all.at(u"OutletPositionSalesmanS02ZCC"_qs), (Rows{{u"T1"_qs, 1}}));
        const auto fresh = db.openRecordset(QStringLiteral("Select * from %1 where Code = 'C002'").arg(kTable),
                                            cc::engine::RecordsetType::Snapshot);
        ASSERT_FALSE(fresh->eof());
        EXPECT_EQ(fresh->value(QStringLiteral("CreditLimit")).toDouble(), 0);
        EXPECT_EQ(fresh->value(QStringLiteral("UserID")).toString(), QStringLiteral(" "));
        EXPECT_EQ(fresh->value(QStringLiteral("StatusCust")).toInt(), 0);
        EXPECT_FALSE(fresh->value(QStringLiteral("LastUpdate")).isNull());
        fresh->close();
    });
    startServing();

    const QString removed = QStringLiteral("@@RemoveMultiDivisionIsDone@@");
    EXPECT_EQ(ask(removeMultiDivision(u"C001"_qs, u"D01"_qs, u"SR2"_qs)), removed);
    EXPECT_EQ(ask(removeMultiDivision(u"C001"_qs, u"D01"_qs, u"SR2"_qs)), removed) << "nothing left to remove";
    cc::test::TestClient after = client();
    EXPECT_EQ(divisionRows(after, u"C001"_qs), QStringList());
    inspect([](cc::engine::Database &db) {
        EXPECT_EQ(visitOrder(db, u"SR2"_qs), QStringList{u"C002"_qs});
        const Counters all = counters(db);
        EXPECT_EQ(all.at(u"OutletPositionSubRouteSR2ZCC"_qs), (std::map<QString, double>()))
            << "the second removal moved no counter below zero";
    });
}

} // namespace division_rows_server_test
