#include "calendar/year/CalendarPosition.h"

#include "calendar/CalendarFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calendar_position_test {

using namespace cc::calendar;
using cc::calendar::testing::fixtureYear;
using cc::calendar::testing::fixtureYears;

namespace {

struct Week {
    QString code;
    QDate start;
    QDate end;
};

// The entries of a list that hold a week, in order, and nothing after them.
void expectWeeks(const PeriodWeeks &weeks, const std::vector<Week> &expected, const std::string &what)
{
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        SCOPED_TRACE(what + " entry " + std::to_string(i));
        if (i < expected.size()) {
            EXPECT_EQ(weeks[i].periodCode, expected[i].code);
            EXPECT_EQ(weeks[i].startDate, expected[i].start);
            EXPECT_EQ(weeks[i].endDate, expected[i].end);
        } else {
            EXPECT_TRUE(weeks[i].isEmpty());
            EXPECT_FALSE(weeks[i].startDate.isValid());
        }
    }
}

// Weeks of a period whose weeks start on consecutive Mondays.
std::vector<Week> weeksFrom(const char *year, const char *period, QDate firstMonday, int count)
{
    std::vector<Week> weeks;
    for (int i = 0; i < count; ++i)
        weeks.push_back({QLatin1String(year) + QLatin1String(period) + QStringLiteral("0%1").arg(i + 1),
                         firstMonday.addDays(7 * i), firstMonday.addDays(7 * i + 6)});
    return weeks;
}

QDate d(int y, int m, int day) { return QDate(y, m, day); }

} // namespace

TEST(CalendarFixture, FiftyTwoWeeksInPeriodsOfFourOrFiveEndingWithAClosingWeek)
{
    for (int year = 2010; year <= 2014; ++year) {
        const YearCalendar calendar = fixtureYear(year);
        ASSERT_EQ(calendar.rows().size(), 52u) << year;
        for (int period = 1; period <= 12; ++period) {
            const std::vector<WeekRow> weeks = calendar.periodInWeekOrder(period);
            ASSERT_TRUE(weeks.size() == 4 || weeks.size() == 5) << year << " period " << period;
            EXPECT_TRUE(weeks.back().isClosingWeek());
            EXPECT_EQ(weeks.back().localPeriodWeek, static_cast<int>(weeks.size()));
        }
    }
}

