#include "calendar/year/WeekNumber.h"

namespace cc::calendar {

namespace {

// The first day of the week that holds the date.
QDate weekStart(const QDate &date, Qt::DayOfWeek firstDayOfWeek)
{
    const int daysIntoWeek = (date.dayOfWeek() - static_cast<int>(firstDayOfWeek) + 7) % 7;
    return date.addDays(-daysIntoWeek);
}

} // namespace

int internationalWeekNumber(const QDate &date, Qt::DayOfWeek firstDayOfWeek)
{
    if (!date.isValid())
        return 0;
    const QDate start = weekStart(date, firstDayOfWeek);
    // Week 1 of a year is the week that holds 4 January.
    const QDate firstWeekStart = weekStart(QDate(weekYearOf(date, firstDayOfWeek), 1, 4), firstDayOfWeek);
    return static_cast<int>(firstWeekStart.daysTo(start) / 7) + 1;
}

int weekYearOf(const QDate &date, Qt::DayOfWeek firstDayOfWeek)
{
    // A week belongs to the year that holds its fourth day.
    return weekStart(date, firstDayOfWeek).addDays(3).year();
}

QDate sameDayInYear(const QDate &date, int year)
{
    if (!date.isValid())
        return {};
    QDate moved(year, date.month(), date.day());
    if (!moved.isValid())
        moved = QDate(year, date.month(), QDate(year, date.month(), 1).daysInMonth());
    return moved;
}

int calendarYearOf(const QDate &date, Qt::DayOfWeek firstDayOfWeek)
{
    if (date.month() == 12 && internationalWeekNumber(date, firstDayOfWeek) == 1)
        return date.year() + 1;
    return date.year();
}

} // namespace cc::calendar
