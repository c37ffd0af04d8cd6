// The geography tables on a real encrypted file: saves with the roll-up, the
// delete cascade, the list selections.
#include "support/DbTestSupport.h"

#include "db/DatabaseFiles.h"
#include "master/geography/GeographyFind.h"
#include "master/geography/GeographyTable.h"
#include "platform/engine/WriteStep.h"
#include "schema/Creators.h"

namespace geography_table_test {

using namespace cc::master::geography;
using cc::schema::GeographyLevel;
using cc::schema::geographyLayout;

namespace {

// Googletest builds a new fixture and runs SetUp for each test, so the tests fill the level tables
// themselves through node() and save().
class GeographyTableTest : public cc::engine::test::DbTest {
protected:
    void SetUp() override
    {
        // The database has to be open first: the table creation below and the helpers dereference
        // db without a check.
        db = create();
        for (const cc::schema::TableLayout *level : cc::schema::geographyLayouts())
            cc::schema::CreateGeographicTable(*db, level->baseName, cc::db::dataSuffix());
    }

    // The under codes go from the top level down: area, depo, stock point, route. They are padded
    // to 20 characters, the form in which readGeographyRecord delivers them.
    SavedGeography node(const QString &code, QStringList under = {}, double potential = 0)
    {
        SavedGeography saved;
        saved.row.code = code;
        saved.row.name = QStringLiteral("Name of ") + code;
        // Callers may pass fewer than four codes. Resizing fills the list with empty strings,
        // which become 20 blanks, and keeps the indexing below in range.
        under.resize(4);
        saved.row.underArea = under[0].leftJustified(20);
        saved.row.underDepo = under[1].leftJustified(20);
        saved.row.underStockPoint = under[2].leftJustified(20);
        saved.row.underRoute = under[3].leftJustified(20);
        saved.row.handleBySalesman = QString(20, QLatin1Char(' '));
        // The figure travels beside the row, not in row.potentialCustomer, because whether it is
        // stored depends on the roll-up flag given to save().
        saved.potential = potential;
        return saved;
    }

    // The roll-up is off unless asked for; the tests turn it on for sub-routes alone.
    SavedOutcome save(GeographyLevel level, const SavedGeography &saved, bool rollUp = false)
    {
        return saveGeography(*db, geographyLayout(level), saved, rollUp);
    }

    // value() throws when no row has the code, so a missing node fails the test instead of passing
    // for a potential of 0.
    int potentialOf(GeographyLevel level, const QString &code)
    {
        return findGeography(*db, geographyTableName(geographyLayout(level)), code).value().potentialCustomer;
    }

