// Two codes that differ only by a tab at either end, as earlier versions
// stored them, name one counter table: "SR7\t" counts in the tables of SR7, a
// salesman "S5\t" in those of S5. The counters tell the codes apart, so each
// code's rows are its own (a blank in front is no part of a code: a sub-route
// under " A1" stands under A1, and its rows are A1's):
// a delete is refused while rows name its own code, with their number, and
// done once none do, whatever the rows of the other code add to the shared
// table; a save that hands a sub-route to another salesman hands over the
// customers of the salesman it stored, tab and all, and a save that keeps him
// hands over nobody's. Through the real server, with and without the
// outlet-type table (a new file has none); after every step the counters are
// a recount of their rows, shared tables and all.
#include "OutletServer.h"

namespace shared_counter_tables_server_test {

using namespace cc::master::outlets::test;
using cc::master::geography::test::Node;

namespace {

const QString kSaved = QStringLiteral("@@ADDGeographyDONE@@");

} // namespace

class SharedCounterTables : public OutletServer, public testing::WithParamInterface<CounterFile> { };

TEST_P(SharedCounterTables, EachCodesRowsDecideItsDeleteAndTheCountersStayARecount)
{
    ASSERT_NO_FATAL_FAILURE(servePlaces(GetParam().outletTypes));
    // SR7 under chain 1 as a client saves it; beside it, as earlier versions
    // stored them, "SR7\t" under chain 2, SR2 handled by "S5\t", and SR6 under
    // " A1", which is A1 (with a depot, stock point and route no node has).
    expectStep({"SR7 saved", saveSubRoute(u"SR7"_qs, kChain1, u"S8"_qs), kSaved, true});
    ASSERT_NO_FATAL_FAILURE(seed({}, [](cc::engine::Database &db) {
        using cc::master::geography::test::storeNode;
        storeNode(db, u"ServerGeographicSubRoute"_qs, subRouteNode(u"SR7\t"_qs, kChain2, u"S8"_qs));
        storeNode(db, u"ServerGeographicSubRoute"_qs, subRouteNode(u"SR2"_qs, kChain1, u"S5\t"_qs));
        storeNode(db, u"ServerGeographicSubRoute"_qs,
                  subRouteNode(u"SR6"_qs, {u" A1"_qs, u"D3"_qs, u"P3"_qs, u"R3"_qs}, u"S8"_qs));
    }));
    ASSERT_TRUE(countersWhileServing()) << "the seeded sub-routes";
    saveRow("C1", {u"SR7"_qs, u"S5"_qs, u"T1"_qs});
    saveRow("C2", {u"SR7\t"_qs, u"S5\t"_qs, u"T2"_qs});
    saveRow("C3", {u"SR2"_qs, u"S5\t"_qs, u"T1"_qs});
    saveRow("C4", {u"SR6"_qs, u"S8"_qs, u"T1"_qs});
    saveRow("C5", {u"SR2"_qs, u"S5"_qs, u"T2"_qs});

    // Refused with the rows of the code itself: S5 has C1 and C5 (his table
    // also holds C2 and C3 of "S5\t"), each sub-route of SR7 one (their table
    // holds both), A1 C1, C3, C5 and C4 of SR6 under " A1".
    expectRefused(salesmanDelete(u"S5"_qs), 2);
    expectRefused(nodeDelete(GeographyLevel::SubRoute, u"SR7\t"_qs), 1);
    expectRefused(nodeDelete(GeographyLevel::SubRoute, u"SR7"_qs), 1);
    expectRefused(nodeDelete(GeographyLevel::Area, u"A1"_qs), 4);

    // Saved again with its salesman "S5\t" kept: nobody's customers change
    // hands (C5 of S5 stays his).
    Node kept = subRouteNode(u"SR2"_qs, kChain1, u"S5\t"_qs);
    kept.name = u"Renamed"_qs;
    expectStep({"SR2 saved again with its salesman", cc::master::geography::test::addGeography(
                                                         u"ServerGeographicSubRoute"_qs, kept),
                kSaved, true});
    EXPECT_EQ(customerSalesman(u"C5"_qs), u"S5"_qs);
    EXPECT_EQ(customerSalesman(u"C3"_qs), u"S5\t"_qs);
    // Handed to S8: the customers of "S5\t" go with it, C5 of S5 stays.
    expectSubRouteSave("SR2 handed from \"S5\\t\" to S8", u"SR2"_qs, kChain1, u"S8"_qs);
    EXPECT_EQ(customerSalesman(u"C3"_qs), u"S8"_qs);
    EXPECT_EQ(customerSalesman(u"C5"_qs), u"S5"_qs);
    // The stored codes move: "SR7\t" under chain 1, C2 to SR7.
    expectSubRouteSave("SR7\\t moved under chain 1", u"SR7\t"_qs, kChain1, u"S8"_qs);
    saveRow("C2", {u"SR7"_qs, u"S5\t"_qs, u"T2"_qs});

    // Once no row names a code its delete is done, whatever the rows of the
    // other code hold in the shared table.
    deleteRow("C1");
    deleteRow("C5");
    expectDelete(salesmanDelete(u"S5"_qs), u"@@DELETERECORDMANPOWERis@@ 4"_qs);
    expectDelete(nodeDelete(GeographyLevel::SubRoute, u"SR7\t"_qs), u"@@DELETEGeographyDONE@@"_qs);
    deleteRow("C2");
    deleteRow("C3");
    expectDelete(nodeDelete(GeographyLevel::SubRoute, u"SR7"_qs), u"@@DELETEGeographyDONE@@"_qs);
    // C4 of SR6, under " A1", keeps A1 until SR6 is moved away.
    expectRefused(nodeDelete(GeographyLevel::Area, u"A1"_qs), 1);
    expectSubRouteSave("SR6 moved under chain 2", u"SR6"_qs, kChain2, u"S8"_qs);
    expectDelete(nodeDelete(GeographyLevel::Area, u"A1"_qs), u"@@DELETEGeographyDONE@@"_qs);
    expectRefused(nodeDelete(GeographyLevel::SubRoute, u"SR6"_qs), 1);
    deleteRow("C4");
    expectDelete(nodeDelete(GeographyLevel::SubRoute, u"SR6"_qs), u"@@DELETEGeographyDONE@@"_qs);
}

INSTANTIATE_TEST_SUITE_P(Files, SharedCounterTables, counterFiles(), counterFileName);

} // namespace shared_counter_tables_server_test
