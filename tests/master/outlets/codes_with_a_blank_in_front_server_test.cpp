// A file may hold a customer's sub-route, salesman or outlet type, a
// sub-route's Under fields, or a counter's key, with a blank in front (" SR3",
// " S5", " A2", " T1"), as another program or an earlier version wrote them. The counters read such a
// code trimmed of blanks: the customer counts under SR3 and S5, the sub-route
// in the tables of A2. So does every delete, hand-over and move: the rows are
// the code's own, a delete is refused while they stand (with their number)
// and takes the nodes under " A2" with A2, a hand-over takes them, and a move
// of the sub-route, of the salesman in the hierarchy or a new outlet type
// takes their counts with them. Through the real server, with and without the
// outlet-type table (a new file has none); after every step the counters are
// a recount of their rows.
#include "OutletServer.h"

namespace codes_with_a_blank_in_front_server_test {

using namespace cc::master::outlets::test;

namespace {

const QString kSaved = QStringLiteral("@@ADDGeographyDONE@@");
const QString kSubRoutes = QStringLiteral("ServerGeographicSubRoute");

// SR6's chain as stored: every Under field with a blank in front.
const Chain kBlankChain2{u" A2"_qs, u" D2"_qs, u" P2"_qs, u" R2"_qs};

} // namespace

class CodesWithABlankInFront : public OutletServer, public testing::WithParamInterface<CounterFile> { };

TEST_P(CodesWithABlankInFront, AreTheCodesThemselvesForEveryDeleteHandOverAndMove)
{
    const bool outletTypes = GetParam().outletTypes;
    ASSERT_NO_FATAL_FAILURE(servePlaces(outletTypes));
    // SR3 under chain 1, handled by S5; SR6 stored under " A2" ... " R2",
    // handled by " S8".
    expectStep({"SR3 saved", saveSubRoute(u"SR3"_qs, kChain1, u"S5"_qs), kSaved, true});
    ASSERT_NO_FATAL_FAILURE(seed({}, [](cc::engine::Database &db) {
        cc::master::geography::test::storeNode(db, kSubRoutes, subRouteNode(u"SR6"_qs, kBlankChain2, u" S8"_qs));
    }));
    saveRow("C1", {u"SR3"_qs, u"S5"_qs, u"T1"_qs});
    saveRow("C2", {u"SR5"_qs, u"S8"_qs, u"T2"_qs});
    expectStep({"division row of C2", addDivisionRow(u"C2"_qs, u"D01"_qs, {u"SR3"_qs, u"S5"_qs, u"T1"_qs}),
                u"@@AddMultiCycle-Accepted@@"_qs});
    saveRow("C3", {u"SR1"_qs, u"S1"_qs, u"T1"_qs});
    saveRow("C4", {u"SR6"_qs, u"S8"_qs, u"T1"_qs});
    saveRow("C5", {u"SR5"_qs, u"S8"_qs, u"T3"_qs});
    // The codes the rows hold get a blank in front, as another program writes
    // them: each row still counts where it did.
    ASSERT_NO_FATAL_FAILURE(
        seed({u"Update ServerMasterCustomerZCC Set UnderSubRouteCode = ' SR3', HandleBySalesman = ' S5' "
              u"Where Code = 'C1'"_qs,
              u"Update ServerMasterCustomerMultiCreditLimitETCZCC Set UnderSubRouteCode = ' SR3', "
              u"HandleBySalesman = '  s5', OutletType = ' T1' Where Code = 'C2'"_qs,
              u"Update ServerMasterCustomerZCC Set HandleBySalesman = ' S1' Where Code = 'C3'"_qs,
              u"Update ServerMasterCustomerZCC Set UnderSubRouteCode = ' SR6' Where Code = 'C4'"_qs,
              u"Update ServerMasterCustomerZCC Set UnderSubRouteCode = ' SR5', HandleBySalesman = ' S8', "
              u"OutletType = ' T3' Where Code = 'C5'"_qs,
              // The counters' own keys too, where the hand-over and a customer's
              // move take off.
              u"Update OutletPositionSalesmanS5ZCC Set KeyCode = ' T1' Where KeyCode = 'T1'"_qs,
              u"Update OutletPositionSubRouteSR3ZCC Set KeyCode = ' T1' Where KeyCode = 'T1'"_qs}));
    ASSERT_EQ(customerSalesman(u"C1"_qs), u" S5"_qs);
    ASSERT_TRUE(countersWhileServing()) << "the codes with a blank in front";

    // Each delete is refused with the rows of its code, those with a blank in
    // front among them: S5 and SR3 have C1 and C2's division row alone, A2
    // and D2 the rows of SR5 and of SR6 (under " A2"), R1 those of SR1 and
    // SR3.
    expectRefused(salesmanDelete(u"S5"_qs), 2);
    expectRefused(nodeDelete(GeographyLevel::SubRoute, u"SR3"_qs), 2);
    expectRefused(nodeDelete(GeographyLevel::Route, u"R1"_qs), 3);
    expectRefused(nodeDelete(GeographyLevel::Area, u"A2"_qs), 3);
    expectRefused(nodeDelete(GeographyLevel::Depo, u"D2"_qs), 3);
    expectRefused(nodeDelete(GeographyLevel::SubRoute, u"SR6"_qs), 1);
    expectRefused(nodeDelete(GeographyLevel::SubRoute, u"SR5"_qs), 2);
    expectRefused(salesmanDelete(u"S8"_qs), 3);
    expectRefused(salesmanDelete(u"S1"_qs), 1);
    if (outletTypes)
        expectRefused(outletTypeDelete(u"T1"_qs), 4);

    // Handed over: SR3's customer of " S5" goes to S8 (the division row is
    // no customer); SR6's of "S8" (its own salesman " S8") to S1.
    expectSubRouteSave("SR3 handed from S5 to S8", u"SR3"_qs, kChain1, u"S8"_qs);
    EXPECT_EQ(customerSalesman(u"C1"_qs), u"S8"_qs);
    expectRefused(salesmanDelete(u"S5"_qs), 1);
    expectSubRouteSave("SR6 handed from \" S8\" to S1", u"SR6"_qs, kBlankChain2, u"S1"_qs);
    EXPECT_EQ(customerSalesman(u"C4"_qs), u"S1"_qs);

    // Moved: SR3 with its rows of " SR3" under chain 2; S1, with C3 of " S1",
    // out of the hierarchy and back.
    expectSubRouteSave("SR3 moved under chain 2", u"SR3"_qs, kChain2, u"S8"_qs);
    expectRefused(nodeDelete(GeographyLevel::Route, u"R1"_qs), 1);
    expectRefused(nodeDelete(GeographyLevel::Route, u"R2"_qs), 5);
    expectStep({"S1 out of the hierarchy", removeFromHierarchy(u"S1"_qs), kHierarchyDone});
    expectStep({"S1 back in the hierarchy", placeInHierarchy(u"S1"_qs, u"E1"_qs, u"L2A"_qs), kHierarchyDone});

    // A new outlet type counts the rows of " T3" at their places (without
    // the table, it makes the table and the counters are recounted).
    expectStep({"T3 registered", addOutletType(u"T3"_qs), u"@@ADDOutletTypeDONE@@"_qs, true});
    expectRefused(outletTypeDelete(u"T3"_qs), 1);

    // Saved again as a client sends it, the stored place as the previous
    // one: in place, then elsewhere.
    const RowAt stored{u" SR3"_qs, u"S8"_qs, u"T1"_qs};
    saveRow("C1", {u"SR3"_qs, u"S8"_qs, u"T1"_qs}, stored);
    saveRow("C1", {u"SR1"_qs, u"S1"_qs, u"T2"_qs}, stored);

    // Done once no row names the code, blank in front or not.
    expectStep({"division row of C2 removed", removeMultiDivision(u"C2"_qs, u"D01"_qs, u" SR3"_qs),
                u"@@RemoveMultiDivisionIsDone@@"_qs});
    expectDelete(salesmanDelete(u"S5"_qs), u"@@DELETERECORDMANPOWERis@@ 4"_qs);
    expectDelete(nodeDelete(GeographyLevel::SubRoute, u"SR3"_qs), u"@@DELETEGeographyDONE@@"_qs);
    deleteRow("C2");
    deleteRow("C5");
    // C4 of " SR6", under " A2", keeps A2 alone.
    expectRefused(nodeDelete(GeographyLevel::Area, u"A2"_qs), 1);
    deleteRow("C4");
    // A2 takes the nodes under it with it, SR6 under " A2" among them.
    expectDelete(nodeDelete(GeographyLevel::Area, u"A2"_qs), u"@@DELETEGeographyDONE@@"_qs);
    for (const char *subRoute : {"SR5", "SR6"})
        EXPECT_TRUE(ask(cc::master::geography::test::appendFind(kSubRoutes, QLatin1String(subRoute)))
                        .endsWith(u"@@NoFindGeography@@"))
            << subRoute << " left after the delete of A2";
}

INSTANTIATE_TEST_SUITE_P(Files, CodesWithABlankInFront, counterFiles(), counterFileName);

} // namespace codes_with_a_blank_in_front_server_test
