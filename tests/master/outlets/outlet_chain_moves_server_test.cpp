// A sub-route saved under another chain takes the counters of its customers
// and division rows with it, from the old area, depot, stock point and route
// to the new ones; a sub-route first saved after rows already name it counts
// them under its new chain. After every step the counters are a recount of
// the rows; the nodes the rows stand under keep their deletes refused, the
// nodes they left let them go.
#include "OutletServer.h"

#include <ostream>

namespace outlet_chain_moves_server_test {

using namespace cc::master::outlets::test;

namespace {

// A row saved first: a customer (general, or under a division with its
// division row), or a division row alone.
struct SavedRow {
    const char *code;
    RowAt at;
    const char *division = nullptr;
    bool rowAlone = false; // the division row without a customer
};

struct ChainMove {
    const char *name;
    std::vector<SavedRow> rows;
    QString subRoute; // saved under `chain` (with its salesman as stored)
    Chain chain;
    QString salesman;
    std::vector<std::pair<CodeDelete, int>> refused; // with the rows that name the node
    std::vector<CodeDelete> done;
};

void PrintTo(const ChainMove &c, std::ostream *out)
{
    *out << c.name;
}

const RowAt kSR1S5T1{u"SR1"_qs, u"S5"_qs, u"T1"_qs};

} // namespace

class OutletChainMoves : public OutletServer, public testing::WithParamInterface<ChainMove> { };

TEST_P(OutletChainMoves, TheCountersFollowTheSubRoute)
{
    const ChainMove &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(servePlaces());
    for (const SavedRow &row : c.rows) {
        const QString code = QLatin1String(row.code);
        const QString division = row.division ? QLatin1String(row.division) : kGeneral;
        if (row.rowAlone)
            expectStep({"division row of " + std::string(row.code), addDivisionRow(code, division, row.at),
                        u"@@AddMultiCycle-Accepted@@"_qs});
        else
            expectStep({"customer " + std::string(row.code), saveCustomer(code, row.at, {}, division),
                        u"@@ADDCUSTOMERSDONE@@"_qs, true});
    }
    expectSubRouteSave("sub-route " + c.subRoute.toStdString() + " saved under " + c.chain.area.toStdString(),
                       c.subRoute, c.chain, c.salesman);
    for (const auto &[d, rows] : c.refused)
        expectRefused(d, rows);
    for (const CodeDelete &d : c.done)
        expectDelete(d, d.done());
}

INSTANTIATE_TEST_SUITE_P(
    Saves, OutletChainMoves,
    testing::Values(
        // The filed example: SR1 moves from A1/D1/P1/R1 to A2/D2/P2/R2.
        ChainMove{"ASubRouteSavedUnderAnotherChain",
                  {{"CP1", kSR1S5T1}},
                  u"SR1"_qs,
                  kChain2,
                  u"S1"_qs,
                  {{nodeDelete(GeographyLevel::Area, u"A2"_qs), 1}},
                  {nodeDelete(GeographyLevel::Area, u"A1"_qs)}},
        // Rows of every kind under SR1: typed, under a division (its general
        // row and its division row), without a type, of a type that is no
        // outlet type, of a type in another case, a division row alone
        // without a salesman.
        ChainMove{"EveryKindOfRowMovesWithItsSubRoute",
                  {{"CP1", kSR1S5T1},
                   {"CP2", {u"SR1"_qs, u"S5"_qs, u"T2"_qs}, "D01"},
                   {"CP3", {u"SR1"_qs, u"S8"_qs, QString()}},
                   {"CP4", {u"SR1"_qs, u"S1"_qs, u"T3"_qs}},
                   {"CP5", {u"SR1"_qs, u"S1"_qs, u"t1"_qs}},
                   {"CP6", {u"SR1"_qs, QString(), u"T1"_qs}, "D02", true}},
                  u"SR1"_qs,
                  kChain2,
                  u"S1"_qs,
                  {{nodeDelete(GeographyLevel::Depo, u"D2"_qs), 7}, {nodeDelete(GeographyLevel::Area, u"A2"_qs), 7}},
                  {nodeDelete(GeographyLevel::Route, u"R1"_qs), nodeDelete(GeographyLevel::StockPoint, u"P1"_qs),
                   nodeDelete(GeographyLevel::Depo, u"D1"_qs), nodeDelete(GeographyLevel::Area, u"A1"_qs)}},
        // SR9 is named before it is saved: its rows count under no chain
        // until its first save puts them under A1/D1/P1/R1.
        ChainMove{"ASubRouteFirstSavedAfterRowsNameIt",
                  {{"CP1", {u"SR9"_qs, u"S5"_qs, u"T1"_qs}},
                   {"CP2", {u"SR9"_qs, QString(), u"T2"_qs}, "D01"},
                   {"CP3", {u"SR9"_qs, u"S8"_qs, u"t1"_qs}, "D02", true}},
                  u"SR9"_qs,
                  kChain1,
                  u"S5"_qs,
                  {{nodeDelete(GeographyLevel::Area, u"A1"_qs), 4},
                   {nodeDelete(GeographyLevel::SubRoute, u"SR9"_qs), 4}},
                  {nodeDelete(GeographyLevel::Area, u"A2"_qs)}}),
    [](const testing::TestParamInfo<ChainMove> &info) { return std::string(info.param.name); });

} // namespace outlet_chain_moves_server_test
