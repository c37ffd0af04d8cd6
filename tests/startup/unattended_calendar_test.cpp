// The standard calendar an unattended info-center makes for itself, and what
// it writes into MainZOTA.
#include "startup/UnattendedCalendar.h"

#include "MainWindowFixture.h"

#include "startup/InfoCenterChecks.h"

#include "calendar/year/CalendarFiles.h"
#include "calendar/year/CalendarPosition.h"
#include "calendar/editing/CalendarSaveChecks.h"
#include "calendar/modulemap/ConnectionMapTable.h"
#include "calendar/year/WeekNumber.h"
#include "calendar/year/WeekRangeRules.h"
#include "calendar/year/YearTable.h"
#include "platform/engine/Database.h"
#include "support/AwaitTask.h"

namespace unattended_calendar_test {

using namespace cc::startup;
using namespace cc::startup::test;
using cc::calendar::WeekRow;

// Years starting and ending on every weekday, the 53-week years 2015, 2020,
// 2026 and 2032 among them (2032 ends on a Friday, the latest a year's last
// week can start).
constexpr int kFirstYear = 2015;
constexpr int kLastYear = 2034;

TEST(StandardCalendar, EveryWeekMeetsTheCalendarWindowsRangeRules)
{
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        SCOPED_TRACE(year);
        const std::vector<WeekRow> rows = standardYearCalendar(year);
        const int weeks = cc::calendar::internationalWeekNumber(QDate(year, 12, 28));
        ASSERT_EQ(int(rows.size()), weeks);
        EXPECT_EQ(rows.front().startDate, standardYearCalendar(year - 1).back().endDate.addDays(1));
        for (size_t i = 0; i < rows.size(); ++i) {
            const WeekRow &row = rows[i];
            SCOPED_TRACE(row.internationalWeek);
            const cc::calendar::DateRange range{row.startDate, row.endDate};
            // The rules the window applies to a range before it becomes a week.
            EXPECT_EQ(cc::calendar::lengthRefusal(range), std::nullopt);
            EXPECT_EQ(cc::calendar::weekdayRefusal(range), std::nullopt);
            EXPECT_LE(range.days(), 11);
            if (i > 0) {
                EXPECT_EQ(row.startDate, rows[i - 1].endDate.addDays(1));
            }
            EXPECT_EQ(row.internationalWeek, int(i) + 1);
            // The week is numbered as the month calendar numbers its start.
            EXPECT_EQ(row.internationalWeek, cc::calendar::internationalWeekNumber(row.startDate));
        }
    }
}

TEST(StandardCalendar, PeriodsOfFourToFiveWeeksEachEndingWithItsClosingWeek)
{
    for (int year : {2026, 2027}) {  // 53 and 52 weeks
        SCOPED_TRACE(year);
        const std::vector<WeekRow> rows = standardYearCalendar(year);
        QList<int> weeksPerPeriod(13, 0);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].localPeriodWeek, ++weeksPerPeriod[rows[i].localPeriodMonth]);
            const bool lastOfPeriod = i + 1 == rows.size() || rows[i + 1].localPeriodMonth != rows[i].localPeriodMonth;
            EXPECT_EQ(rows[i].closingReport, lastOfPeriod ? 1 : 0);
        }
        const QList<int> lastQuarter = year == 2026 ? QList<int>{4, 5, 5} : QList<int>{4, 4, 5};
        EXPECT_EQ(weeksPerPeriod.mid(1), (QList<int>{4, 4, 5, 4, 4, 5, 4, 4, 5} + lastQuarter));
    }
}

