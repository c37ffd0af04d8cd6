// The date and time texts the server writes into stored rows and replies.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

namespace cc::text {

inline constexpr QStringView kDateWithMonthName = u"dd mmm yyyy"; // "15 Mar 2006"
inline constexpr QStringView kDateDigits = u"dd mm yyyy";         // "15 03 2006"
inline constexpr QStringView kDateDigitsShortYear = u"dd mm yy";  // "15 03 06"
inline constexpr QStringView kTimeOfDay = u"hh:mm:ss";            // "14:07:09"
inline constexpr QStringView kAccessStamp = u"dd mm yyyy hh:mm:ss"; // 19 characters
inline constexpr QStringView kShortYearStamp = u"dd mm yy hh:mm:ss"; // 17 characters

QString dateWithMonthName(const QDate &date);
QString dateDigits(const QDate &date);
QString dateDigitsShortYear(const QDate &date);
QString timeOfDay(const QTime &time);

// The working date "dd mm yyyy", a blank and the clock time "hh:mm:ss": the
// change stamps of customers, geography and assigned items.
QString accessStamp(const QDate &workingDate, const QTime &time);
// The working date "dd mm yy", a blank and the clock time "hh:mm:ss": the
// stamps of price-list rows and visit sequences.
QString shortYearStamp(const QDate &workingDate, const QTime &time);

} // namespace cc::text
