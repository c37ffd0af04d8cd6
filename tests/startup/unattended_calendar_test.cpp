// The standard calendar an unattended info-center makes for itself, and what
// it writes into MainZOTA.
#include "startup/UnattendedCalendar.h"

#include "MainWindowFixture.h"

#include "calendar/CalendarFiles.h"
#include "calendar/CalendarPosition.h"
#include "calendar/ConnectionMapTable.h"
#include "calendar/YearTable.h"
#include "platform/engine/Database.h"

using namespace cc::startup;
using namespace cc::startup::test;
using cc::calendar::WeekRow;

TEST(StandardCalendar, FiftyTwoWeeksInPeriodsOfFourFourAndFiveEachEndingWithItsClosingWeek)
{
    for (int year : {2015, 2024, 2026, 2027}) {  // 2015 and 2026 have 53 weeks by the month calendar
        SCOPED_TRACE(year);
        const std::vector<WeekRow> rows = standardYearCalendar(year);
        ASSERT_EQ(rows.size(), 52u);
        EXPECT_EQ(rows.front().startDate, standardYearCalendar(year - 1).back().endDate.addDays(1));
        EXPECT_EQ(rows.back().endDate.addDays(1), standardYearCalendar(year + 1).front().startDate);
        QList<int> weeksPerPeriod(13, 0);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i > 0) {
                EXPECT_EQ(rows[i].startDate, rows[i - 1].endDate.addDays(1));
            }
            EXPECT_EQ(rows[i].startDate.dayOfWeek(), Qt::Monday);
            EXPECT_EQ(rows[i].internationalWeek, int(i) + 1);
            EXPECT_EQ(rows[i].localPeriodWeek, ++weeksPerPeriod[rows[i].localPeriodMonth]);
            const bool lastOfPeriod = i + 1 == rows.size() || rows[i + 1].localPeriodMonth != rows[i].localPeriodMonth;
            EXPECT_EQ(rows[i].closingReport, lastOfPeriod ? 1 : 0);
        }
        EXPECT_EQ(weeksPerPeriod.mid(1), (QList<int>{4, 4, 5, 4, 4, 5, 4, 4, 5, 4, 4, 5}));
    }
}

TEST(StandardCalendar, EveryDayHasACalendarPosition)
{
    cc::calendar::YearCalendars calendars;
    for (int year : {2025, 2026, 2027})
        calendars.add(cc::calendar::YearCalendar(year, standardYearCalendar(year)));
    for (QDate day(2026, 1, 1); day <= QDate(2026, 12, 31); day = day.addDays(1)) {
        const auto result = cc::calendar::findCalenderPosition(calendars, day, {});
        ASSERT_TRUE(result.values.position.holdsWeek()) << qPrintable(day.toString(Qt::ISODate));
        EXPECT_TRUE(result.values.position.startDate <= day && day <= result.values.position.endDate);
        EXPECT_FALSE(result.values.currentPeriodCode().isEmpty()) << qPrintable(day.toString(Qt::ISODate));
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
    EXPECT_EQ(cc::calendar::readWeekRows(*db, QStringLiteral("Year2026"))->size(), 52u);
    EXPECT_EQ(cc::calendar::readWeekRows(*db, QStringLiteral("Year2027"))->size(), 52u);
    EXPECT_FALSE(cc::calendar::readWeekRows(*db, QStringLiteral("Year2028")).has_value());

    // A map entry with an address and filled year tables stay as they are.
    cc::calendar::storeModuleMapItem(*db, 4, u"10.1.1.4", u"other");
    db->close();
    makeUnattendedCalendar(date);
    db = cc::calendar::openMainFamilyFile(mainZotaPath(), QStringLiteral("MainZOTA"));
    EXPECT_EQ((*cc::calendar::readConnectionMap(*db))[4].tcpIp.trimmed(), QStringLiteral("10.1.1.4"));
    EXPECT_EQ(cc::calendar::readWeekRows(*db, QStringLiteral("Year2026"))->size(), 52u);
    db->close();
}