TEST(StandardCalendar, EveryDayHasACalendarPosition)
{
    cc::calendar::YearCalendars calendars;
    for (int year = kFirstYear - 1; year <= kLastYear + 1; ++year)
        calendars.add(cc::calendar::YearCalendar(year, standardYearCalendar(year)));
    for (QDate day(kFirstYear, 1, 1); day <= QDate(kLastYear, 12, 31); day = day.addDays(1)) {
        const auto result = cc::calendar::findCalenderPosition(calendars, day, {});
        ASSERT_TRUE(result.values.position.holdsWeek()) << qPrintable(day.toString(Qt::ISODate));
        EXPECT_TRUE(result.values.position.startDate <= day && day <= result.values.position.endDate);
        EXPECT_FALSE(result.values.currentPeriodCode().isEmpty()) << qPrintable(day.toString(Qt::ISODate));
    }
}

// Leap years (2020, 2024, 2028) and years of 53 weeks (2020, 2026) among them;
// the first days of 2021, 2027 and 2028 lie in the last week of the year before.
constexpr int kFirstMadeYear = 2020;
constexpr int kLastMadeYear = 2029;

namespace {

// The standard calendars a fresh folder gets when it is first started on the day.
cc::calendar::YearCalendars calendarsMadeOn(const QDate &day)
{
    cc::calendar::YearCalendars calendars;
    for (const int year : standardCalendarYears(day))
        calendars.add(cc::calendar::YearCalendar(year, standardYearCalendar(year)));
    return calendars;
}

QString yearTableText(int year)
{
    return QStringLiteral("Year%1").arg(year);
}

QString weekDayText(const QDate &day)
{
    return day.toString(Qt::ISODate) + QStringLiteral(", week ")
        + QString::number(cc::calendar::internationalWeekNumber(day));
}

} // namespace

TEST(StandardCalendar, TheCalendarMadeOnAnyDayHoldsThatDaysWeekAndTheYearTheStartLooksFor)
{
    for (QDate day(kFirstMadeYear, 1, 1); day <= QDate(kLastMadeYear, 12, 31); day = day.addDays(1)) {
        SCOPED_TRACE(qPrintable(weekDayText(day)));
        const cc::calendar::YearCalendars calendars = calendarsMadeOn(day);
        const auto result = cc::calendar::findCalenderPosition(calendars, day, {});
        const cc::calendar::CalendarValues &values = result.values;
        ASSERT_TRUE(values.position.holdsWeek());
        ASSERT_TRUE(values.position.startDate <= day && day <= values.position.endDate);
        EXPECT_EQ(values.position.internationalWeek, cc::calendar::internationalWeekNumber(day));
        EXPECT_FALSE(values.currentPeriodCode().isEmpty());

        // Every day of a week stands where its first day stands, the closings
        // and the weeks of its period with it.
        const QDate monday = day.addDays(1 - day.dayOfWeek());
        const cc::calendar::CalendarValues first = cc::calendar::findCalenderPosition(calendars, monday, {}).values;
        EXPECT_EQ(values.position, first.position);
        EXPECT_EQ(values.lastClosingDate, first.lastClosingDate);
        EXPECT_EQ(values.nextClosingDate, first.nextClosingDate);
        EXPECT_EQ(values.currentPeriodWeeks, first.currentPeriodWeeks);

        // The year table the start's year-calendar check opens is one of them.
        const QString checked = yearTableName(day);
        const std::array<int, 2> made = standardCalendarYears(day);
        EXPECT_TRUE(checked == yearTableText(made[0]) || checked == yearTableText(made[1])) << qPrintable(checked);
    }
}

namespace {

using MakeCalendar = MainWindowFixture;

} // namespace