TEST(CalendarPosition, DatesInsideAndAtTheEdgesOfPeriodsAndYears)
{
    const YearCalendars calendars = fixtureYears();
    const struct Case {
        const char *what;
        QDate workingDate;
        PositionOutcome outcome;
        int tableYear;
        CalendarPosition position;
        QDate lastClosing;
        QDate nextClosing;
        std::vector<Week> current;
        std::vector<Week> previous;
        const char *currentCode;
    } cases[] = {
        {"inside a period", d(2012, 2, 15), PositionOutcome::Found, 2012,
         {d(2012, 2, 13), d(2012, 2, 19), 0, 2, 2, 7}, d(2012, 2, 12), d(2012, 3, 4),
         weeksFrom("2012", "02", d(2012, 2, 6), 4), weeksFrom("2012", "01", d(2012, 1, 2), 5), "20120202"},
        {"last day of a period, closing week", d(2012, 3, 4), PositionOutcome::Found, 2012,
         {d(2012, 2, 27), d(2012, 3, 4), 1, 4, 2, 9}, d(2012, 2, 26), d(2012, 3, 4),
         // The previous period follows the calendar month (March), not the period (2).
         weeksFrom("2012", "02", d(2012, 2, 6), 4), weeksFrom("2012", "02", d(2012, 2, 6), 4), "20120204"},
        {"first day of a period", d(2012, 3, 5), PositionOutcome::Found, 2012,
         {d(2012, 3, 5), d(2012, 3, 11), 0, 1, 3, 10}, d(2012, 3, 4), d(2012, 4, 1),
         weeksFrom("2012", "03", d(2012, 3, 5), 4), weeksFrom("2012", "02", d(2012, 2, 6), 4), "20120301"},
        // The January rule moved the probe back a year: period 12 of two years before.
        {"1 January in week 52 of the year before", d(2012, 1, 1), PositionOutcome::Found, 2011,
         {d(2011, 12, 26), d(2012, 1, 1), 1, 4, 12, 52}, d(2011, 12, 25), d(2012, 1, 1),
         weeksFrom("2011", "12", d(2011, 12, 5), 4), weeksFrom("2010", "12", d(2010, 12, 6), 4), "20111204"},
        {"first Monday of January", d(2012, 1, 2), PositionOutcome::Found, 2012,
         {d(2012, 1, 2), d(2012, 1, 8), 0, 1, 1, 1}, d(2012, 1, 1), d(2012, 2, 5),
         weeksFrom("2012", "01", d(2012, 1, 2), 5), weeksFrom("2011", "12", d(2011, 12, 5), 4), "20120101"},
        // The December rule moved the probe to 31 December of the next year: its
        // month is 12, so the previous period is period 11 of that year's table.
        {"31 December in week 1 of the next year", d(2012, 12, 31), PositionOutcome::Found, 2013,
         {d(2012, 12, 31), d(2013, 1, 6), 0, 1, 1, 1}, d(2012, 12, 30), d(2013, 2, 3),
         weeksFrom("2013", "01", d(2012, 12, 31), 5), weeksFrom("2013", "11", d(2013, 11, 4), 4), "20130101"},
        {"last Sunday of December, closing week", d(2012, 12, 30), PositionOutcome::Found, 2012,
         {d(2012, 12, 24), d(2012, 12, 30), 1, 4, 12, 52}, d(2012, 12, 23), d(2012, 12, 30),
         weeksFrom("2012", "12", d(2012, 12, 3), 4), weeksFrom("2012", "11", d(2012, 11, 5), 4), "20121204"},
        // Week 52 of 2010 ends on 2 January 2011; the January rule looks for
        // week 53 in the table of 2010, which has none, so the week is found by
        // its dates. The rules' probe (1 January 2010) asks for period 12 of
        // 2009, which has no table.
        {"1 January in a week the rules miss", d(2011, 1, 1), PositionOutcome::FoundByDate, 2010,
         {d(2010, 12, 27), d(2011, 1, 2), 1, 4, 12, 52}, d(2010, 12, 26), d(2011, 1, 2),
         weeksFrom("2010", "12", d(2010, 12, 6), 4), {}, "20101204"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PositionResult r = findCalenderPosition(calendars, c.workingDate, {});
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.tableYear, c.tableYear);
        EXPECT_EQ(r.values.position, c.position);
        EXPECT_TRUE(r.values.position.holdsWeek());
        EXPECT_EQ(r.values.lastClosingDate, c.lastClosing);
        EXPECT_EQ(r.values.nextClosingDate, c.nextClosing);
        expectWeeks(r.values.currentPeriodWeeks, c.current, "current");
        expectWeeks(r.values.previousPeriodWeeks, c.previous, "previous");
        EXPECT_EQ(r.values.currentPeriodCode(), QLatin1String(c.currentCode));
    }
}

TEST(CalendarPosition, LastWeekOfDecemberStretchedTo31December)
{
    // Week 52 of 2012 runs to Monday 31 December; the next year starts on 1 January.
    YearCalendars calendars = fixtureYears();
    std::vector<WeekRow> rows2012 = fixtureYear(2012).rows();
    rows2012.back().endDate = d(2012, 12, 31);
    calendars.add(YearCalendar(2012, rows2012));
    std::vector<WeekRow> rows2013 = fixtureYear(2013).rows();
    rows2013.front().startDate = d(2013, 1, 1);
    calendars.add(YearCalendar(2013, rows2013));

    const PositionResult r = findCalenderPosition(calendars, d(2012, 12, 31), {});
    EXPECT_EQ(r.outcome, PositionOutcome::Found);
    EXPECT_EQ(r.tableYear, 2012);
    EXPECT_EQ(r.values.position, (CalendarPosition{d(2012, 12, 24), d(2012, 12, 31), 1, 4, 12, 52}));
    EXPECT_EQ(r.values.nextClosingDate, d(2012, 12, 31));
    EXPECT_EQ(r.values.currentPeriodCode(), QLatin1String("20121204"));

    // The next day is week 1 of 2013.
    const PositionResult next = findCalenderPosition(calendars, d(2013, 1, 1), {});
    EXPECT_EQ(next.values.position, (CalendarPosition{d(2013, 1, 1), d(2013, 1, 6), 0, 1, 1, 1}));
}

