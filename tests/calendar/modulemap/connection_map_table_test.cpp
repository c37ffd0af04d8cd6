/*
 * Checks the stored module map and the work-station registrations against a test database, then
 * the link tables that are loaded from the map. Rows go in through the store functions and come
 * back through the read functions, so padding and trimming are covered together. A module's number
 * is also its row position, which is why the row counts matter as much as the contents. The last
 * test follows the map one step further, into the shared calendar state.
 */
#include "db/WorkstationRegistrationTable.h"
#include "calendar/CalendarDbFixture.h"

#include "db/DatabaseFiles.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

namespace connection_map_table_test {

using namespace cc::calendar;
using cc::schema::kComputerRegistrationTable;
using namespace cc::calendar::testing;

namespace {

class ModuleMapTablesTest : public CalendarDbTest {
protected:
    // The table name depends on the data suffix, so the tests ask for it and do not spell it out.
    static QString mapTable() { return connectionMapTableName(cc::db::dataSuffix()); }
};

} // namespace

TEST_F(ModuleMapTablesTest, TheCreatorsMakeTheirLayouts)
{
    cc::engine::Database &db = mainZota();
    CreateConnectionMapTable(db);
    std::vector<ConnectionMapRow> blank;
    for (int k = 0; k < kModuleCount; ++k)
        blank.push_back({QString(), QString(), k});
    EXPECT_EQ(*readConnectionMap(db), blank);  // stored as one blank each, read trimmed
    EXPECT_TRUE(db.tableDef(mapTable()).hasIndex(QStringLiteral("NDex")));
    EXPECT_THROW(CreateConnectionMapTable(db), cc::engine::DbError);
    EXPECT_EQ(readConnectionMap(db)->size(), 12u);  // a failed creation adds nothing

    db.execute(QStringLiteral("Drop Table ") + mapTable());
    CreateConnectionMapWithoutRows(db);
    EXPECT_TRUE(readConnectionMap(db)->empty());

    cc::db::CreateComputerRegistrationTable(db);
    EXPECT_EQ(db.tableDef(QLatin1String(kComputerRegistrationTable)).fields().size(), 3);
    // Both creators use the same table name, so the first table has to go before the second layout
    // can be made.
    db.execute(QStringLiteral("Drop Table ComputerRegistration"));
    cc::db::CreateWorkStationRegistrationTable(db);
    EXPECT_EQ(db.tableDef(QLatin1String(kComputerRegistrationTable)).fields().size(), 2);
}

TEST_F(ModuleMapTablesTest, TheNthItemGoesIntoRowNAndOtherNumbersAreRefused)
{
    cc::engine::Database &db = mainZota();
    EXPECT_TRUE(readConnectionMap(db)->empty());  // no table: no rows
    EXPECT_TRUE(storeModuleMapItem(db, 4, u" 10.0.0.4 ", u"link4"));
    EXPECT_TRUE(storeModuleMapItem(db, 11, u"10.0.0.11", u""));
    // Module numbers run from 0 to 11. These three lie just below, just above and one further
    // above that range.
    for (const int number : {-1, 12, 13})
        EXPECT_FALSE(storeModuleMapItem(db, number, u"10.9.9.9", u"x")) << number;

    const std::vector<ConnectionMapRow> rows = *readConnectionMap(db);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[4], (ConnectionMapRow{"10.0.0.4", "link4", 4}));
    EXPECT_EQ(rows[11], (ConnectionMapRow{"10.0.0.11", "", 11}));
    EXPECT_EQ(rows[0], (ConnectionMapRow{"", "", 0}));

    // A map made without rows gets them up to the module's row.
    db.execute(QStringLiteral("Drop Table ") + mapTable());
    CreateConnectionMapWithoutRows(db);
    EXPECT_TRUE(storeModuleMapItem(db, 2, u"10.0.0.2", u"link2"));
    // Storing module 2 in an empty map creates rows 0, 1 and 2, hence three rows and not one or
    // twelve.
    ASSERT_EQ(readConnectionMap(db)->size(), 3u);
    EXPECT_EQ((*readConnectionMap(db))[2], (ConnectionMapRow{"10.0.0.2", "link2", 2}));
}

TEST_F(ModuleMapTablesTest, RegistrationsAreOverwrittenByNameOrAdded)
{
    cc::engine::Database &db = mainZota();
    EXPECT_TRUE(cc::db::storeRegistration(db, u"WS01", u"one"));
    EXPECT_TRUE(cc::db::storeRegistration(db, u"WS02 ", u"two"));
    // The name is trimmed before the lookup, so " WS01" finds the first row and replaces "one"
    // with "uno" in place.
    EXPECT_TRUE(cc::db::storeRegistration(db, u" WS01", u"uno"));
    EXPECT_FALSE(cc::db::storeRegistration(db, u"  ", u"none"));
    EXPECT_EQ(*cc::db::readRegistrations(db), (std::vector<RegistrationRow>{{"WS01", "uno"}, {"WS02", "two"}}));
    EXPECT_EQ(db.tableDef(QLatin1String(kComputerRegistrationTable)).fields().size(), 3);  // the link's form
}

TEST_F(ModuleMapTablesTest, TheLinkTablesAreLoadedFromTheMapOrStayEmpty)
{
    // A stale entry is planted first: loading must clear what was there, even when there is no map
    // to load.
    calendarState().links.storeItem(3, u"stale", u"stale");
    cc::test::awaitTask(LoadConnectionMapLinks());
    EXPECT_EQ(calendarState().links, LinkTables{});

    addModuleMap();
    cc::test::awaitTask(LoadConnectionMapLinks());
    const LinkTables &links = calendarState().links;
    EXPECT_TRUE(links.linkPasswordMatches(7, u"link7"));
    EXPECT_EQ(links.entry(11)->address, QStringLiteral("10.0.0.11"));
    EXPECT_FALSE(links.entry(11)->present.has_value());  // set by the info-center link only
}

} // namespace connection_map_table_test
