// A geography delete takes with it every node below whose Under column of the
// deleted node's level names it. A sub-route keeps the chain it was saved with
// when a route, stock point or depot above it is saved under another parent,
// so a delete can take away a node that still stands above a sub-route's
// customers through a parent the sub-route does not name. Such a delete is
// refused with the rows under that sub-route, until they are gone; a delete
// whose reach holds no row is done as before. After every step the counters
// are a recount of the rows.
#include "OutletServer.h"

#include <ostream>

namespace geography_cascade_reach_server_test {

using namespace cc::master::outlets::test;

namespace {

struct Reach {
    const char *name;
    GeographyLevel level; // of the node saved under chain 2's parents
    QString node;
    std::vector<CodeDelete> reaching; // deletes that now take the node above SR1
    std::vector<CodeDelete> clear;    // deletes whose reach holds no row
};

void PrintTo(const Reach &c, std::ostream *out)
{
    *out << c.name;
}

} // namespace

class GeographyCascadeReach : public OutletServer, public testing::WithParamInterface<Reach> { };

TEST_P(GeographyCascadeReach, ADeleteThatTakesANodeAboveRowsIsRefusedUntilTheyAreGone)
{
    const Reach &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(servePlaces());
    expectStep({"CP1 saved under SR1", saveCustomer(u"CP1"_qs, {u"SR1"_qs, u"S5"_qs, u"T1"_qs}),
                u"@@ADDCUSTOMERSDONE@@"_qs, true});
    expectStep({std::string(c.name) + ": " + c.node.toStdString() + " saved under chain 2",
                saveNode(c.level, c.node, kChain2), u"@@ADDGeographyDONE@@"_qs, true});
    for (const CodeDelete &d : c.reaching)
        expectRefused(d, 1);
    for (const CodeDelete &d : c.clear)
        expectDelete(d, d.done());
    expectStep({"CP1 deleted", deleteCustomer(u"CP1"_qs), u"@@DELETERECORDis@@"_qs, true});
    for (const CodeDelete &d : c.reaching)
        expectDelete(d, d.done());
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, GeographyCascadeReach,
    testing::Values(
        // The filed one: R1 under P2, whose delete took R1 from above SR1.
        Reach{"ARouteUnderAnotherStockPoint",
              GeographyLevel::Route,
              u"R1"_qs,
              {nodeDelete(GeographyLevel::StockPoint, u"P2"_qs), nodeDelete(GeographyLevel::Depo, u"D2"_qs),
               nodeDelete(GeographyLevel::Area, u"A2"_qs)},
              {nodeDelete(GeographyLevel::Route, u"R2"_qs)}},
        Reach{"ADepotUnderAnotherArea",
              GeographyLevel::Depo,
              u"D1"_qs,
              {nodeDelete(GeographyLevel::Area, u"A2"_qs)},
              {nodeDelete(GeographyLevel::Depo, u"D2"_qs)}},
        // Named in another letter case: the Under columns find codes as the
        // engine does.
        Reach{"AStockPointUnderAnotherDepotNamedInLowerCase",
              GeographyLevel::StockPoint,
              u"p1"_qs,
              {nodeDelete(GeographyLevel::Depo, u"D2"_qs), nodeDelete(GeographyLevel::Area, u"a2"_qs)},
              {nodeDelete(GeographyLevel::Route, u"R2"_qs)}}),
    [](const testing::TestParamInfo<Reach> &info) { return std::string(info.param.name); });

} // namespace geography_cascade_reach_server_test