TEST(CalendarPosition, WeekFiftyTwoThatDoesNotCloseLooksInTheNextYear)
{
    // Period 12 of 2011 without its closing mark on week 52.
    YearCalendars calendars = fixtureYears();
    std::vector<WeekRow> rows = fixtureYear(2011).rows();
    rows.back().closingReport = 0;
    calendars.add(YearCalendar(2011, rows));

    const PositionResult r = findCalenderPosition(calendars, d(2011, 12, 28), {});
    EXPECT_EQ(r.values.position.internationalWeek, 52);
    // The first closing week of period 1 of 2012 ends on 5 February.
    EXPECT_EQ(r.values.nextClosingDate, d(2012, 2, 5));
    expectWeeks(r.values.currentPeriodWeeks, weeksFrom("2011", "12", d(2011, 12, 5), 4), "current");

    // Without the next year's table the next closing stays at the week's end,
    // and the period's weeks up to it are still listed.
    YearCalendars withoutNextYear;
    withoutNextYear.add(YearCalendar(2011, rows));
    const PositionResult alone = findCalenderPosition(withoutNextYear, d(2011, 12, 28), {});
    EXPECT_EQ(alone.values.nextClosingDate, d(2012, 1, 1));
    expectWeeks(alone.values.currentPeriodWeeks, weeksFrom("2011", "12", d(2011, 12, 5), 4), "current");
    EXPECT_EQ(alone.values.currentPeriodCode(), QLatin1String("20111204"));
}

