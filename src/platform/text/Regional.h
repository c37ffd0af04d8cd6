// The regional settings the program forces at start, and the texts that follow
// them: a decimal comma, a thousands point and the short date "dd/MM/yyyy".
// These are the texts the database engine's own conversion makes from a stored
// value, the program-wide amount and count formats, and the readers the import
// checks use.
#pragma once

#include "platform/text/Numbers.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace cc::text {

inline constexpr QChar kDecimalSeparator = u',';
inline constexpr QChar kThousandsSeparator = u'.';
inline constexpr QChar kDateSeparator = u'/';
inline constexpr QChar kTimeSeparator = u':';
inline constexpr QStringView kShortDateFormat = u"dd/MM/yyyy";
inline constexpr QStringView kTimeFormat = u"hh:mm:ss";
// Amounts: two decimals, thousands grouping, negative amounts in parentheses.
inline constexpr QStringView kAmountFormat = u"##,0.00;(##,0.00)";
// Counts: whole numbers, negative counts in parentheses.
inline constexpr QStringView kCountFormat = u"##0;(##0)";
// Running row numbers of the import grids: whole numbers with thousands grouping.
inline constexpr QStringView kRowNumberFormat = u"##,0";

// A stored number as the engine writes it under the forced settings: up to 15
// significant digits (7 for Single), a decimal comma, a zero before the comma,
// no grouping, no leading blank, exponent form as the Str form has it
// (1250.5 -> "1250,5", 0.5 -> "0,5", -3 -> "-3", 1e15 -> "1E+15").
QString regionalNumber(double value, Precision precision = Precision::Double);

// A stored date as the engine writes it: "dd/MM/yyyy", followed by a blank and
// "hh:mm:ss" when the value has a time of day; a value on day 0 (30 Dec 1899)
// is written as its time alone. An invalid value gives an empty text.
QString regionalDate(const QDateTime &value);
QString regionalDate(const QDate &date);
QString regionalDateFromDayNumber(double dayNumber);

QString amountText(double value); // kAmountFormat: -1250.5 -> "(1.250,50)"
QString countText(double value);  // kCountFormat: 1234 -> "1234", -3 -> "(3)"

// Reads a number written under the forced settings, as the engine's
// conversion does for the import checks: blanks at either end, a sign in front
// or behind, or parentheses for a negative value; digits with thousands points
// among the whole digits, one decimal comma, an optional exponent ("E", sign,
// digits). "1.250,50" reads 1250.5 and "1.5" reads 15, since the point only
// groups thousands. Anything else (an empty text included) gives no value.
std::optional<double> readRegionalNumber(QStringView text);

// Reads a date text by the forced day-first rules, as the engine's conversion
// does: day, month and year separated by "/", "-", ".", "," or blanks, the
// month as a number or an English name ("15/03/2006", "15 Mar 2006",
// "15-03-06"), a four-digit year first for year-month-day ("2006-03-15"), an
// optional time "h:mm" or "h:mm:ss" with an optional AM/PM, or a time alone
// (on day 0). Two-digit years 00-29 are 2000-2029, 30-99 1930-1999. When the
// numbers cannot be day and month they are read month first ("03/15/2006"),
// as the engine does. A day and month without a year take `defaultYear`
// (0: the year of today's date). Anything else gives an invalid QDateTime.
QDateTime readRegionalDate(QStringView text, int defaultYear = 0);

} // namespace cc::text
