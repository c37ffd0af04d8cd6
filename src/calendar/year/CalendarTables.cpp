/*
 * Builds the calendar's stored table names from the registry's layouts and a year or data suffix.
 */
#include "calendar/year/CalendarTables.h"

#include "platform/text/Padding.h"
#include "schema/TableNames.h"

namespace cc::calendar {

using namespace schema;

QString yearTableName(int year)
{
    return tableName(schema::yearTableLayout(), {}, Year{text::zeroFilled(year, 4)});
}

QString yearWorkCopyName(int year)
{
    return tableName(schema::yearWorkCopyLayout(), {}, Year{text::zeroFilled(year, 4)});
}

QString connectionMapTableName(const QString &dataSuffix)
{
    return tableName(schema::connectionMapLayout(), dataSuffix);
}

QString closingStatusTableName(const QString &dataSuffix)
{
    return tableName(schema::closingStatusLayout(), dataSuffix);
}

QString lastClosingWeekGroupTableName(const QString &dataSuffix)
{
    // Put together by hand rather than from a layout; a suffix of blanks only is trimmed away and
    // leaves the bare name.
    return QStringLiteral("LastClosingWeekGroup") + dataSuffix.trimmed();
}

} // namespace cc::calendar
