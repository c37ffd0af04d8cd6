/*
 * Exercises the year tables in the fixture's database, from recognising their names and reading
 * their rows to deriving the working position from them. Tests write fixture years first, then
 * read them back directly or await a task that fills the shared calendarState(). The working date
 * must be set in that state before the task runs, because the task takes no date. The current
 * period in cc::db is then checked against the same values.
 */
#include "calendar/CalendarDbFixture.h"

#include "calendar/year/CalendarLoad.h"

#include "db/CurrentPeriod.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

namespace year_table_test {

using namespace cc::calendar;
using namespace cc::calendar::testing;

namespace {

class YearTablesTest : public CalendarDbTest {};

} // namespace

TEST(YearTableNames, OnlyYearAndFourDigitsNameAYearTable)
{
    // The whole name must match, in any letter case: a prefix, a suffix, two digits or five digits
    // each give no year.
    const struct { const char *name; std::optional<int> year; } cases[] = {
        {"Year2013", 2013}, {"YEAR2013", 2013}, {"year1999", 1999},
        {"tmpYear2013", std::nullopt}, {"Year13", std::nullopt}, {"Year2013x", std::nullopt},
        {"Year20130", std::nullopt}, {"LastYear2013", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(yearOfTableName(QLatin1String(c.name)), c.year) << c.name;
}

TEST_F(YearTablesTest, RowsComeBackAsStoredAndOnlyYearTablesAreRead)
{
    addFixtureYears(2012, 2013);
    cc::engine::Database &db = mainZota();
    // The work copy holds ordinary week rows, so only its name can keep it out of the calendars
    // read below.
    addYear(db, yearWorkCopyName(2014), fixtureYear(2014).rows());

    const std::optional<std::vector<WeekRow>> rows = readWeekRows(db, yearTableName(2012));
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, fixtureYear(2012).rows());
    // A missing table gives no value, unlike an existing table without rows, which gives an empty
    // list.
    EXPECT_FALSE(readWeekRows(db, QStringLiteral("Year2030")));

    const YearCalendars calendars = readYearCalendars(db);
    ASSERT_TRUE(calendars.table(2012) && calendars.table(2013));
    EXPECT_EQ(calendars.table(2013)->rows().size(), 52u);
    EXPECT_EQ(calendars.table(2014), nullptr);  // a work copy is no year table
}

TEST_F(YearTablesTest, EnsureYearTableMakesAMissingTableAndLeavesAnExistingOne)
{
    addFixtureYears(2012, 2012);
    cc::engine::Database &db = mainZota();
    EnsureYearTable(db, 2012);
    // 2012 exists with rows and 2015 does not, so the two calls cover both paths. Had the first
    // one recreated its table, the 52 rows would be gone.
    EnsureYearTable(db, 2015);
    EXPECT_EQ(readWeekRows(db, yearTableName(2012))->size(), 52u);
    // Separates a table that was made but is empty from one that was never made, before the result
    // is dereferenced.
    ASSERT_TRUE(readWeekRows(db, yearTableName(2015)));
    EXPECT_TRUE(readWeekRows(db, yearTableName(2015))->empty());
    EXPECT_TRUE(db.tableDef(yearTableName(2015)).hasIndex(QStringLiteral("InternationalWeek")));
}

TEST_F(YearTablesTest, ThePositionIsLoadedFromTheYearTables)
{
    addSetupRow();
    addFixtureYears();
    // Every fixture year has 52 weeks in periods of 4 or 5, each ending with a closing week.
    for (int year = 2010; year <= 2014; ++year) {
        const std::vector<WeekRow> rows = *readWeekRows(mainZota(), yearTableName(year));
        ASSERT_EQ(rows.size(), 52u);
        for (int period = 1; period <= 12; ++period) {
            // Week order matters: back() has to be the period's last week for the closing check.
            const std::vector<WeekRow> weeks = YearCalendar(year, rows).periodInWeekOrder(period);
            EXPECT_TRUE(weeks.size() == 4 || weeks.size() == 5) << year << " " << period;
            EXPECT_TRUE(weeks.back().isClosingWeek());
        }
    }

    // Set before the load, which works out the position for this date.
    workOn(QDate(2012, 5, 16));
    ASSERT_EQ(cc::test::awaitTask(loadCalendarValues()), SetupRead::Read);
    const CalendarState &state = calendarState();
    EXPECT_EQ(state.workingDate, QDate(2012, 5, 16));
    // 16 May 2012 is a Wednesday, so its week runs from Monday 14 to Sunday 20 May. It is week 2
    // of period 5 and international week 20, and the 0 says it is not a closing week.
    EXPECT_EQ(state.values.position,
              (CalendarPosition{QDate(2012, 5, 14), QDate(2012, 5, 20), 0, 2, 5, 20}));
    // This is the Sunday before the working week, not the end of period 4, which was 6 May. The
    // next closing date is the end of period 5's fourth week.
    EXPECT_EQ(state.values.lastClosingDate, QDate(2012, 5, 13));
    EXPECT_EQ(state.values.nextClosingDate, QDate(2012, 6, 3));
    // The code is year, period and week within the period, not a date: 20120501 is week 1 of
    // period 5, which starts on 7 May.
    EXPECT_EQ(state.values.currentPeriodWeeks[0], (PeriodWeek{"20120501", QDate(2012, 5, 7), QDate(2012, 5, 13)}));
    EXPECT_EQ(state.values.currentPeriodWeeks[3].periodCode, QStringLiteral("20120504"));
    // The list has room for five weeks. Period 5 has four, so its last slot is empty, while period
    // 4 fills all five.
    EXPECT_TRUE(state.values.currentPeriodWeeks[4].isEmpty());
    EXPECT_EQ(state.values.previousPeriodWeeks[4], (PeriodWeek{"20120405", QDate(2012, 4, 30), QDate(2012, 5, 6)}));

    // The history openers take the current period from these values.
    EXPECT_EQ(cc::db::currentPeriod().periodCode, QStringLiteral("20120502"));
    EXPECT_EQ(cc::db::currentPeriod().periodMonth, 5);
    EXPECT_EQ(cc::db::currentPeriodYear(), QStringLiteral("2012"));
}

TEST_F(YearTablesTest, ThePositionFromTheTablesIsThePositionOfTheCalendarData)
{
    addSetupRow();
    addFixtureYears();
    const YearCalendars calendars = fixtureYears();
    // Year boundaries both ways, a closing week, a five-week period, and dates outside every table.
    const QDate dates[] = {QDate(2011, 1, 2),  QDate(2012, 12, 31), QDate(2013, 1, 1), QDate(2012, 6, 3),
                           QDate(2013, 9, 30), QDate(2014, 12, 29), QDate(2009, 6, 1), QDate(2016, 3, 3)};
    for (const QDate &date : dates) {
        calendarState().workingDate = date;
        // Worked out before the task runs, since the current values are an input and the task
        // overwrites them. They carry over from one date to the next, so both sides must start
        // from the same ones.
        const PositionResult expected = findCalenderPosition(calendars, date, calendarState().values);
        const PositionOutcome outcome = cc::test::awaitTask(FindCalenderPosition());
        EXPECT_EQ(outcome, expected.outcome) << date.toString().toStdString();
        EXPECT_EQ(calendarState().values, expected.values) << date.toString().toStdString();
    }
    // A date outside every table keeps what was there: here, nothing yet.
    calendarState().values = {};
    // Later than the last fixture year, 2014, so no table can hold this date.
    calendarState().workingDate = QDate(2016, 3, 3);
    EXPECT_EQ(cc::test::awaitTask(FindCalenderPosition()), PositionOutcome::Kept);
    EXPECT_FALSE(calendarState().values.position.holdsWeek());
    // With no week held, the installed source must report an empty period code rather than one
    // left from an earlier date.
    installCurrentPeriodSource();
    EXPECT_TRUE(cc::db::currentPeriod().periodCode.isEmpty());
}

} // namespace year_table_test