TEST_F(MakeCalendar, WritesTheOwnMapEntryAndTwoYearsLeavingWhatExists)
{
    const QDate date(2026, 12, 30);  // week 53: calendar year 2026
    makeUnattendedCalendar(date);
    auto db = cc::calendar::openMainFamilyFile(mainZotaPath(), QStringLiteral("MainZOTA"));
    const auto map = cc::calendar::readConnectionMap(*db);
    ASSERT_TRUE(map.has_value());
    ASSERT_EQ(map->size(), 12u);
    EXPECT_EQ((*map)[4].tcpIp.trimmed(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ((*map)[4].tcpEncript.trimmed(), kLink4);
    EXPECT_EQ(cc::calendar::readWeekRows(*db, QStringLiteral("Year2026"))->size(), 53u);
    EXPECT_EQ(cc::calendar::readWeekRows(*db, QStringLiteral("Year2027"))->size(), 52u);
    EXPECT_FALSE(cc::calendar::readWeekRows(*db, QStringLiteral("Year2028")).has_value());

    // A map entry with an address and filled year tables stay as they are.
    cc::calendar::storeModuleMapItem(*db, 4, u"10.1.1.4", u"other");
    db->close();
    makeUnattendedCalendar(date);
    db = cc::calendar::openMainFamilyFile(mainZotaPath(), QStringLiteral("MainZOTA"));
    EXPECT_EQ((*cc::calendar::readConnectionMap(*db))[4].tcpIp.trimmed(), QStringLiteral("10.1.1.4"));
    EXPECT_EQ(cc::calendar::readWeekRows(*db, QStringLiteral("Year2026"))->size(), 53u);
    db->close();
}

TEST_F(MakeCalendar, MakesTheYearOfTodaysWeekAndTheNextOnTheDaysAroundNewYear)
{
    // Days whose years do not meet, so that each case finds only its own tables.
    const struct {
        QDate today;
        int weekYear;  // the year today's week belongs to
    } cases[] = {
        {QDate(2027, 1, 1), 2026},    // Friday in week 53 of 2026
        {QDate(2021, 1, 3), 2020},    // Sunday in week 53 of 2020
        {QDate(2039, 1, 1), 2038},    // Saturday in week 52 of 2038
        {QDate(2029, 12, 31), 2030},  // Monday of week 1 of 2030
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(weekDayText(c.today)));
        makeUnattendedCalendar(c.today);
        auto db = cc::calendar::openMainFamilyFile(mainZotaPath(), QStringLiteral("MainZOTA"));
        cc::calendar::YearCalendars stored;
        for (const int year : {c.weekYear, c.weekYear + 1}) {
            const auto rows = cc::calendar::readWeekRows(*db, yearTableText(year));
            ASSERT_TRUE(rows.has_value()) << year;
            EXPECT_EQ(int(rows->size()), cc::calendar::internationalWeekNumber(QDate(year, 12, 28))) << year;
            stored.add(cc::calendar::YearCalendar(year, *rows));
        }
        for (const int year : {c.weekYear - 1, c.weekYear + 2})
            EXPECT_FALSE(cc::calendar::readWeekRows(*db, yearTableText(year)).has_value()) << year;
        db->close();

        // Today's week is among the weeks stored, and so is the year table the
        // start's year-calendar check opens.
        const auto result = cc::calendar::findCalenderPosition(stored, c.today, {});
        EXPECT_TRUE(result.values.position.holdsWeek());
        EXPECT_TRUE(result.values.position.startDate <= c.today && c.today <= result.values.position.endDate);
        const QString checked = yearTableName(c.today);
        EXPECT_TRUE(checked == yearTableText(c.weekYear) || checked == yearTableText(c.weekYear + 1))
            << qPrintable(checked);
    }
}

TEST_F(MakeCalendar, TheMadeCalendarPassesTheSaveChecks)
{
    // The years made, laid out as work copies, go through the checks the
    // calendar window's Save-Exit runs, without a message.
    auto db = cc::calendar::openMainFamilyFile(mainZotaPath(), QStringLiteral("MainZOTA"));
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        const QString workCopy = QStringLiteral("tmpYear%1").arg(year);
        cc::calendar::CreateYearTable(*db, workCopy);
        cc::calendar::appendWeekRows(*db, workCopy, standardYearCalendar(year));
    }
    EXPECT_TRUE(cc::test::awaitTask(cc::calendar::CheckClosingWeeks(*db)));
    EXPECT_TRUE(cc::calendar::CheckFourWeeks(*db));
    EXPECT_EQ(boxes->messages().size(), 0);
    db->close();
}

} // namespace unattended_calendar_test