TEST(CalendarPosition, WithoutARowForTheWeekTheValuesStayAsTheyWere)
{
    // Values as another module's info-center sent them.
    const CalendarValues received = findCalenderPosition(fixtureYears(), d(2012, 2, 15), {}).values;

    const struct {
        const char *what;
        YearCalendars calendars;
        QDate workingDate;
    } cases[] = {
        {"no year table at all", YearCalendars{}, d(2012, 2, 15)},
        {"no table for the year", fixtureYears(), d(2030, 6, 12)},
        {"December rule without the year's table", YearCalendars{}, d(2012, 12, 31)},
        {"the week's row is missing", [] {
             YearCalendars c;
             std::vector<WeekRow> rows = fixtureYear(2012).rows();
             rows.erase(rows.begin() + 6);  // week 7
             c.add(YearCalendar(2012, rows));
             return c;
         }(),
         d(2012, 2, 15)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const PositionResult r = findCalenderPosition(c.calendars, c.workingDate, received);
        EXPECT_EQ(r.outcome, PositionOutcome::Kept);
        EXPECT_EQ(r.values.position, received.position);
        EXPECT_TRUE(r.values.position.holdsWeek());
        EXPECT_EQ(r.values.lastClosingDate, received.lastClosingDate);
        EXPECT_EQ(r.values.nextClosingDate, received.nextClosingDate);
        EXPECT_EQ(r.values.currentPeriodWeeks, received.currentPeriodWeeks);
        EXPECT_EQ(r.values.currentPeriodCode(), QLatin1String("20120202"));
    }
}

TEST(CalendarPosition, AWeekThatDoesNotHoldTheDateIsNoCalendar)
{
    const CalendarValues earlier = findCalenderPosition(fixtureYears(), d(2012, 2, 15), {}).values;
    // Week 7 of 2012 stored with dates a year off: found by its number, it does
    // not hold 15 February, and no other week does.
    std::vector<WeekRow> rows = fixtureYear(2012).rows();
    rows[6].startDate = d(2013, 2, 11);
    rows[6].endDate = d(2013, 2, 17);
    YearCalendars calendars;
    calendars.add(YearCalendar(2012, rows));
    const PositionResult r = findCalenderPosition(calendars, d(2012, 2, 15), earlier);
    EXPECT_EQ(r.outcome, PositionOutcome::NoCalendar);
    EXPECT_EQ(r.values.position, CalendarPosition::noCalendar(d(2012, 2, 15)));
    EXPECT_FALSE(r.values.position.holdsWeek());
    EXPECT_EQ(r.values.lastClosingDate, d(2012, 2, 15));
    EXPECT_EQ(r.values.nextClosingDate, d(2012, 2, 15));
    // The current-period weeks of the earlier computation stay; the position
    // of that earlier date does not.
    EXPECT_EQ(r.values.currentPeriodWeeks, earlier.currentPeriodWeeks);
    EXPECT_TRUE(r.values.currentPeriodCode().isEmpty());
}

TEST(CalendarPosition, UnassignedWeekIsNoUsablePosition)
{
    // A week laid out but not yet given a period.
    std::vector<WeekRow> rows = fixtureYear(2012).rows();
    rows[6].localPeriodMonth = 0;
    rows[6].localPeriodWeek = 0;
    YearCalendars calendars;
    calendars.add(YearCalendar(2012, rows));
    const PositionResult r = findCalenderPosition(calendars, d(2012, 2, 15), {});
    EXPECT_EQ(r.values.position.internationalWeek, 7);
    EXPECT_FALSE(r.values.position.holdsWeek());
    EXPECT_TRUE(r.values.currentPeriodCode().isEmpty());
}

TEST(CalendarPosition, PositionOutsideItsRangesIsNoCalendar)
{
    const struct { CalendarPosition p; bool usable; } cases[] = {
        {{d(2012, 2, 13), d(2012, 2, 19), 0, 2, 2, 7}, true},
        {{d(2012, 2, 13), d(2012, 2, 19), 0, 5, 12, 7}, true},
        {{d(2012, 2, 13), d(2012, 2, 19), 0, 0, 2, 7}, false},
        {{d(2012, 2, 13), d(2012, 2, 19), 0, 6, 2, 7}, false},   // a sixth week is not carried
        {{d(2012, 2, 13), d(2012, 2, 19), 0, 2, 0, 7}, false},
        {{d(2012, 2, 13), d(2012, 2, 19), 0, 2, 13, 7}, false},
        {{d(2012, 2, 13), d(2012, 2, 13), 0, 2, 2, 7}, false},   // start equals end
        {{d(2012, 2, 13), d(2012, 2, 19), 0, -1, 2, 7}, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.p.holdsWeek(), c.usable) << c.p.localPeriodWeek << "/" << c.p.localPeriodMonth;
        CalendarValues v;
        v.position = c.p;
        v.currentPeriodWeeks[1].periodCode = QStringLiteral("20120202");
        v.currentPeriodWeeks[5].periodCode = QStringLiteral("20120206");
        // Only weeks 1 to 5 index the list.
        EXPECT_EQ(v.currentPeriodCode().isEmpty(), c.p.localPeriodWeek != 2);
    }
}

TEST(CalendarPosition, LongPeriodFillsAtMostSixEntries)
{
    // Period 2 of 2012 given seven weeks: the list keeps six, the first five of
    // which travel.
    std::vector<WeekRow> rows = fixtureYear(2012).rows();
    for (int i = 5; i < 12; ++i) {
        rows[static_cast<std::size_t>(i)].localPeriodMonth = 2;
        rows[static_cast<std::size_t>(i)].localPeriodWeek = i - 4;
        rows[static_cast<std::size_t>(i)].closingReport = i == 11 ? 1 : 0;
    }
    YearCalendars calendars;
    calendars.add(YearCalendar(2012, rows));
    const PositionResult r = findCalenderPosition(calendars, d(2012, 2, 8), {});
    EXPECT_EQ(r.values.nextClosingDate, rows[11].endDate);
    EXPECT_EQ(r.values.currentPeriodWeeks[5].periodCode, QLatin1String("20120206"));
}

TEST(CalendarPosition, PreviousPeriodWeeksKeepTheRowsOwnWeekNumbers)
{
    // Rows stored out of week order, with the period's own week numbers.
    std::vector<WeekRow> rows = fixtureYear(2012).rows();
    std::swap(rows[0], rows[2]);
    YearCalendars calendars;
    calendars.add(YearCalendar(2012, rows));
    const PeriodWeeks weeks = loadPreviousPeriodWeeks(calendars, 2012, 2);
    EXPECT_EQ(weeks[0].periodCode, QLatin1String("20120103"));
    EXPECT_EQ(weeks[0].startDate, d(2012, 1, 16));
    EXPECT_EQ(weeks[2].periodCode, QLatin1String("20120101"));
    EXPECT_EQ(weeks[4].periodCode, QLatin1String("20120105"));
    // Period 1 looks in period 12 of the year before, which is missing here.
    EXPECT_TRUE(loadPreviousPeriodWeeks(calendars, 2012, 1)[0].isEmpty());
}

} // namespace calendar_position_test
