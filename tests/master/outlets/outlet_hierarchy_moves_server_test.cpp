// A salesman's rows are counted under his superiors as his Stamp names them:
// a new place in the hierarchy takes their counters from the old superiors to
// the new ones, and a sub-route saved with another salesman hands its
// customers over with their counters, each counted as a save of that row
// counts it. Both for every form of the stamp: blank, the executive level
// only, the executive and level 1, all three. After every step the counters
// are a recount of the rows.
#include "OutletServer.h"

namespace outlet_hierarchy_moves_server_test {

using namespace cc::master::outlets::test;

namespace {

// The rows of `salesman` under `subRoute`: typed, under a division (the
// general row and the division row), without a type, of a type that is no
// outlet type, of a type in another letter case.
std::vector<Step> rowsOf(const QString &salesman, const QString &subRoute, const QString &prefix)
{
    std::vector<Step> steps;
    const auto customer = [&](const char *n, const QString &type, const QString &division = kGeneral) {
        const QString code = prefix + QLatin1String(n);
        steps.push_back({"customer " + code.toStdString(), saveCustomer(code, {subRoute, salesman, type}, {}, division),
                         u"@@ADDCUSTOMERSDONE@@"_qs, true});
    };
    customer("1", u"T1"_qs);
    customer("2", u"T2"_qs, u"D01"_qs);
    customer("3", QString());
    customer("4", u"T3"_qs);
    customer("5", u"t1"_qs);
    return steps;
}

} // namespace

class OutletHierarchyMoves : public OutletServer { };

// S1 (under E1 and L2A) and S5 (outside) take every form of the stamp in turn.
TEST_F(OutletHierarchyMoves, ASalesmanPlacedElsewhereTakesTheCountersOfHisRowsWithHim)
{
    ASSERT_NO_FATAL_FAILURE(servePlaces());
    expectSteps(rowsOf(u"S1"_qs, u"SR1"_qs, u"CP"_qs));
    expectSteps(rowsOf(u"S5"_qs, u"SR5"_qs, u"CQ"_qs));
    // A row without a sub-route, and one naming S1 in lower case.
    expectStep(
        {"customer CR1", saveCustomer(u"CR1"_qs, {QString(), u"S1"_qs, u"T2"_qs}), u"@@ADDCUSTOMERSDONE@@"_qs, true});
    expectStep(
        {"customer CR2", saveCustomer(u"CR2"_qs, {u"SR1"_qs, u"s1"_qs, u"T1"_qs}), u"@@ADDCUSTOMERSDONE@@"_qs, true});

    expectSteps({
        // The filed example: all three, under another level-2 superior.
        {"S1 under E1 and L2B", placeInHierarchy(u"S1"_qs, u"E1"_qs, u"L2B"_qs), kHierarchyDone},
        {"S1 under E1 alone", placeInHierarchy(u"S1"_qs, u"E1"_qs), kHierarchyDone},
        {"S1 at the executive level", placeInHierarchy(u"S1"_qs), kHierarchyDone},
        {"S1 removed", removeFromHierarchy(u"S1"_qs), kHierarchyDone},
        {"S1 under E1 and L2A again", placeInHierarchy(u"S1"_qs, u"E1"_qs, u"L2A"_qs), kHierarchyDone},
        {"S5 at the executive level", placeInHierarchy(u"S5"_qs), kHierarchyDone},
        {"S5 under E1 alone", placeInHierarchy(u"S5"_qs, u"E1"_qs), kHierarchyDone},
        {"S5 under E1 and L2A", placeInHierarchy(u"S5"_qs, u"E1"_qs, u"L2A"_qs), kHierarchyDone},
        {"S5 removed", removeFromHierarchy(u"S5"_qs), kHierarchyDone},
    });
    // A hierarchy upload stores a man-power's stamp as sent: his rows move too.
    const QString accepted = QStringLiteral("@@ServerMasterManPowerLevel-Accepted@@");
    expectSteps({
        {"S1 uploaded under E1 and L2B",
         uploadStamp(u"S1"_qs, padRight(u"Level1Executive", 18) + u"Level2"_qs + padRight(u"E1", 12) + u"Level3"_qs
                                   + padRight(u"L2B", 12)),
         accepted},
        {"S1 uploaded without a place", uploadStamp(u"S1"_qs, QString()), accepted},
    });
}

// SR1's customers go from S1 (all three) to S5 (the executive level only), to
// S8 (the executive and level 1), back to S1, to S5 once he stands outside the
// hierarchy (blank), to "s8", to no salesman, and from there to none (a
// sub-route without a salesman hands nothing over).
TEST_F(OutletHierarchyMoves, ASubRouteHandedToAnotherSalesmanTakesTheCountersOfItsCustomers)
{
    ASSERT_NO_FATAL_FAILURE(servePlaces());
    expectSteps(rowsOf(u"S1"_qs, u"SR1"_qs, u"CP"_qs));
    // A division row of S1 alone, and a customer of SR1 that another salesman handles.
    expectStep({"division row of CP6", addDivisionRow(u"CP6"_qs, u"D02"_qs, {u"SR1"_qs, u"S1"_qs, u"T1"_qs}),
                u"@@AddMultiCycle-Accepted@@"_qs});
    expectStep({"customer CP7 of S8", saveCustomer(u"CP7"_qs, {u"SR1"_qs, u"S8"_qs, u"T2"_qs}),
                u"@@ADDCUSTOMERSDONE@@"_qs, true});
    expectSteps({{"S5 at the executive level", placeInHierarchy(u"S5"_qs), kHierarchyDone},
                 {"S8 under E1 alone", placeInHierarchy(u"S8"_qs, u"E1"_qs), kHierarchyDone}});

    expectSubRouteSave("SR1 from S1 to S5", u"SR1"_qs, kChain1, u"S5"_qs);
    expectSubRouteSave("SR1 from S5 to S8", u"SR1"_qs, kChain1, u"S8"_qs);
    expectSubRouteSave("SR1 from S8 to S1", u"SR1"_qs, kChain1, u"S1"_qs);
    expectStep({"S5 removed", removeFromHierarchy(u"S5"_qs), kHierarchyDone});
    expectSubRouteSave("SR1 from S1 to S5", u"SR1"_qs, kChain1, u"S5"_qs);
    expectSubRouteSave("SR1 from S5 to s8", u"SR1"_qs, kChain1, u"s8"_qs);
    expectSubRouteSave("SR1 from s8 to no salesman", u"SR1"_qs, kChain1, QString());
    expectSubRouteSave("SR1 from no salesman to S1", u"SR1"_qs, kChain1, u"S1"_qs);
}

// Stamps a hierarchy upload may store, on which the rules of the two paths
// part: S5's names level 1 under its tag but no executive at 7-18 (a save
// counts him under the executive level all the same, his stamp not being
// blank); S8's names a level-1 code under a blank tag (a save does not count
// him under E1). Uploaded before they hold rows, then SR1 is handed to each.
TEST_F(OutletHierarchyMoves, AHandOverCountsEachRowWhereASaveOfItWouldCountIt)
{
    ASSERT_NO_FATAL_FAILURE(servePlaces());
    const QString accepted = QStringLiteral("@@ServerMasterManPowerLevel-Accepted@@");
    const QString blankTag(6, u' ');
    expectSteps({
        {"S5 without the executive tag", uploadStamp(u"S5"_qs, QString(18, u' ') + u"Level2"_qs + padRight(u"E1", 12)),
         accepted},
        {"S8 with a level-1 code under a blank tag",
         uploadStamp(u"S8"_qs,
                     padRight(u"Level1Executive", 18) + blankTag + padRight(u"E1", 12) + u"Level3"_qs
                         + padRight(u"L2A", 12)),
         accepted},
    });
    expectSteps(rowsOf(u"S1"_qs, u"SR1"_qs, u"CP"_qs));
    expectSubRouteSave("SR1 from S1 to S5", u"SR1"_qs, kChain1, u"S5"_qs);
    expectSubRouteSave("SR1 from S5 to S8", u"SR1"_qs, kChain1, u"S8"_qs);
    expectSubRouteSave("SR1 from S8 to S1", u"SR1"_qs, kChain1, u"S1"_qs);
}

// SR1 saved from S1 to S5 is answered as done, and the server is killed right
// after: the stored sub-route and its customers name the same salesman, S5,
// and the counters are a recount of the rows.
TEST_F(OutletHierarchyMoves, ASubRouteSavedWithAnotherSalesmanIsStoredWithItsHandOver)
{
    ASSERT_NO_FATAL_FAILURE(servePlaces());
    expectSteps(rowsOf(u"S1"_qs, u"SR1"_qs, u"CP"_qs));
    cc::test::TestClient saving = client();
    saving.send(saveSubRoute(u"SR1"_qs, kChain1, u"S5"_qs));
    ASSERT_TRUE(saving.readText().startsWith(u"@@ADDGeographyDONE@@"));
    server->process.kill();
    ASSERT_TRUE(server->finishes());

    const auto db = openCurrent();
    QStringList salesmen;
    for (const char *sql : {"Select HandleBySalesman from ServerGeographicSubRouteZCC where Code = 'SR1'",
                            "Select HandleBySalesman from ServerMasterCustomerZCC where UnderSubRouteCode = 'SR1' "
                            "Order by Code"}) {
        const auto rows = db->openRecordset(QLatin1String(sql), cc::engine::RecordsetType::Snapshot);
        for (; !rows->eof(); rows->moveNext())
            salesmen << rows->value(0).toString().trimmed();
        rows->close();
    }
    EXPECT_EQ(salesmen, QStringList(6, u"S5"_qs)) << "SR1, then its customers CP1 to CP5";
    EXPECT_TRUE(cc::test::countersMatchTheirRows(*db));
    db->close();
}

} // namespace outlet_hierarchy_moves_server_test
