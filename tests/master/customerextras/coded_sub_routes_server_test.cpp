// Sub-route codes with a blank, a dash or brackets through the real server: a
// division row added and removed under such a code goes into and out of that
// sub-route's own visit order, never the table an unquoted name read instead
// ("SR 01" read SubRouteSequenceSR, "A(1)" SubRouteSequenceA); a code that
// cannot stand in a table name is refused and nothing changes.
#include "ExtrasServer.h"

namespace coded_sub_routes_server_test {

using namespace cc::master::customerextras::test;

namespace {

const QString kDecoyColumns = QStringLiteral("(NoUrut Long, OutletCode Text(20), LastUpdate Text(25))");

} // namespace

TEST_F(ExtrasServer, ARemovalTakesTheCustomerOutOfItsOwnSubRoutesVisitOrderOnly)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    seedGeography();
    ASSERT_NO_FATAL_FAILURE(seed({QStringLiteral("Create Table SubRouteSequenceSR ") + kDecoyColumns,
                                  QStringLiteral("Insert into SubRouteSequenceSR values (1, 'DECOY', 'x')"),
                                  QStringLiteral("Create Table SubRouteSequenceA ") + kDecoyColumns,
                                  QStringLiteral("Insert into SubRouteSequenceA values (1, 'DECOY', 'x')")}));

    const QString codes[] = {u"SR1"_qs, u"SR 01"_qs, u"SR-01"_qs, u"A(1)"_qs};
    for (int i = 0; i < 4; ++i) {
        MultiCycle m;
        m.code = QStringLiteral("C%1").arg(i);
        m.subRoute = codes[i];
        ASSERT_EQ(ask(addMultiCycle(m)), QStringLiteral("@@AddMultiCycle-Accepted@@")) << qPrintable(codes[i]);
    }
    ASSERT_NO_FATAL_FAILURE(inspect([&codes](cc::engine::Database &db) {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(visitOrder(db, codes[i]), QStringList{QStringLiteral("C%1").arg(i)}) << qPrintable(codes[i]);
    }));
    ASSERT_NO_FATAL_FAILURE(startServing());

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ask(removeMultiDivision(QStringLiteral("C%1").arg(i), u"D01"_qs, codes[i])),
                  QStringLiteral("@@RemoveMultiDivisionIsDone@@"))
            << qPrintable(codes[i]);
    // A code that cannot name a table: refused, the row stays.
    MultiCycle kept;
    kept.code = QStringLiteral("C9");
    kept.subRoute = QStringLiteral("SR2");
    ASSERT_EQ(ask(addMultiCycle(kept)), QStringLiteral("@@AddMultiCycle-Accepted@@"));
    EXPECT_TRUE(ask(removeMultiDivision(u"C9"_qs, u"D01"_qs, u"SR]1"_qs)).startsWith(u"@@ERRORRemoveMultiDivision@@"));

    ASSERT_NO_FATAL_FAILURE(inspect([&codes](cc::engine::Database &db) {
        for (const QString &code : codes)
            EXPECT_EQ(visitOrder(db, code), QStringList()) << qPrintable(code);
        EXPECT_EQ(visitOrder(db, u"SR2"_qs), QStringList{u"C9"_qs});
        for (const char *decoy : {"SubRouteSequenceSR", "SubRouteSequenceA"}) {
            const auto rows = db.openRecordset(QLatin1String(decoy), cc::engine::RecordsetType::Snapshot);
            ASSERT_EQ(rows->recordCount(), 1) << decoy;
            EXPECT_EQ(rows->value(QStringLiteral("OutletCode")).toString(), QStringLiteral("DECOY")) << decoy;
            rows->close();
        }
        const auto row = db.openRecordset(QStringLiteral("Select Code from ServerMasterCustomerMultiCreditLimitETCZCC "
                                                         "where Code = 'C9'"),
                                          cc::engine::RecordsetType::Snapshot);
        EXPECT_FALSE(row->eof()) << "the refused removal deleted nothing";
        row->close();
    }));
}

} // namespace coded_sub_routes_server_test
