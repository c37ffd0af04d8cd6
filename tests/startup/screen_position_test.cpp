/*
 * Checks that a window's place is kept in one row of a table in the local database. A restore
 * returns the stored row or, where there is no table yet, makes one from the place passed in and
 * returns nothing. A save overwrites the row, adding the table or the row if missing. The tests
 * read back by restoring with a default WindowPlace, so other values in the result must come from
 * the database.
 */
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "startup/ScreenPosition.h"
#include "startup/SetupFiles.h"

#include "StartUpTestFolder.h"

namespace screen_position_test {

using namespace cc::startup;
using cc::startup::test::StartUpTestFolder;

using ScreenPositionTest = StartUpTestFolder;

TEST_F(ScreenPositionTest, FirstRestoreMakesTheTableWithThePresentPlace)
{
    const WindowPlace design{0, 60, 4965, 11400, 1290};
    EXPECT_FALSE(RestoreScreenPosition(design).has_value());

    auto database = localDatabase();
    const cc::engine::TableDef table = database->tableDef(kScreenPositionTable);
    QStringList columns;
    for (const auto &field : table.fields()) {
        columns << field.name;
        EXPECT_EQ(field.type, cc::engine::FieldType::Integer) << qPrintable(field.name);
    }
    EXPECT_EQ(columns, (QStringList{QStringLiteral("WindowState"), QStringLiteral("Left"), QStringLiteral("Top"),
                                    QStringLiteral("Width"), QStringLiteral("Height")}));
    EXPECT_TRUE(table.indexes().isEmpty());

    // From now on the restore gives the stored place.
    EXPECT_EQ(RestoreScreenPosition(WindowPlace{}), design);
}

TEST_F(ScreenPositionTest, SaveOverwritesTheOneRow)
{
    // Called only to make the table and its first row, which the save must then replace.
    RestoreScreenPosition(WindowPlace{0, 1, 2, 3, 4});
    SaveScreenPosition(WindowPlace{2, 150, 300, 9000, 6000});
    EXPECT_EQ(RestoreScreenPosition(WindowPlace{}), (WindowPlace{2, 150, 300, 9000, 6000}));
    auto rows = localDatabase()->openRecordset(kScreenPositionTable);
    EXPECT_EQ(rows->recordCount(), 1);
}

TEST_F(ScreenPositionTest, SaveWithoutATableOrRowAddsOne)
{
    SaveScreenPosition(WindowPlace{0, 10, 20, 30, 40});
    EXPECT_EQ(RestoreScreenPosition(WindowPlace{}), (WindowPlace{0, 10, 20, 30, 40}));

    // The table stays but is empty, a different case from the missing table above.
    localDatabase()->execute(QStringLiteral("DELETE FROM ScreenPosition"));
    SaveScreenPosition(WindowPlace{1, 5, 6, 7, 8});
    EXPECT_EQ(RestoreScreenPosition(WindowPlace{}), (WindowPlace{1, 5, 6, 7, 8}));
}

TEST_F(ScreenPositionTest, PlacesBeyondSixteenBitsAreStoredAtTheNearestValue)
{
    // The columns hold 16-bit integers: 40000.4 and 1e9 stop at 32767, -50000 stops at -32768, and
    // 12000.6 is in range and rounds to 12001.
    SaveScreenPosition(WindowPlace{0, 40000.4, -50000, 12000.6, 1e9});
    EXPECT_EQ(RestoreScreenPosition(WindowPlace{}), (WindowPlace{0, 32767, -32768, 12001, 32767}));
}

} // namespace screen_position_test
