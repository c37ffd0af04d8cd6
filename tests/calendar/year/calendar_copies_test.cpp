/*
 * Checks how year tables move through their work copies and between database files. An edit takes
 * three steps: MakeCalenderWorkCopies makes a tmp table beside each year table, the editor changes
 * that one, and CommitCalenderWorkCopies puts it in place of the year table and removes it.
 * CopyCalenderTables carries tables from one file to another and decides for each whether the
 * target's own is kept. The tests compare row counts or whole rows, through handles asked for
 * again after each operation.
 */
#include "calendar/CalendarDbFixture.h"

#include "calendar/year/CalendarCopies.h"

#include "db/DatabaseFiles.h"
#include "db/OpenFailure.h"
#include "db/PasswordFamilies.h"

#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Workspace.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

namespace calendar_copies_test {

using namespace cc::calendar;
using namespace cc::calendar::testing;
using cc::db::DbFile;
using cc::db::databasePath;
using cc::db::test::mainPassword;

namespace {

class CalendarCopiesTest : public CalendarDbTest {
protected:
    static QString mainPath() { return databasePath(DbFile::Main); }
    static QString currentPath() { return databasePath(DbFile::Current); }

    // The rows of a table of a file; -1 when the table is not there.
    static int rows(cc::engine::Database &db, const QString &table)
    {
        // An empty table gives 0, so -1 stays free for a missing one.
        const std::optional<std::vector<WeekRow>> read = readWeekRows(db, table);
        return read ? int(read->size()) : -1;
    }

    static std::vector<WeekRow> firstWeeks(int year, std::size_t count)
    {
        std::vector<WeekRow> rows = fixtureYear(year).rows();
        // The count must not exceed the 52 rows of a fixture year, or resize would add blank rows.
        rows.resize(count);
        return rows;
    }
};

} // namespace

TEST_F(CalendarCopiesTest, WorkCopiesAreMadeFreshAndCommittedBack)
{
    addFixtureYears(2012, 2013);
    cc::engine::Database &db = mainZota();
    addYear(db, yearWorkCopyName(2012), firstWeeks(2012, 3));  // a stale work copy
    addYear(db, QStringLiteral("LastYearNotes"), firstWeeks(2012, 2));

    cc::test::awaitTask(MakeCalenderWorkCopies(mainPath(), mainPassword()));
    // A stale copy left in place would show 3 rows, and one appended to would show 55.
    EXPECT_EQ(rows(mainZota(), yearWorkCopyName(2012)), 52);
    EXPECT_EQ(rows(mainZota(), yearWorkCopyName(2013)), 52);
    EXPECT_EQ(rows(mainZota(), QStringLiteral("tmpLastYearNotes")), -1);  // "year" not at the start

    // The editor changes a work copy; the commit carries it into the year table.
    std::vector<WeekRow> edited = fixtureYear(2013).rows();
    // A 53rd week makes the edited year differ from the stored one in length as well as content.
    edited.push_back({QDate(2013, 12, 30), QDate(2014, 1, 5), 1, 5, 12, 53});
    // The name is written out and must stay the one yearWorkCopyName(2013) gives, since addYear
    // makes that table anew on the next line.
    mainZota().execute(QStringLiteral("Drop Table tmpYear2013"));
    addYear(mainZota(), yearWorkCopyName(2013), edited);

    EXPECT_TRUE(CommitCalenderWorkCopies(mainPath(), mainPassword()));
    EXPECT_EQ(*readWeekRows(mainZota(), yearTableName(2013)), edited);
    // The unedited copy of 2012 is committed too and leaves its year as it was.
    EXPECT_EQ(*readWeekRows(mainZota(), yearTableName(2012)), fixtureYear(2012).rows());
    EXPECT_EQ(rows(mainZota(), yearWorkCopyName(2012)), -1);
    EXPECT_EQ(rows(mainZota(), yearWorkCopyName(2013)), -1);
}

TEST_F(CalendarCopiesTest, ACommitThatCannotRunKeepsTheYearTableAndItsWorkCopy)
{
    addFixtureYears(2013, 2013);
    addYear(mainZota(), yearWorkCopyName(2013), firstWeeks(2013, 10));
    // An exclusive open needs every other handle on the file closed. Resetting programDatabases
    // then drops the program's references to the closed handles.
    cc::engine::Engine::instance().closeAll();
    cc::db::programDatabases() = {};

    // Someone holds MainZOTA alone: the commit reports that it did not run.
    const auto holder = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
        mainPath(), true, false, cc::db::openConnectText(mainPassword()));
    EXPECT_FALSE(CommitCalenderWorkCopies(mainPath(), mainPassword()));
    holder->close();

