// A current database of a large site holds thousands of tables: a counter per
// node, a visit order per sub-route. On such a file, as on a small one, every
// open-outlet counter stays the recount of its rows after each save, move and
// division row, and after the first outlet type, whose request recounts every
// counter of the file in its write step. The file starts without an
// outlet-type table, as a new one has until its first type.
#include "OutletServer.h"

#include "platform/engine/WriteStep.h"
#include "schema/Creators.h"
#include "schema/TableNames.h"

namespace outlet_counters_many_tables_server_test {

using namespace cc::master::outlets::test;
using cc::master::test::kSuffix;

namespace {

// Sub-routes beside SR1 and SR5, under chain 1, each with its visit order
// and its counter: with the two tables each, more than two thousand tables.
constexpr int kMoreSubRoutes = 1100;

QString moreSubRoute(int i)
{
    return QStringLiteral("SRX%1").arg(i, 4, 10, QLatin1Char('0'));
}

RowAt at(const QString &subRoute, const char *salesman, const char *outletType)
{
    return {subRoute, QLatin1String(salesman), QLatin1String(outletType)};
}

} // namespace

class ManyTables : public OutletServer {
protected:
    // The fixture's places, then the sub-routes beside them written while
    // no server runs: their rows, an empty visit order and an empty counter
    // each (no row counts there yet).
    void serveManyTables()
    {
        ASSERT_NO_FATAL_FAILURE(servePlaces(false));
        ASSERT_NO_FATAL_FAILURE(seed({}, [](cc::engine::Database &db) {
            cc::engine::WriteStep step(QStringLiteral("more sub-routes"));
            const QString subRoutes = cc::schema::tableName(
                cc::schema::geographyLayout(cc::schema::GeographyLevel::SubRoute), kSuffix);
            const QString counter = QStringLiteral("OutletPositionSubRoute%1") + kSuffix;
            for (int i = 0; i < kMoreSubRoutes; ++i) {
                const QString code = moreSubRoute(i);
                db.execute(QStringLiteral("Insert into [%1] (Code, UnderArea, UnderDepo, UnderStockPoint, UnderRoute, "
                                          "HandleBySalesman) values (?, 'A1', 'D1', 'P1', 'R1', ?)")
                               .arg(subRoutes),
                           {code, i % 2 ? u"S8"_qs : u"S1"_qs});
                cc::schema::CreateSubRouteSequenceTable(db, kSuffix, cc::schema::NodeCode{code});
                cc::schema::createTable(db, cc::schema::outletPositionLayout(cc::schema::OutletLevel::SubRoute),
                                        counter.arg(code));
            }
            step.end();
        }));
        int tables = 0;
        readWhileServing([&](cc::engine::Database &db) { tables = int(db.tableNames().size()); });
        ASSERT_GT(tables, 2 * kMoreSubRoutes);
    }
};

TEST_F(ManyTables, EveryCounterIsTheRecountOfItsRowsAfterSavesMovesAndTheFirstOutletType)
{
    ASSERT_NO_FATAL_FAILURE(serveManyTables());
    const QString first = moreSubRoute(1);
    const QString middle = moreSubRoute(kMoreSubRoutes / 2);
    const QString last = moreSubRoute(kMoreSubRoutes - 1);
    const QString done = QStringLiteral("@@ADDCUSTOMERSDONE@@");
    const QString accepted = QStringLiteral("@@AddMultiCycle-Accepted@@");
    expectSteps({
        {"C1 new in a sub-route beside the fixture's", saveCustomer(u"C1"_qs, at(first, "S8", "T1")), done, true},
        {"C2 new in another", saveCustomer(u"C2"_qs, at(middle, "S1", "T2")), done, true},
        {"C3 new, no outlet type", saveCustomer(u"C3"_qs, at(last, "S1", "")), done, true},
        {"C1 moved to SR5", saveCustomer(u"C1"_qs, at(u"SR5"_qs, "S8", "T2"), at(first, "S8", "T1")), done, true},
        {"a division row of C2 in the last", addDivisionRow(u"C2"_qs, u"D01"_qs, at(last, "S1", "T1")), accepted},
        {"the first outlet type", addOutletType(u"T1"_qs), u"@@ADDOutletTypeDONE@@ 1"_qs},
        {"C2 moved, T2 now unregistered", saveCustomer(u"C2"_qs, at(first, "S8", "T1"), at(middle, "S1", "T2")),
         done, true},
        {"C3 given T1", saveCustomer(u"C3"_qs, at(last, "S1", "T1"), at(last, "S1", "")), done, true},
    });
    expectRefused(nodeDelete(GeographyLevel::SubRoute, first), 1);
}

} // namespace outlet_counters_many_tables_server_test
