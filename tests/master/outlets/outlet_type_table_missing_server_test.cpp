// A current database without an outlet-type table (a new one until its first
// outlet type is added) counts every row of a type that is not blank under its
// type as written. The request that makes the table recounts every counter, so
// that from then on the registered types alone count, each row once: a row
// counted before the table was made is not counted again when its type is
// added, and the rows of a type left unregistered count nowhere. After every
// step the counters are a recount of the rows, and the salesman is deleted
// once no row names him. The saves before the first outlet type warn of
// nothing: a file without the table is no unreadable one.
#include "OutletServer.h"

#include <ostream>

namespace outlet_type_table_missing_server_test {

using namespace cc::master::outlets::test;

namespace {

// Rows saved before any outlet type exists, all under SR5/S8.
struct BeforeTheTable {
    const char *name;
    std::vector<SavedRow> rows;
    QString added; // the outlet type that makes the table
};

void PrintTo(const BeforeTheTable &c, std::ostream *out)
{
    *out << c.name;
}

SavedRow atS8(const char *code, const char *division, const QString &outletType)
{
    return {code, division, {u"SR5"_qs, u"S8"_qs, outletType}};
}

} // namespace

class OutletTypeTableMissing : public OutletServer {
protected:
    bool outletTypeTableExists()
    {
        bool exists = false;
        readWhileServing([&](cc::engine::Database &db) { exists = db.tableExists(u"ServerMasterOutletTypeZCC"_qs); });
        return exists;
    }
};

class FirstOutletType : public OutletTypeTableMissing, public testing::WithParamInterface<BeforeTheTable> { };

TEST_P(FirstOutletType, CountsEachRowOnceAndLeavesNoCountBehindItsRows)
{
    const BeforeTheTable &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(servePlaces(false));
    ASSERT_FALSE(outletTypeTableExists()) << "a new file has an outlet-type table";
    saveRows(c.rows);
    expectStep({"outlet type " + c.added.toStdString() + " added", addOutletType(c.added),
                u"@@ADDOutletTypeDONE@@ 1"_qs});
    expectRefused(salesmanDelete(u"S8"_qs), int(c.rows.size()));
    removeRows(c.rows);
    expectDelete(salesmanDelete(u"S8"_qs), u"@@DELETERECORDMANPOWERis@@ 4"_qs);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FirstOutletType,
    testing::Values(BeforeTheTable{"ACustomer", {atS8("CP1", nullptr, u"T1"_qs)}, u"T1"_qs},
                    BeforeTheTable{"ADivisionRow", {atS8("CP1", "D01", u"T2"_qs)}, u"T2"_qs},
                    // t1 counts with T1; T2 and T3 count nowhere once T1 is
                    // the one outlet type; the untyped row never counts.
                    BeforeTheTable{"RowsOfTypesLeftUnregistered",
                                   {atS8("CP1", nullptr, u"T1"_qs), atS8("CP2", nullptr, u"t1"_qs),
                                    atS8("CP3", nullptr, u"T2"_qs), atS8("CP4", nullptr, QString()),
                                    atS8("CP5", "D01", u"T3"_qs)},
                                   u"T1"_qs}),
    [](const testing::TestParamInfo<BeforeTheTable> &info) { return std::string(info.param.name); });

// The find after the append prefix makes the table empty: no type is an
// outlet type any more, and every counter goes; the first type added then
// counts its rows again.
TEST_F(OutletTypeTableMissing, AnEmptyTableMadeByTheAppendedFindLeavesNoCounter)
{
    const std::vector<SavedRow> rows{atS8("CP1", nullptr, u"T1"_qs), atS8("CP2", "D01", u"T2"_qs)};
    ASSERT_NO_FATAL_FAILURE(servePlaces(false));
    saveRows(rows);
    expectStep({"the outlet-type table made by the appended find", appendFindOutletType(u"T1"_qs),
                u"@@FindOutletType@@ 0        @@NoFindPriceType@@"_qs});
    ASSERT_TRUE(outletTypeTableExists());
    readWhileServing([](cc::engine::Database &db) {
        EXPECT_TRUE(cc::test::storedOutletCounts(db).empty()) << "a counter stands while no outlet type exists";
    });
    expectStep({"outlet type T1 added", addOutletType(u"T1"_qs), u"@@ADDOutletTypeDONE@@ 1"_qs});
    expectRefused(salesmanDelete(u"S8"_qs), 2);
    removeRows(rows);
    expectDelete(salesmanDelete(u"S8"_qs), u"@@DELETERECORDMANPOWERis@@ 4"_qs);
}

// A fresh server's file has no outlet-type table: the normal state until the
// first outlet type, which its customer saves do not warn about.
TEST_F(OutletTypeTableMissing, SavesOnAFreshServerWarnOfNoUnreadableOutletTypes)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_FALSE(outletTypeTableExists()) << "a new file has an outlet-type table";
    saveRows({atS8("CP1", nullptr, u"T1"_qs), atS8("CP2", nullptr, u"T2"_qs), atS8("CP3", "D01", u"T1"_qs),
              atS8("CP4", nullptr, QString())});
    ASSERT_TRUE(stop());
    EXPECT_FALSE(server->errors.contains(u"the outlet types could not be read"_qs)) << qPrintable(server->errors);
}

} // namespace outlet_type_table_missing_server_test
