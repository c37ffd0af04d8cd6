// Dates and numbers of the calendar exchange. Dates travel as serial day
// numbers; a week-list entry without a week carries day 0, which reads back as
// a null date.
#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

namespace cc::calendar {

// The day number of a date; a null date is day 0.
double dayOf(const QDate &date);
// The date of a day number (its time of day dropped); day 0 is a null date.
QDate dateOfDay(double dayNumber);
// A day-number text, read the way numbers are read from the wire.
QDate dateOfDayText(QStringView text);

// The time of day as a fraction of a day, to the second ("noon" is 0.5).
double dayFraction(const QTime &time);
// The time of a fraction of a day; invalid outside 0 <= fraction < 1.
QTime timeOfFraction(double fraction);

// A number read from the exchange as a whole number (half to even), or
// `outOfRange` when it is no number an int can hold.
int wholeNumber(double value, int outOfRange);

} // namespace cc::calendar
