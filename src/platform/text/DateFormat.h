// Dates and times written and read by format patterns in the manner of the
// system's Format function: "dd mmm yyyy", "dd mm yyyy", "dd mm yy",
// "hh:mm:ss", "dd/mm/yyyy", "YYYY-mm-dd", "hh-mm-ss", "dddd" ...
//
// Pattern letters (either case): d dd (day), ddd dddd (weekday name),
// m mm (month, or minutes right after an hour or right before seconds),
// mmm mmmm (month name), yy yyyy (year), y (day of the year), h hh (hour,
// 24-hour clock), n nn (minutes), s ss (seconds). "/" writes the date
// separator and ":" the time separator of the forced regional settings ("/"
// and ":"). Text in double quotes and a character after "\" are written as
// they stand; every other character is written as it stands. Names are English.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

namespace cc::text {

// An invalid date or date-time gives an empty text. A time alone is formatted
// on day 0 (30 Dec 1899), a date alone at midnight.
QString formatDateTime(const QDateTime &value, QStringView pattern);
QString formatDateTime(const QDate &date, QStringView pattern);
QString formatDateTime(const QTime &time, QStringView pattern);

// Reads a text written with the same pattern back, blanks at either end
// ignored. Numeric parts must have the pattern's number of digits ("dd" two,
// "yyyy" four, "d" one or two); "yy" years 00-29 are 2000-2029 and 30-99 are
// 1930-1999; month and weekday names are compared without regard to case and
// a weekday name must fit the date. A pattern without any date part reads day
// 0 (30 Dec 1899); one with a date part needs a year ("y" alone is not read),
// a missing day or month being 1. A pattern without a time part reads midnight.
// Any mismatch, an impossible date or time, or text left over gives an invalid
// QDateTime.
QDateTime parseDateTime(QStringView text, QStringView pattern);

// English month and weekday names: month 1-12, weekday 1 (Monday) - 7 (Sunday).
QString monthAbbreviation(int month);
QString monthName(int month);
QString weekdayName(int weekday);

// The year of a two-digit year: 00-29 are 2000-2029, 30-99 are 1930-1999.
int fullYear(int twoDigitYear);

} // namespace cc::text
