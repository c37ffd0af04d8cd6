// Where the working date stands in the calendar: the week that holds it, the
// dates of the last and the next closing, and the weeks of the current and of
// the previous period with their period codes. These are the program-wide
// calendar values: the master calendar service computes them from the year
// tables, and the info-center link sets them from the service's replies.
#pragma once

#include "calendar/year/WeekNumber.h"
#include "calendar/year/YearCalendar.h"

#include <QDate>
#include <QString>

#include <array>

namespace cc::calendar {

// The week that holds the working date.
struct CalendarPosition {
    QDate startDate;
    QDate endDate;
    int closingReport = 0;      // 1 when the week is a closing week
    int localPeriodWeek = 0;    // `LocalPeriodWeek`: week within the period; 0 = no calendar
    int localPeriodMonth = 0;   // `LocalPeriodMonth`: period 1 to 12; 0 = no calendar
    int internationalWeek = 0;  // `InternationalWeek`: the week's number in its year table

    // No week holds the date: both dates are that date, every number 0.
    static CalendarPosition noCalendar(const QDate &date);
    static CalendarPosition fromRow(const WeekRow &row);

    // A usable position: a week of 1 to 5 within a period of 1 to 12, whose
    // start and end differ. Anything else is read as no calendar.
    bool holdsWeek() const;
    bool operator==(const CalendarPosition &) const = default;
};

inline constexpr int kMaxPeriodWeek = 5;      // the lists carry five weeks to their readers
inline constexpr int kPeriodWeekEntries = 6;  // room for one more, which nobody reads

// One entry of a week list. An entry without a week has an empty code and null
// (zero) dates.
struct PeriodWeek {
    QString periodCode;  // YYYYPPWW
    QDate startDate;
    QDate endDate;

    bool isEmpty() const { return periodCode.isEmpty(); }
    bool operator==(const PeriodWeek &) const = default;
};
using PeriodWeeks = std::array<PeriodWeek, kPeriodWeekEntries>;

// The eight-character name of a week: year, period and week in the period.
QString periodCode(int year, int period, int week);

struct CalendarValues {
    CalendarPosition position;
    QDate lastClosingDate;  // the day before the current week
    QDate nextClosingDate;  // end of the current week when it closes, else of the next closing week
    PeriodWeeks currentPeriodWeeks{};   // the current period up to the next closing
    PeriodWeeks previousPeriodWeeks{};  // the period before

    // Entry `LocalPeriodWeek` - 1 of the current-period weeks; empty when the
    // week is outside 1 to 5 (a position is never used as an index unchecked).
    QString currentPeriodCode() const;
    bool operator==(const CalendarValues &) const = default;
};

enum class PositionOutcome {
    Found,        // the week was found by its week number
    FoundByDate,  // the week-number rules missed it; it was found by its dates
    NoCalendar,   // a week was found, but none holds the working date
    Kept,         // the year tables hold no row for the week: nothing changed
};

struct PositionResult {
    CalendarValues values;
    PositionOutcome outcome = PositionOutcome::NoCalendar;
    int tableYear = 0;  // the year table the week came from (0 without one)
};

// `FindCalenderPosition`: the calendar values of the working date. `previous`
// are the values before the computation; the current-period weeks keep theirs
// when no week holds the date.
//
// The week is looked up by the week number of a probe date, which starts as the
// working date: a December date numbered week 1 is looked up as week 52 of its
// own year when that week ends on 31 December, else in the next year's table by
// the number the same day of the next year has; a January date numbered 52 is
// looked up in the previous year's table by the number the same day of that
// year has. When these rules do not reach a week that holds the working date,
// the week is searched by its dates in the tables of the working date's year,
// the next year and the year before (an early-January day of week 53 is found
// so, in the table of the year before), and the probe is the working date
// itself: its week number is that of the week found, where the same day of the
// table's year can lie in another week.
// When a week was found but none holds the date, the position is "no
// calendar". When the tables hold no row for the week at all (no local year
// table, as on a server whose calendar comes from another module's
// info-center), the position, the closing dates and the current-period weeks
// keep the values they had.
//
// The previous-period weeks are those of the period numbered one less than the
// probe date's calendar month (period 12 of the year before in January),
// replaced whenever the rules settled on a year table.
PositionResult findCalenderPosition(const YearCalendars &calendars, const QDate &workingDate,
                                    const CalendarValues &previous,
                                    Qt::DayOfWeek firstDayOfWeek = kFirstDayOfWeek);

// `ComputePeriodWeeks`: the closing dates and the current-period weeks of the
// position found in the year table of `tableYear`. The next closing is sought
// in the rest of the period, or, when the probe date is numbered 52 or more, in
// period 1 of the next year's table; the list holds the period's weeks in week
// order up to the next closing, each coded by its place in the list.
void computePeriodWeeks(const YearCalendars &calendars, int tableYear, const QDate &probeDate,
                        CalendarValues &values, Qt::DayOfWeek firstDayOfWeek = kFirstDayOfWeek);

// `LoadPreviousPeriodWeeks`: the weeks of period `probeMonth` - 1 in the year
// table of `tableYear`, in stored order; in January, period 12 of the year
// before. The week part of each code is the row's own week in its period.
PeriodWeeks loadPreviousPeriodWeeks(const YearCalendars &calendars, int tableYear, int probeMonth);

} // namespace cc::calendar