    std::shared_ptr<cc::engine::Database> db;
};

} // namespace

TEST_F(GeographyTableTest, ASubRouteSaveRollsItsDifferenceUpByTheAncestorsCodes)
{
    save(GeographyLevel::Area, node(QStringLiteral("A1")));
    save(GeographyLevel::Depo, node(QStringLiteral("D1"), {QStringLiteral("A1")}));
    // The route's own Under columns name other nodes: the ancestor is found by its Code.
    save(GeographyLevel::Route, node(QStringLiteral("R1"), {QStringLiteral("AX"), QStringLiteral("DX")}));

    // S1 is never saved, so one ancestor in the middle of the chain is absent while the levels
    // around it still have to be updated.
    const QStringList under{QStringLiteral("A1"), QStringLiteral("D1"), QStringLiteral("S1"), QStringLiteral("R1")};
    SavedOutcome first = save(GeographyLevel::SubRoute, node(QStringLiteral("SR1"), under, 40), true);
    EXPECT_EQ(first.subRoute, 40);
    // The ancestors are indexed in the order of the under codes and hold the new totals. A new
    // sub-route counts from 0, so the difference is 40 - 0 = 40.
    EXPECT_EQ(first.ancestors[0], 40);
    EXPECT_EQ(first.ancestors[1], 40);
    EXPECT_EQ(first.ancestors[2], std::nullopt);  // no stock point S1
    EXPECT_EQ(first.ancestors[3], 40);
    EXPECT_EQ(first.rowCount, 1);
    EXPECT_EQ(first.previousSalesman, QString());

    SavedGeography again = node(QStringLiteral("SR1"), under, 25);
    again.row.handleBySalesman = QStringLiteral("S7").leftJustified(20);
    const SavedOutcome second = save(GeographyLevel::SubRoute, again, true);
    // The sub-route falls from 40 to 25, so the difference is -15 and the area goes from 40 to 25.
    // Adding the full figure again would give 65.
    EXPECT_EQ(second.ancestors[0], 25);
    EXPECT_EQ(potentialOf(GeographyLevel::Route, QStringLiteral("R1")), 25);
    // Saving the same record again makes the difference 0. The call is there to read back the
    // salesman stored by the second save, which is reported without its padding.
    const SavedOutcome third = save(GeographyLevel::SubRoute, again, true);
    EXPECT_EQ(third.previousSalesman, QStringLiteral("S7"));

    // Outside the roll-up the figure is not taken: a new row 0, an old row keeps its own.
    save(GeographyLevel::Area, node(QStringLiteral("A1"), {}, 99));
    EXPECT_EQ(potentialOf(GeographyLevel::Area, QStringLiteral("A1")), 25);
    save(GeographyLevel::Area, node(QStringLiteral("A2"), {}, 99));
    EXPECT_EQ(potentialOf(GeographyLevel::Area, QStringLiteral("A2")), 0);

    // The Under columns keep the blanks they arrived with.
    EXPECT_EQ(findGeography(*db, geographyTableName(geographyLayout(GeographyLevel::Depo)), QStringLiteral("D1"))->underArea,
              QStringLiteral("A1").leftJustified(20));
}

TEST_F(GeographyTableTest, DeletingANodeTakesEveryNodeWhoseUnderColumnOfItsLevelNamesIt)
{
    save(GeographyLevel::Area, node(QStringLiteral("A1")));
    save(GeographyLevel::Depo, node(QStringLiteral("D1"), {QStringLiteral("A1")}));
    save(GeographyLevel::Depo, node(QStringLiteral("D2"), {QStringLiteral("A1")}));
    save(GeographyLevel::StockPoint, node(QStringLiteral("S1"), {QStringLiteral("A1"), QStringLiteral("D1")}));
    // SR1 names no stock point, so it has to go through its own depo column and not by way of S1.
    save(GeographyLevel::SubRoute, node(QStringLiteral("SR1"), {QStringLiteral("A1"), QStringLiteral("D1")}));
    save(GeographyLevel::SubRoute, node(QStringLiteral("SR2"), {QStringLiteral("A1"), QStringLiteral("D2")}));

    // A delete takes two calls: this one removes the node's own row and returns whether there was
    // one, the next removes the nodes below it.
    EXPECT_TRUE(deleteGeography(*db, geographyLayout(GeographyLevel::Depo), QStringLiteral("D1")));
    deleteGeographyUnder(*db, GeographyLevel::Depo, QStringLiteral("D1"));
    // The row is already gone, so the same delete now reports false.
    EXPECT_FALSE(deleteGeography(*db, geographyLayout(GeographyLevel::Depo), QStringLiteral("D1")));
    const auto codes = [&](GeographyLevel level) {
        QStringList list;
        for (const GeographyRow &row : geographyList(*db, geographyTableName(geographyLayout(level)), {}))
            list << row.code;
        return list;
    };
    // A1 stands above the deleted depo and stays, as do D2 and the SR2 that hangs under it.
    EXPECT_EQ(codes(GeographyLevel::Area), QStringList{QStringLiteral("A1")});
    EXPECT_EQ(codes(GeographyLevel::Depo), QStringList{QStringLiteral("D2")});
    EXPECT_EQ(codes(GeographyLevel::StockPoint), QStringList{});
    EXPECT_EQ(codes(GeographyLevel::SubRoute), QStringList{QStringLiteral("SR2")});
}

TEST_F(GeographyTableTest, ListSelectionsTakeTheirRowsInCodeOrder)
{
    // The codes are saved out of order, so the sorting must come from the list itself. The
    // lower-case d03 shows that case is ignored: by character value it would come after E01.
    for (const char *code : {"D02", "D01", "E01", "d03"})
        save(GeographyLevel::Depo, node(QLatin1String(code), {code[0] == 'E' ? QStringLiteral("A2") : QStringLiteral("A1")}));
    const QString table = geographyTableName(geographyLayout(GeographyLevel::Depo));
    const auto codes = [&](ListSelection selection) {
        QStringList list;
        for (const GeographyRow &row : geographyList(*db, table, selection))
            list << row.code;
        return list;
    };
    using Kind = ListSelection::Kind;
    EXPECT_EQ(codes({}), (QStringList{"D01", "D02", "d03", "E01"}));
    // The prefix match ignores case too, so D0 also takes d03.
    EXPECT_EQ(codes({Kind::CodePrefix, QStringLiteral("D0")}), (QStringList{"D01", "D02", "d03"}));
    EXPECT_EQ(codes({Kind::CodeEqual, QStringLiteral("D01")}), (QStringList{"D01"}));
    // The parent codes start at the area, so a single code selects by the under area column, and
    // E01 is the one depo under A2.
    EXPECT_EQ(codes({Kind::ByParents, {}, {QStringLiteral("A2")}}), (QStringList{"E01"}));
    // A table that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(geographyList(*db, QStringLiteral("NoSuchTable"), {}).empty());
}

TEST_F(GeographyTableTest, TheSubRouteLookUpGivesTheChainOrOneBlank)
{
    SavedGeography subRoute = node(QStringLiteral("SR1"), {QStringLiteral("A1"), QStringLiteral("D1"),
                                                           QStringLiteral("S1"), QStringLiteral("R1")});
    subRoute.row.handleBySalesman = QStringLiteral("SM1").leftJustified(20);
    subRoute.row.distance = 7;
    save(GeographyLevel::SubRoute, subRoute);

    const GeographyLookUp found = findGeographyRecord(*db, QStringLiteral("ServerGeographicSubRoute"), QStringLiteral("SR1"), false);
    EXPECT_FALSE(found.notFound);
    EXPECT_EQ(found.resultText.size(), 320);
    // The chain is seven fields of 20 characters: the code, its four ancestors, the salesman and
    // the distance. The code asked for is trimmed before it is padded.
    EXPECT_EQ(subRouteChain(QStringLiteral(" SR1 "), found),
              QStringLiteral("SR1").leftJustified(20) + QStringLiteral("A1").leftJustified(20) + QStringLiteral("D1").leftJustified(20)
                  + QStringLiteral("S1").leftJustified(20) + QStringLiteral("R1").leftJustified(20)
                  + QStringLiteral("SM1").leftJustified(20) + QStringLiteral("7").leftJustified(20));
    const GeographyLookUp missing = findGeographyRecord(*db, QStringLiteral("ServerGeographicSubRoute"), QStringLiteral("SR9"), false);
    EXPECT_TRUE(missing.notFound);
    EXPECT_EQ(subRouteChain(QStringLiteral("SR9"), missing), QStringLiteral(" "));

    // A table that cannot be read: not found, nothing answered; with the edit
    // flag a missing geography table is made, but never another table.
    db->execute(QStringLiteral("Drop table %1").arg(geographyTableName(geographyLayout(GeographyLevel::Route))));
    // This look-up has to come before the one with the edit flag, which creates the table and
    // would hide the unreadable case.
    const GeographyLookUp unreadable = findGeographyRecord(*db, QStringLiteral("ServerGeographicRoute"), QStringLiteral("R1"), false);
    EXPECT_TRUE(unreadable.notFound);
    EXPECT_FALSE(unreadable.answered);
    const GeographyLookUp made = findGeographyRecord(*db, QStringLiteral("ServerGeographicRoute"), QStringLiteral("R1"), true);
    EXPECT_TRUE(made.answered);
    // The new table is empty, so the look-up is answered with a count of 0 in a 10-character
    // field, followed by the no-find mark.
    EXPECT_EQ(made.resultText, QStringLiteral(" 0        @@NoFindGeography@@"));
    EXPECT_FALSE(findGeographyRecord(*db, QStringLiteral("CCUsersFile"), QStringLiteral("R1"), true).answered);
    // The look-up takes the bare name, but tables are stored with the data suffix, so the check
    // has to add it.
    EXPECT_FALSE(db->tableExists(QStringLiteral("CCUsersFile") + cc::db::dataSuffix()));
}

TEST_F(GeographyTableTest, ASaveWhoseRollUpFailsLeavesNothingOfItInItsStep)
{
    save(GeographyLevel::Area, node(QStringLiteral("A1")));
    // This leaves the area 47 below the largest 32-bit integer, 2147483647, so rolling up 100 more
    // cannot fit.
    db->execute(QStringLiteral("Update %1 set PotentialCustomer = 2147483600")
                    .arg(geographyTableName(geographyLayout(GeographyLevel::Area))));
    // The exception has to leave the lambda for the step to undo its writes; it then reaches the
    // caller as a DbError. Catching it inside would hide the failure from the step.
    EXPECT_THROW(cc::engine::writeStep(QStringLiteral("ADDGeography"),
                                       [&] { save(GeographyLevel::SubRoute, node(QStringLiteral("SR1"), {QStringLiteral("A1")}, 100), true); }),
                 cc::engine::DbError);
    // Both sides are checked: the sub-route's own row is gone, and the area keeps the figure it
    // had before the step.
    EXPECT_FALSE(findGeography(*db, geographyTableName(geographyLayout(GeographyLevel::SubRoute)), QStringLiteral("SR1")));
    EXPECT_EQ(potentialOf(GeographyLevel::Area, QStringLiteral("A1")), 2147483600);
}

} // namespace geography_table_test
