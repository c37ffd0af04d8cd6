/*
 * Formats dates and times with the fixed patterns of the header; the two stamps first join a
 * working date to a separately given clock time, in UTC because no clock change there can make a
 * time of day invalid.
 */
#include "platform/text/Stamps.h"

#include "platform/text/DateFormat.h"

namespace cc::text {

QString dateWithMonthName(const QDate &date)
{
    return formatDateTime(date, kDateWithMonthName);
}

QString dateDigits(const QDate &date)
{
    return formatDateTime(date, kDateDigits);
}

QString dateDigitsShortYear(const QDate &date)
{
    return formatDateTime(date, kDateDigitsShortYear);
}

QString timeOfDay(const QTime &time)
{
    return formatDateTime(time, kTimeOfDay);
}

QString accessStamp(const QDate &workingDate, const QTime &time)
{
    return formatDateTime(QDateTime(workingDate, time, Qt::UTC), kAccessStamp);
}

QString shortYearStamp(const QDate &workingDate, const QTime &time)
{
    return formatDateTime(QDateTime(workingDate, time, Qt::UTC), kShortYearStamp);
}

} // namespace cc::text