    // Both tables survive the failed commit, the year with its 52 rows and the work copy with 10,
    // so the second commit can still finish the edit.
    EXPECT_EQ(*readWeekRows(mainZota(), yearTableName(2013)), fixtureYear(2013).rows());
    EXPECT_EQ(rows(mainZota(), yearWorkCopyName(2013)), 10);
    EXPECT_TRUE(CommitCalenderWorkCopies(mainPath(), mainPassword()));
    EXPECT_EQ(rows(mainZota(), yearTableName(2013)), 10);
}

TEST_F(CalendarCopiesTest, MissingAndEmptyFilesMakeTheWorkCopyOperationsDoNothing)
{
    cc::test::awaitTask(MakeCalenderWorkCopies(mainPath(), mainPassword()));  // no file at all
    EXPECT_FALSE(CommitCalenderWorkCopies(mainPath(), mainPassword()));
    // Called for its effect: the file now exists without tables, so the next call meets an empty
    // file instead of a missing one.
    mainZota();
    cc::test::awaitTask(MakeCalenderWorkCopies(mainPath(), mainPassword()));
    EXPECT_TRUE(mainZota().tableNames().isEmpty());
}

TEST_F(CalendarCopiesTest, CopyingKeepsCompleteYearsAndReplacesIncompleteOnes)
{
    addFixtureYears(2011, 2013);
    cc::engine::Database &current = currentDatabase();
    addYear(current, yearTableName(2011), firstWeeks(2012, 52));  // complete: kept whatever it holds
    addYear(current, yearTableName(2012), firstWeeks(2012, 51));  // incomplete: replaced

    CopyCalenderTables(mainPath(), currentPath());

    // The table for 2011 still holds the dates of 2012, which proves it was not overwritten. The
    // limit lies between 51 rows, replaced, and 52, kept; 2013 was missing and is simply added.
    EXPECT_EQ(*readWeekRows(currentDatabase(), yearTableName(2011)), fixtureYear(2012).rows());
    EXPECT_EQ(*readWeekRows(currentDatabase(), yearTableName(2012)), fixtureYear(2012).rows());
    EXPECT_EQ(*readWeekRows(currentDatabase(), yearTableName(2013)), fixtureYear(2013).rows());
    // The source stays open as the program's set-up handle.
    ASSERT_TRUE(cc::db::programDatabases().SetupDatabase);
    EXPECT_TRUE(cc::db::programDatabases().SetupDatabase->isOpen());
}

TEST_F(CalendarCopiesTest, OnlyTheCurrentDatabaseReceivesTheClosingStateTables)
{
    const QString status = closingStatusTableName(cc::db::dataSuffix());
    const QString group = lastClosingWeekGroupTableName(cc::db::dataSuffix());
    // addYear serves only to make tables with a known number of rows, 1 and 2 here against 3 in
    // the target; only the counts matter.
    addYear(mainZota(), status, firstWeeks(2012, 1));
    addYear(mainZota(), group, firstWeeks(2012, 2));
    addYear(currentDatabase(), status, firstWeeks(2012, 3));

    CopyCalenderTables(mainPath(), currentPath());
    EXPECT_EQ(rows(currentDatabase(), status), 1);  // replaced every time
    EXPECT_EQ(rows(currentDatabase(), group), 2);

    // Into MainZOTA only year tables travel.
    addYear(currentDatabase(), yearTableName(2013), fixtureYear(2013).rows());
    // Dropped first, so that -1 below shows the copy did not bring the table over, although the
    // current database still has it.
    mainZota().execute(QStringLiteral("Drop Table ") + status);
    CopyCalenderTables(currentPath(), mainPath());
    EXPECT_EQ(rows(mainZota(), yearTableName(2013)), 52);
    EXPECT_EQ(rows(mainZota(), status), -1);
}

} // namespace calendar_copies_test
