// Number and day-number conversions with the semantics the stored data and the
// peers rely on: Val reads the leading number of a text, Str writes a number with
// a leading blank for non-negative values, dates are day numbers counted from
// 30 Dec 1899 (day 0) with the time of day as the fraction.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace cc::text {

// Reads the leading number of a text: blanks are skipped (anywhere, as the
// original reader does), then an optional sign, digits, a point as the decimal
// separator and an optional exponent (E or D); reading stops at the first other
// character. "&H1F" and "&O17" read as hexadecimal and octal. No number reads as 0.
double val(QStringView text);

// The Str form: up to 15 significant digits, no leading zero before the point
// (" .5"), a leading blank for values >= 0 and "-" for negative values, exponent
// form ("1E+15", "1E-05") outside the range of plain digits.
QString str(double value);

// The Str form without its leading blank.
QString strTrimmed(double value);

// Day numbers: 30 Dec 1899 is day 0, 1 Mar 1900 is day 61.
double dayNumber(const QDate &date);
double dayNumber(const QDateTime &dateTime);
QDate dateFromDayNumber(double day);
QDateTime dateTimeFromDayNumber(double day);

} // namespace cc::text
