/*
 * Converts between Qt dates and times and the plain numbers of the exchange, turning unusable
 * input into a null date, an invalid time or the caller's substitute.
 */
#include "calendar/year/CalendarDates.h"

#include "platform/text/Numbers.h"

#include <algorithm>
#include <cmath>

namespace cc::calendar {

double dayOf(const QDate &date)
{
    return date.isValid() ? text::dayNumber(date) : 0.0;
}

QDate dateOfDay(double dayNumber)
{
    // Truncation makes 0.75, a time without a day, a null date too.
    if (!std::isfinite(dayNumber) || std::trunc(dayNumber) == 0)
        return {};
    return text::dateFromDayNumber(dayNumber);
}

QDate dateOfDayText(QStringView text)
{
    return dateOfDay(text::val(text));
}

double dayFraction(const QTime &time)
{
    if (!time.isValid())
        return 0.0;
    return (time.hour() * 3600 + time.minute() * 60 + time.second()) / 86400.0;
}

QTime timeOfFraction(double fraction)
{
    if (!std::isfinite(fraction) || fraction < 0 || fraction >= 1)
        return {};
    // 0.999999 rounds up to 86400 seconds; the cap at 86399 makes it 23:59:59 instead of an
    // invalid time.
    const long long seconds = std::llround(fraction * 86400.0);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::min(seconds, 86399LL) * 1000));
}

int wholeNumber(double value, int outOfRange)
{
    // The limit keeps the cast within int.
    if (!std::isfinite(value) || std::fabs(value) >= 1e9)
        return outOfRange;
    return static_cast<int>(std::nearbyint(value));
}

} // namespace cc::calendar
