/*
 * Prepares, for a start with nobody at the screen, the info-center module's own map entry and two
 * years of week rows. makeUnattendedCalendar drives it: it checks that this computer is its own
 * info-center, opens the main database, fills in a blank map entry, then has standardYearCalendar
 * work out the rows of each year that has none yet and appends them.
 */
#include "startup/UnattendedCalendar.h"

#include "calendar/year/CalendarFiles.h"
#include "calendar/modulemap/ModuleMap.h"
#include "calendar/modulemap/ConnectionMapTable.h"
#include "calendar/year/WeekNumber.h"
#include "calendar/year/YearTable.h"
#include "db/ComputerSetup.h"
#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"

namespace cc::startup {

namespace {

constexpr int kPeriodsInQuarter = 3;
constexpr int kPeriodsInYear = 12;

// The Monday of week 1: the week that holds 4 January.
QDate firstMonday(int year)
{
    // Qt counts Monday as 1 and Sunday as 7, so the step back is 0 to 6 days. 4 January 2026 is a
    // Sunday: 1 - 7 = -6 gives 29 December 2025.
    const QDate fourth(year, 1, 4);
    return fourth.addDays(1 - fourth.dayOfWeek());
}

// 53 when the month calendar numbers the week of 28 December 53 (the last
// week of a year always holds that day), else 52.
int weeksInYear(int year)
{
    return calendar::internationalWeekNumber(QDate(year, 12, 28));
}

QString yearTable(int year)
{
    return QStringLiteral("Year") + QString::number(year).rightJustified(4, u'0');
}

void fillYearTable(engine::Database &db, int year)
{
    const QString table = yearTable(year);
    const auto stored = calendar::readWeekRows(db, table);
    // A table that exists but is empty skips the creation below and just gets its rows; one with
    // any row in it is kept whole.
    if (stored && !stored->empty())
        return;
    if (!stored)
        calendar::CreateYearTable(db, table);
    calendar::appendWeekRows(db, table, standardYearCalendar(year));
}

} // namespace

std::vector<calendar::WeekRow> standardYearCalendar(int year)
{
    const int weeks = weeksInYear(year);
    std::vector<int> periodWeeks;
    for (int quarter = 0; quarter < kPeriodsInYear / kPeriodsInQuarter; ++quarter)
        periodWeeks.insert(periodWeeks.end(), {4, 4, 5});
    // Index 10 is period 11. Three quarters of 13 weeks make 39, and 4 + 5 + 5 brings that to 53.
    // With fewer weeks in the list than in the year, the loop below would read past the twelfth
    // period.
    if (weeks > calendar::kWeeksInYear)
        ++periodWeeks[kPeriodsInYear - 2];  // the last quarter: 4, 5 and 5

    std::vector<calendar::WeekRow> rows;
    const QDate first = firstMonday(year);
    int period = 1;
    int inPeriod = 0;
    for (int week = 1; week <= weeks; ++week) {
        calendar::WeekRow row;
        row.startDate = first.addDays(7 * (week - 1));
        row.endDate = row.startDate.addDays(6);
        row.internationalWeek = week;
        row.localPeriodMonth = period;
        row.localPeriodWeek = ++inPeriod;
        // period counts from 1, the list from 0. Week 4 closes period 1, and week 5 opens period 2
        // with localPeriodWeek 1.
        const bool last = inPeriod == periodWeeks[static_cast<size_t>(period - 1)];
        row.closingReport = last ? 1 : 0;
        if (last) {
            ++period;
            inPeriod = 0;
        }
        rows.push_back(row);
    }
    return rows;
}

std::array<int, 2> standardCalendarYears(const QDate &workingDate)
{
    const int year = calendar::weekYearOf(workingDate);
    return {year, year + 1};
}

bool makeCalendarAsked()
{
    const QString value =
        settings::Settings::value(QStringLiteral("Unattended/MakeCalendar")).toString().trimmed();
    return value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void makeUnattendedCalendar(const QDate &workingDate)
{
    const db::ComputerSetupSettings &setup = db::computerSetup();
    if (setup.ModuleOfInfoCenter != calendar::kCallsCycleModule)
        return;
    const db::DatabasePtr db =
        calendar::openMainFamilyFile(db::databasePath(db::DbFile::Main), QStringLiteral("MainZOTA"));
    const auto map = calendar::readConnectionMap(*db);
    // The map is indexed by module number, so one too short to reach this module counts as blank,
    // like an address of blanks. The order of the tests keeps a missing entry from being read.
    const bool ownEntryBlank = !map || static_cast<int>(map->size()) <= calendar::kCallsCycleModule
                               || text::trimBlanks((*map)[calendar::kCallsCycleModule].tcpIp).isEmpty();
    if (ownEntryBlank)
        calendar::storeModuleMapItem(*db, calendar::kCallsCycleModule, setup.MasterCalenderTCPIP,
                                     setup.RemoteTCPIPPassword);
    for (const int year : standardCalendarYears(workingDate))
        fillYearTable(*db, year);
    db->close();
}

} // namespace cc::startup
