// A delete of a salesman, a geography node or an outlet type looks at the rows
// that name the code, not only at the counters: while a customer or division
// row names it (whatever the row's type: blank, no outlet type, or an outlet
// type in another letter case) the delete is refused with the rows' count;
// once the rows are gone it is done as before. After every step the counters
// are a recount of the rows.
#include "OutletServer.h"

#include <ostream>

namespace outlet_delete_guards_server_test {

using namespace cc::master::outlets::test;

namespace {

struct Guarded {
    const char *name;
    std::vector<SavedRow> rows;
    std::vector<CodeDelete> held; // refused while the rows stand, then done
};

void PrintTo(const Guarded &c, std::ostream *out)
{
    *out << c.name;
}

} // namespace

class OutletDeleteGuards : public OutletServer, public testing::WithParamInterface<Guarded> { };

TEST_P(OutletDeleteGuards, ARowThatNamesTheCodeKeepsItUntilItIsGone)
{
    const Guarded &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(servePlaces());
    saveRows(c.rows);
    for (const CodeDelete &d : c.held)
        expectRefused(d, 1);
    removeRows(c.rows);
    // Nothing names the codes any more: the deletes are done, in their forms.
    for (const CodeDelete &d : c.held) {
        const QString done = d.kind == CodeDelete::Kind::Salesman ? d.done() + u" 4"_qs // man-power left
            : d.kind == CodeDelete::Kind::OutletType              ? d.done() + u" 0"_qs
                                                                  : d.done();
        expectDelete(d, done);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OutletDeleteGuards,
    testing::Values(
        // The filed example: T3 is no outlet type, so no counter holds CP1.
        Guarded{"OfATypeThatIsNoOutletType",
                {{"CP1", nullptr, {u"SR5"_qs, u"S8"_qs, u"T3"_qs}}},
                {salesmanDelete(u"S8"_qs), nodeDelete(GeographyLevel::SubRoute, u"SR5"_qs),
                 nodeDelete(GeographyLevel::Area, u"A2"_qs), outletTypeDelete(u"T3"_qs)}},
        // "t1" while no counter row of T1 exists yet.
        Guarded{"OfATypeInAnotherLetterCase",
                {{"CP1", nullptr, {u"SR5"_qs, u"S8"_qs, u"t1"_qs}}},
                {salesmanDelete(u"S8"_qs), nodeDelete(GeographyLevel::Route, u"R2"_qs), outletTypeDelete(u"T1"_qs)}},
        // S8 stands outside the hierarchy: the company-wide counter of T2
        // does not hold CP1.
        Guarded{"OfATypeOnlyOutsideTheHierarchy",
                {{"CP1", nullptr, {u"SR5"_qs, u"S8"_qs, u"T2"_qs}}},
                {outletTypeDelete(u"T2"_qs), salesmanDelete(u"S8"_qs)}},
        Guarded{"WithoutAType",
                {{"CP1", nullptr, {u"SR5"_qs, u"S8"_qs, QString()}}},
                {salesmanDelete(u"S8"_qs), nodeDelete(GeographyLevel::SubRoute, u"SR5"_qs),
                 nodeDelete(GeographyLevel::Depo, u"D2"_qs)}},
        Guarded{"ADivisionRowOfATypeThatIsNoOutletType",
                {{"CP1", "D01", {u"SR5"_qs, u"S8"_qs, u"T3"_qs}}},
                {salesmanDelete(u"S8"_qs), nodeDelete(GeographyLevel::StockPoint, u"P2"_qs),
                 outletTypeDelete(u"T3"_qs)}},
        // The salesman named in lower case; a row under no sub-route, one of
        // no salesman.
        Guarded{"NamingTheSalesmanInLowerCase",
                {{"CP1", nullptr, {QString(), u"s8"_qs, u"T2"_qs}}},
                {salesmanDelete(u"S8"_qs)}},
        Guarded{"WithoutASalesman",
                {{"CP1", nullptr, {u"SR5"_qs, QString(), u"T3"_qs}}},
                {nodeDelete(GeographyLevel::SubRoute, u"SR5"_qs), nodeDelete(GeographyLevel::Area, u"A2"_qs)}}),
    [](const testing::TestParamInfo<Guarded> &info) { return std::string(info.param.name); });

} // namespace outlet_delete_guards_server_test
