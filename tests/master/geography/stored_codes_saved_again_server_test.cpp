// A save holds the codes it changes to the rule of the node codes, not the
// codes a row already holds. A row that an earlier version stored with a code
// the rule refuses (a semicolon or a bracket, which name no table; a tab or a
// leading blank, which name the tables of another code) is saved again with a
// new name, moved under another chain, handed to another salesman and
// deleted; a change to another refused code is still refused, and a new code
// with a tab or a blank at either end is refused in every code field. Through
// the real server; after every step the counters are a recount of their rows.
#include "../outlets/OutletServer.h"

#include <ostream>

namespace stored_codes_saved_again_server_test {

using namespace cc::master::outlets::test;
using cc::master::geography::test::addGeography;
using cc::master::geography::test::appendFind;
using cc::master::geography::test::Node;
using cc::master::geography::test::pad;

namespace {

const QString kRefused = QStringLiteral("@@ERRORADDGeography@@The record could not be saved.");
const QString kSaved = QStringLiteral("@@ADDGeographyDONE@@");

QString tableOf(GeographyLevel level)
{
    return QStringLiteral("ServerGeographic") + QLatin1String(levelName(level));
}

// A row stored with a code the save refuses, and what is asked of it.
struct StoredCode {
    const char *name;
    GeographyLevel level;
    Node stored;      // as an earlier version stored it
    Node refused;     // the refused code changed to another refused one (or a new code of that kind)
    Node moved;       // under another chain
    QString handedTo; // a sub-route's next salesman, who takes its customer (empty: none)
};

void PrintTo(const StoredCode &c, std::ostream *out)
{
    *out << c.name;
}

// The code fields of a find's reply: the Under fields and the salesman, as stored.
QString codeFieldsOf(const QString &found)
{
    return found.mid(17 + 10 + 170, 100);
}

QString codeFieldsOf(const Node &node)
{
    return pad(node.underArea, 20) + pad(node.underDepo, 20) + pad(node.underStockPoint, 20) + pad(node.underRoute, 20)
        + pad(node.salesman, 20);
}

} // namespace

class StoredCodesSavedAgain : public OutletServer, public testing::WithParamInterface<StoredCode> {
protected:
    QString find(GeographyLevel level, const QString &code) { return ask(appendFind(tableOf(level), code)); }
};

TEST_P(StoredCodesSavedAgain, IsRenamedMovedAndDeletedButNotChangedToAnotherRefusedCode)
{
    const StoredCode &c = GetParam();
    const QString table = tableOf(c.level);
    const QString code = c.stored.code;
    ASSERT_NO_FATAL_FAILURE(servePlaces());
    ASSERT_NO_FATAL_FAILURE(
        seed({}, [&](cc::engine::Database &db) { cc::master::geography::test::storeNode(db, table, c.stored); }));
    ASSERT_TRUE(countersWhileServing()) << "the seeded row";

    Node renamed = c.stored;
    renamed.name = QStringLiteral("Renamed");
    expectStep({"saved again with a new name", addGeography(table, renamed), kSaved, true});
    QString found = find(c.level, code);
    EXPECT_EQ(found.mid(47, 50).trimmed(), QStringLiteral("Renamed")) << qPrintable(found);
    EXPECT_EQ(codeFieldsOf(found), codeFieldsOf(c.stored)) << "the stored codes";

    expectStep({"changed to another refused code", addGeography(table, c.refused), kRefused});
    found = find(c.level, code);
    EXPECT_EQ(found.mid(47, 50).trimmed(), QStringLiteral("Renamed")) << qPrintable(found);
    EXPECT_EQ(codeFieldsOf(found), codeFieldsOf(c.stored)) << "the stored codes";
    if (c.refused.code != code) {
        EXPECT_TRUE(find(c.level, c.refused.code).endsWith(u"@@NoFindGeography@@")) << "the new code is stored";
    }

    const bool subRoute = c.level == GeographyLevel::SubRoute;
    const QString salesman = cc::text::trimBlanks(c.stored.salesman);
    if (subRoute)
        expectStep({"a customer under it", saveCustomer(u"CP1"_qs, {code, salesman, u"T1"_qs}),
                    u"@@ADDCUSTOMERSDONE@@"_qs, true});

    expectStep({"moved under another chain", addGeography(table, c.moved), kSaved, true});
    EXPECT_EQ(codeFieldsOf(find(c.level, code)), codeFieldsOf(c.moved));
    if (subRoute) {
        EXPECT_EQ(cc::text::trimBlanks(customerSalesman(u"CP1"_qs)), salesman) << "the customer handed over";
    }

    if (!c.handedTo.isEmpty()) {
        Node handed = c.moved;
        handed.salesman = c.handedTo;
        expectStep({"handed to another salesman", addGeography(table, handed), kSaved, true});
        EXPECT_EQ(cc::text::trimBlanks(customerSalesman(u"CP1"_qs)), c.handedTo);
    }

    if (subRoute) {
        expectRefused(nodeDelete(c.level, code), 1);
        expectStep({"the customer deleted", deleteCustomer(u"CP1"_qs), u"@@DELETERECORDis@@"_qs, true});
    }
    expectDelete(nodeDelete(c.level, code), u"@@DELETEGeographyDONE@@"_qs);
    EXPECT_TRUE(find(c.level, code).endsWith(u"@@NoFindGeography@@")) << "left after its delete";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StoredCodesSavedAgain,
    testing::Values(
        // The filed case: the salesman names no counter table.
        StoredCode{"ASalesmanWithASemicolon", GeographyLevel::SubRoute, subRouteNode(u"SR2"_qs, kChain1, u"S;1"_qs),
                   subRouteNode(u"SR2"_qs, kChain1, u"S'2"_qs), subRouteNode(u"SR2"_qs, kChain2, u"S;1"_qs), u"S8"_qs},
        // The salesman counts in the tables of S5, which he shares.
        StoredCode{"ASalesmanWithATab", GeographyLevel::SubRoute, subRouteNode(u"SR2"_qs, kChain1, u"S5\t"_qs),
                   subRouteNode(u"SR2"_qs, kChain1, u"S8\t"_qs), subRouteNode(u"SR2"_qs, kChain2, u"S5\t"_qs), u"S8"_qs},
        StoredCode{"AnUnderRouteWithABracket", GeographyLevel::SubRoute,
                   subRouteNode(u"SR2"_qs, {u"A1"_qs, u"D1"_qs, u"P1"_qs, u"R[1"_qs}, u"S8"_qs),
                   subRouteNode(u"SR2"_qs, {u"A1"_qs, u"D1"_qs, u"P1"_qs, u"R]1"_qs}, u"S8"_qs),
                   subRouteNode(u"SR2"_qs, kChain2, u"S8"_qs), {}},
        // The sub-route counts in the tables of A1 and goes with it, though
        // the lists do not find it under A1.
        StoredCode{"AnUnderAreaWithALeadingBlank", GeographyLevel::SubRoute,
                   subRouteNode(u"SR2"_qs, {u" A1"_qs, u"D1"_qs, u"P1"_qs, u"R1"_qs}, u"S8"_qs),
                   subRouteNode(u"SR2"_qs, {u" A2"_qs, u"D1"_qs, u"P1"_qs, u"R1"_qs}, u"S8"_qs),
                   subRouteNode(u"SR2"_qs, kChain2, u"S8"_qs), {}},
        // The node's own code is its key: saved again, not new; another new
        // code of its kind is refused.
        StoredCode{"ACodeWithATab", GeographyLevel::SubRoute, subRouteNode(u"SR2\t"_qs, kChain1, u"S8"_qs),
                   subRouteNode(u"SR3\t"_qs, kChain1, u"S8"_qs), subRouteNode(u"SR2\t"_qs, kChain2, u"S8"_qs), u"S1"_qs},
        StoredCode{"ACodeWithASemicolon", GeographyLevel::Depo, Node{u"D;1"_qs, u"Name"_qs, u"A1"_qs},
                   Node{u"D;2"_qs, u"Name"_qs, u"A1"_qs}, Node{u"D;1"_qs, u"Name"_qs, u"A2"_qs}, {}}),
    [](const testing::TestParamInfo<StoredCode> &info) { return std::string(info.param.name); });

// A new code, or an Under field or a salesman changed to one, that has a tab,
// or (where the field keeps it) a blank, at either end is refused, nothing
// stored; the blanks that fill a field out are no part of its code. Ordinary
// input, its optional fields blank (no Under field, no salesman, no
// figures), is saved.
TEST_F(StoredCodesSavedAgain, ANewCodeWithATabOrABlankAtEitherEndIsRefusedAndOrdinaryInputIsSaved)
{
    ASSERT_NO_FATAL_FAILURE(servePlaces());
    const QString subRoutes = tableOf(GeographyLevel::SubRoute);
    // Each code in each field of a new sub-route.
    for (const QString &code : {u"S9\t"_qs, u"\tS9"_qs, u"S9\u00a0"_qs}) {
        SCOPED_TRACE(qPrintable(code.toUtf8().toHex()));
        for (QString Node::*field : {&Node::code, &Node::underArea, &Node::underDepo, &Node::underStockPoint,
                                     &Node::underRoute, &Node::salesman}) {
            Node node = subRouteNode(u"SR9"_qs, kChain1, u"S8"_qs);
            node.*field = code;
            expectStep({"a new code with a tab or a no-break space", addGeography(subRoutes, node), kRefused});
        }
    }
    // A blank in front of a code an Under field keeps as it came in.
    for (QString Node::*field : {&Node::underArea, &Node::underDepo, &Node::underStockPoint, &Node::underRoute}) {
        Node node = subRouteNode(u"SR9"_qs, kChain1, u"S8"_qs);
        node.*field = u" "_qs + node.*field;
        expectStep({"an Under field with a leading blank", addGeography(subRoutes, node), kRefused});
    }
    EXPECT_TRUE(ask(appendFind(subRoutes, u"SR9"_qs)).endsWith(u"@@NoFindGeography@@")) << "a refused save stored";

    // The code and the salesman are read trimmed of blanks: a blank in front
    // of them is no part of them.
    Node padded = subRouteNode(u" SR9"_qs, kChain1, u" S8"_qs);
    expectStep({"a code and a salesman with a blank in front", addGeography(subRoutes, padded), kSaved, true});
    const QString found = ask(appendFind(subRoutes, u"SR9"_qs));
    EXPECT_EQ(found.mid(27, 20), pad(u"SR9"_qs, 20)) << qPrintable(found);

    // Ordinary input with its optional fields blank, a new row and the same
    // again.
    Node bare{u"SR8"_qs, QString()};
    bare.distance.clear();
    bare.potential.clear();
    for (int save = 0; save < 2; ++save) {
        expectStep({"a sub-route with its optional fields blank", addGeography(subRoutes, bare), kSaved, true});
        expectStep({"an area with its optional fields blank", addGeography(tableOf(GeographyLevel::Area), Node{u"A8"_qs, QString()}),
                    kSaved, true});
    }
    EXPECT_EQ(ask(appendFind(subRoutes, u"SR8"_qs)).mid(27, 20), pad(u"SR8"_qs, 20));
}

} // namespace stored_codes_saved_again_server_test
