#include "startup/UnattendedCalendar.h"

#include "calendar/CalendarFiles.h"
#include "calendar/ModuleMap.h"
#include "calendar/ConnectionMapTable.h"
#include "calendar/WeekNumber.h"
#include "calendar/YearTable.h"
#include "db/ComputerSetup.h"
#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"

namespace cc::startup {

namespace {

constexpr int kWeeksInQuarter = 13;
constexpr int kPeriodsInQuarter = 3;

// The Monday of week 1: the week that holds 4 January.
QDate firstMonday(int year)
{
    const QDate fourth(year, 1, 4);
    return fourth.addDays(1 - fourth.dayOfWeek());
}

QString yearTable(int year)
{
    return QStringLiteral("Year") + QString::number(year).rightJustified(4, u'0');
}

void fillYearTable(engine::Database &db, int year)
{
    const QString table = yearTable(year);
    const auto stored = calendar::readWeekRows(db, table);
    if (stored && !stored->empty())
        return;
    if (!stored)
        calendar::CreateYearTable(db, table);
    calendar::appendWeekRows(db, table, standardYearCalendar(year));
}

} // namespace

std::vector<calendar::WeekRow> standardYearCalendar(int year)
{
    // Weeks of each period of a quarter: 4, 4, 5.
    constexpr int kPeriodStart[kPeriodsInQuarter + 1] = {0, 4, 8, 13};
    std::vector<calendar::WeekRow> rows;
    const QDate first = firstMonday(year);
    const QDate nextFirst = firstMonday(year + 1);
    for (int week = 1; week <= calendar::kWeeksInYear; ++week) {
        calendar::WeekRow row;
        row.startDate = first.addDays(7 * (week - 1));
        row.endDate = week < calendar::kWeeksInYear ? row.startDate.addDays(6) : nextFirst.addDays(-1);
        const int quarter = (week - 1) / kWeeksInQuarter;
        const int inQuarter = (week - 1) % kWeeksInQuarter;
        int period = 0;
        while (inQuarter >= kPeriodStart[period + 1])
            ++period;
        row.localPeriodMonth = quarter * kPeriodsInQuarter + period + 1;
        row.localPeriodWeek = inQuarter - kPeriodStart[period] + 1;
        row.closingReport = inQuarter + 1 == kPeriodStart[period + 1] ? 1 : 0;
        row.internationalWeek = week;
        rows.push_back(row);
    }
    return rows;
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
    const bool ownEntryBlank = !map || static_cast<int>(map->size()) <= calendar::kCallsCycleModule
                               || text::trimBlanks((*map)[calendar::kCallsCycleModule].tcpIp).isEmpty();
    if (ownEntryBlank)
        calendar::storeModuleMapItem(*db, calendar::kCallsCycleModule, setup.MasterCalenderTCPIP,
                                     setup.RemoteTCPIPPassword);
    const int year = calendar::calendarYearOf(workingDate);
    fillYearTable(*db, year);
    fillYearTable(*db, year + 1);
    db->close();
}

} // namespace cc::startup
