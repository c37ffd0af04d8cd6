/*
 * Names the week's log table and adds numbered rows to it; name and creator receive the same
 * suffix and period code, so a table made on demand is the one the insert uses.
 */
#include "calls/callresults/CallLogTable.h"

#include "calls/NumberedRows.h"
#include "db/DatabaseFiles.h"
#include "schema/Creators.h"

namespace cc::calls {

QString callLogTableName(const QString &periodCode)
{
    return schema::serverLogTableName(db::dataSuffix(), schema::PeriodCode{periodCode});
}

double addCallLogRow(engine::Database &db, const QString &periodCode, const CallRow &row)
{
    return addNumberedRow(db, callLogTableName(periodCode), row, [&periodCode](engine::Database &d) {
        schema::CreateCallsCycleServerLogTable(d, db::dataSuffix(), schema::PeriodCode{periodCode});
    });
}

} // namespace cc::calls
