#include "calendar/year/CalendarPosition.h"

#include "platform/text/Padding.h"

#include <optional>

namespace cc::calendar {

CalendarPosition CalendarPosition::noCalendar(const QDate &date)
{
    CalendarPosition p;
    p.startDate = date;
    p.endDate = date;
    return p;
}

CalendarPosition CalendarPosition::fromRow(const WeekRow &row)
{
    return {row.startDate, row.endDate, row.closingReport, row.localPeriodWeek, row.localPeriodMonth,
            row.internationalWeek};
}

bool CalendarPosition::holdsWeek() const
{
    return localPeriodWeek >= 1 && localPeriodWeek <= kMaxPeriodWeek && localPeriodMonth >= 1 &&
           localPeriodMonth <= kPeriodsInYear && startDate != endDate;
}

QString periodCode(int year, int period, int week)
{
    return text::zeroFilled(year, 4) + text::zeroFilled(period, 2) + text::zeroFilled(week, 2);
}

QString CalendarValues::currentPeriodCode() const
{
    const int week = position.localPeriodWeek;
    if (week < 1 || week > kMaxPeriodWeek)
        return {};
    return currentPeriodWeeks[static_cast<std::size_t>(week - 1)].periodCode;
}

namespace {

// A week found for the working date: the table it came from and the probe
// date as it stands for that table.
struct Located {
    int tableYear;
    QDate probe;
    const WeekRow *row;
};

// The week-number rules. Returns the week the rules reach, whether or not it
// holds the working date. `ruleTable` receives the year table and the probe
// date the rules settled on, once they got that far.
std::optional<Located> locateByWeekNumber(const YearCalendars &calendars, const QDate &workingDate,
                                          Qt::DayOfWeek firstDay, std::optional<Located> &ruleTable)
{
    QDate probe = workingDate;
    bool december = false;

    // December rule: a late-December date in week 1 of the next year.
    if (probe.month() == 12 && internationalWeekNumber(probe, firstDay) == 1) {
        const YearCalendar *own = calendars.table(probe.year());
        const WeekRow *lastWeek = own ? own->week(52) : nullptr;
        if (!lastWeek)
            return std::nullopt;
        december = true;
        if (lastWeek->endDate.day() != 31) {
            december = false;
            probe = sameDayInYear(probe, probe.year() + 1);
        }
    }
    // January rule: an early-January date in the last week of the year before.
    if (internationalWeekNumber(probe, firstDay) == 52 && probe.month() == 1)
        probe = sameDayInYear(probe, probe.year() - 1);

    const int tableYear = probe.year();
    ruleTable = Located{tableYear, probe, nullptr};

    const int probeWeek = internationalWeekNumber(probe, firstDay);
    const int week = (probe.month() == 12 && probeWeek == 1 && december) ? 52 : probeWeek;
    const YearCalendar *table = calendars.table(tableYear);
    const WeekRow *row = table ? table->week(week) : nullptr;
    if (!row)
        return std::nullopt;
    return Located{tableYear, probe, row};
}

// The week that holds the working date, searched by its dates: in the working
// date's own year table first, then the next year's, then the previous year's.
// The probe is the working date itself, whose week number is that of the week
// found: the same day of the table's year may lie in another week (29 December
// 2025, in week 1 of 2026, found in the table of 2026; 29 December 2026 lies in
// week 53), which would send the search for the next closing a year too far.
std::optional<Located> locateByDate(const YearCalendars &calendars, const QDate &workingDate)
{
    for (const int year : {workingDate.year(), workingDate.year() + 1, workingDate.year() - 1}) {
        const YearCalendar *table = calendars.table(year);
        if (!table)
            continue;
        for (const WeekRow &row : table->rows())
            if (row.holds(workingDate))
                return Located{year, workingDate, &row};
    }
    return std::nullopt;
}

} // namespace

PositionResult findCalenderPosition(const YearCalendars &calendars, const QDate &workingDate,
                                    const CalendarValues &previous, Qt::DayOfWeek firstDayOfWeek)
{
    PositionResult result;
    result.values = previous;

    std::optional<Located> ruleTable;
    const std::optional<Located> byWeek = locateByWeekNumber(calendars, workingDate, firstDayOfWeek, ruleTable);
    std::optional<Located> found = byWeek;
    result.outcome = PositionOutcome::Found;
    if (!found || !found->row->holds(workingDate)) {
        found = locateByDate(calendars, workingDate);
        result.outcome = PositionOutcome::FoundByDate;
    }

    // The previous period is the one before the probe date's calendar month,
    // replaced whenever the rules settled on a year table.
    const std::optional<Located> &probed = ruleTable ? ruleTable : found;
    if (probed)
        result.values.previousPeriodWeeks = loadPreviousPeriodWeeks(calendars, probed->tableYear, probed->probe.month());

    if (!found && !byWeek) {
        // The year tables hold no row for the week: the position, the closing
        // dates and the current-period weeks stay as they were (on a server
        // whose info-center is another module, as that module sent them).
        result.outcome = PositionOutcome::Kept;
        return result;
    }
    if (!found) {
        // A week was found but does not hold the working date: every date is
        // the working date and every number 0; the current-period weeks keep
        // their entries.
        result.outcome = PositionOutcome::NoCalendar;
        result.values.position = CalendarPosition::noCalendar(workingDate);
        result.values.lastClosingDate = workingDate;
        result.values.nextClosingDate = workingDate;
        return result;
    }

    result.tableYear = found->tableYear;
    result.values.position = CalendarPosition::fromRow(*found->row);
    computePeriodWeeks(calendars, found->tableYear, found->probe, result.values, firstDayOfWeek);
    return result;
}

void computePeriodWeeks(const YearCalendars &calendars, int tableYear, const QDate &probeDate,
                        CalendarValues &values, Qt::DayOfWeek firstDayOfWeek)
{
    const CalendarPosition &position = values.position;
    values.currentPeriodWeeks = {};
    values.nextClosingDate = position.endDate;
    values.lastClosingDate = position.startDate.addDays(-1);

    if (position.closingReport != 1) {
        // The next closing week: in the rest of the period, or, from the last
        // weeks of the year on, in period 1 of the next year. A next year's
        // table that is missing leaves the next closing at the current week's
        // end; the current-period weeks are still listed.
        const bool nextYear = internationalWeekNumber(probeDate, firstDayOfWeek) >= 52;
        const YearCalendar *table = calendars.table(nextYear ? tableYear + 1 : tableYear);
        const int period = nextYear ? 1 : position.localPeriodMonth;
        if (table) {
            for (const WeekRow &row : table->periodInWeekOrder(period)) {
                if (row.isClosingWeek() && row.endDate > position.endDate) {
                    values.nextClosingDate = row.endDate;
                    break;
                }
            }
        }
    }

    const YearCalendar *table = calendars.table(tableYear);
    if (!table)
        return;
    std::size_t i = 0;
    for (const WeekRow &row : table->periodInWeekOrder(position.localPeriodMonth)) {
        if (row.endDate > values.nextClosingDate || i >= values.currentPeriodWeeks.size())
            break;
        values.currentPeriodWeeks[i] = {periodCode(tableYear, position.localPeriodMonth, static_cast<int>(i) + 1),
                                        row.startDate, row.endDate};
        ++i;
    }
}

PeriodWeeks loadPreviousPeriodWeeks(const YearCalendars &calendars, int tableYear, int probeMonth)
{
    PeriodWeeks weeks{};
    const bool january = probeMonth <= 1;
    const int codeYear = january ? tableYear - 1 : tableYear;
    const int period = january ? kPeriodsInYear : probeMonth - 1;
    const YearCalendar *table = calendars.table(codeYear);
    if (!table)
        return weeks;
    std::size_t i = 0;
    for (const WeekRow &row : table->periodInStoredOrder(period)) {
        if (i >= weeks.size())
            break;
        weeks[i++] = {periodCode(codeYear, row.localPeriodMonth, row.localPeriodWeek), row.startDate, row.endDate};
    }
    return weeks;
}

} // namespace cc::calendar
