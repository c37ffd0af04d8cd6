#include "reports/history/ServerLogTable.h"

#include "db/DatabaseFiles.h"
#include "schema/TableNames.h"

namespace cc::reports::history {

ListingQuery weekLog(const QString &periodCode, const ServerLogSelection &selection)
{
    ListingQuery query;
    query.year = periodCode.left(4);
    query.table = schema::serverLogTableName(db::dataSuffix(), schema::PeriodCode{periodCode});
    QString sql = QLatin1String("Select * from [") + query.table + QLatin1String("]");
    if (selection.dateFlag == 0 || selection.dateFlag == 1) {
        QStringList conditions;
        if (selection.dateFlag == 1) {
            conditions << QStringLiteral("DateTRN = ?");
            query.params << selection.day;
        }
        if (selection.column) {
            conditions << *selection.column + QLatin1String(" LIKE ?");
            query.params << selection.pattern;
        }
        if (!conditions.isEmpty())
            sql += QLatin1String(" Where ") + conditions.join(QLatin1String(" And "));
        sql += QLatin1String(" Order by DateTRN, NumberTRN");
    } else {
        sql += QLatin1String(" Order by NoUrut");
    }
    query.sql = sql;
    // A whole week's log may hold a hundred thousand rows.
    query.keyedRows = true;
    return query;
}

} // namespace cc::reports::history
