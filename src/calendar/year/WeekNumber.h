// The week number of a date, 1 to 53, as the month calendar shows it: weeks
// begin on the first day of the week, and week 1 of a year is the first week
// with at least four of its days in that year. So an early-January date can be
// numbered 52 or 53 (it lies in the last week of the year before) and a
// late-December date 1 (it lies in the first week of the next year). With
// Monday as the first day this is the ISO 8601 week number.
//
// The calendar position and the calendar window both number weeks with this one
// function.
#pragma once

#include <QDate>

namespace cc::calendar {

// The first day of the week of the month calendar; its weeks start there.
inline constexpr Qt::DayOfWeek kFirstDayOfWeek = Qt::Monday;

int internationalWeekNumber(const QDate &date, Qt::DayOfWeek firstDayOfWeek = kFirstDayOfWeek);

// The same day and month in another year; 29 February becomes the 28th in a
// year without it.
QDate sameDayInYear(const QDate &date, int year);

// The year whose calendar table holds the date by its week number: the date's
// year, or the next one for a December date numbered week 1. A January date
// keeps its own year, as the year-calendar check of the start and the calendar
// window's tables take it (a year's first week may begin on 1 January there).
int calendarYearOf(const QDate &date, Qt::DayOfWeek firstDayOfWeek = kFirstDayOfWeek);

// The year the date's week belongs to: the year of the week's fourth day, in
// which internationalWeekNumber numbers it. A late-December date numbered
// week 1 belongs to the next year, an early-January date numbered 52 or 53 to
// the year before.
int weekYearOf(const QDate &date, Qt::DayOfWeek firstDayOfWeek = kFirstDayOfWeek);

} // namespace cc::calendar
