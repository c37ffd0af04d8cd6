// Number and day-number conversions with the semantics the stored data and the
// peers rely on: Val reads the leading number of a text, Str writes a number with
// a leading blank for non-negative values, dates are day numbers counted from
// 30 Dec 1899 (day 0) with the time of day as the fraction.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace cc::text {

// Reads the leading number of a text: blanks are skipped (anywhere, as the
// original reader does), then an optional sign, digits, a point as the decimal
// separator and an optional exponent (E or D); reading stops at the first other
// character. "&H1F" and "&O17" read as hexadecimal and octal. No number reads as 0.
double val(QStringView text);

// How many significant digits a number keeps when written: 15 for a Double
// column (and for dates), 7 for a Single column.
enum class Precision { Double, Single };

// The Str form: up to 15 significant digits (7 for Single), no leading zero
// before the point (" .5"), a leading blank for values >= 0 and "-" for
// negative values, exponent form ("1E+15", "1E-05") outside the range of plain
// digits. A Single value of ten million or more is written "1E+07".
QString str(double value, Precision precision = Precision::Double);

// The Str form without its leading blank; this is also the plain number form
// of the wire (point as decimal separator, no grouping, no blank).
QString strTrimmed(double value, Precision precision = Precision::Double);

// Rounds half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), at `decimals` places
// behind the point (0.125 -> 0.12 at two places): the rule of whole-number
// columns and of the amounts a reply rounds.
double roundHalfEven(double value, int decimals = 0);

// How a number with a fraction becomes whole: half to even (the rule of the
// whole-number columns) or cut toward zero.
enum class Rounding { HalfEven, TowardZero };

// The one checked way from a number read off the wire to an integer of type
// Int: rounded as asked, and refused (nothing) when it is not finite or the
// whole number falls outside Int. A plain cast of such a value is undefined
// behaviour and stores false values.
std::optional<double> wholeWithin(double value, Rounding rounding, double lowest, double aboveHighest);
template <std::integral Int>
std::optional<Int> toInteger(double value, Rounding rounding = Rounding::HalfEven)
{
    using Limits = std::numeric_limits<Int>;
    const double aboveHighest = std::ldexp(1.0, Limits::digits);  // exact, unlike Limits::max() + 1
    const std::optional<double> whole = wholeWithin(value, rounding, double(Limits::min()), aboveHighest);
    return whole ? std::optional<Int>(static_cast<Int>(*whole)) : std::nullopt;
}

// The dates a day number may stand for: 1 Jan 100 (day -657434) up to the end of
// 31 Dec 9999 (day 2958466 excluded), the range the stored dates have.
inline constexpr double kFirstDayNumber = -657434;
inline constexpr double kDayNumberAfterLast = 2958466;

// The day number when it is finite and within that range, else nothing.
std::optional<double> dayNumberInRange(double day);

// The strict reader of a day number sent as text (blanks around it allowed): a
// plain decimal number, finite and within the range of dates. Nothing for
// anything else ("inf", "nan", "1e300", "", "12abc").
std::optional<double> readDayNumber(QStringView text);

// Day numbers: 30 Dec 1899 is day 0, 1 Mar 1900 is day 61.
// Date-times made from day numbers (and by the text readers) carry no time
// zone: they are built with Qt::UTC as a plain calendar date and clock time,
// so that no daylight-saving gap can shift or invalidate them. dayNumber()
// takes the date and time of any QDateTime as they stand.
double dayNumber(const QDate &date);
double dayNumber(const QDateTime &dateTime);
// A day number outside the range of dates (or not finite) gives an invalid date.
QDate dateFromDayNumber(double day);
QDateTime dateTimeFromDayNumber(double day);

} // namespace cc::text
