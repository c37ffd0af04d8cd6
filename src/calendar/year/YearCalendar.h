// The year calendar as data: the rows of a year table (one per week, in the
// order they are stored) and the set of year tables of the installation. The
// calendar position reads only these, so it can be computed without a
// database; the binding step fills them from the year tables.
#pragma once

#include <QDate>

#include <map>
#include <utility>
#include <vector>

namespace cc::calendar {

// One row of a year table or of its work copy (the unused Week column aside).
struct WeekRow {
    QDate startDate;            // first day of the week
    QDate endDate;              // last day of the week, inclusive
    int closingReport = 0;      // 1 = closing week
    int localPeriodWeek = 0;    // week within its period; 0 while unassigned
    int localPeriodMonth = 0;   // period 1 to 12; 0 while unassigned
    int internationalWeek = 0;  // week number within the year, 1 to 52 (53)

    bool holds(const QDate &date) const { return startDate <= date && date <= endDate; }
    bool isClosingWeek() const { return closingReport == 1; }
    bool operator==(const WeekRow &) const = default;
};

inline constexpr int kWeeksInYear = 52;
inline constexpr int kPeriodsInYear = 12;

class YearCalendar {
public:
    YearCalendar() = default;
    YearCalendar(int year, std::vector<WeekRow> rows) : year_(year), rows_(std::move(rows)) {}

    int year() const { return year_; }
    // Read in place from a calendar that stays; handed over from a temporary
    // one, so that a loop over a returned calendar's rows holds rows of its own.
    const std::vector<WeekRow> &rows() const & { return rows_; }
    std::vector<WeekRow> rows() && { return std::move(rows_); }
    bool empty() const { return rows_.empty(); }

    // The first stored row with that week number, or nullptr.
    const WeekRow *week(int internationalWeek) const;
    // The rows of a period ordered by week number (rows with the same number
    // keep their stored order).
    std::vector<WeekRow> periodInWeekOrder(int period) const;
    // The rows of a period in stored order.
    std::vector<WeekRow> periodInStoredOrder(int period) const;

private:
    int year_ = 0;
    std::vector<WeekRow> rows_;
};

// The year tables that exist, by year. A year without a table is one whose
// table cannot be opened.
class YearCalendars {
public:
    void add(YearCalendar calendar);
    const YearCalendar *table(int year) const;

private:
    std::map<int, YearCalendar> tables_;
};

} // namespace cc::calendar
