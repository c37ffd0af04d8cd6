/*
 * Adds rows to a year's sales record card; the table name and the creator passed along take the
 * same data suffix and year, so both mean the same table.
 */
#include "calls/callresults/RecordCardTable.h"

#include "calls/NumberedRows.h"
#include "db/DatabaseFiles.h"
#include "schema/Creators.h"

namespace cc::calls {

QString recordCardTableName(const QString &year)
{
    return schema::tableName(schema::salesRecordCardLayout(), db::dataSuffix(), schema::Year{year});
}

double addRecordCardRow(engine::Database &db, const QString &year, const CallRow &row)
{
    return addNumberedRow(db, recordCardTableName(year), row, [&year](engine::Database &d) {
        schema::CreateRecordCard(d, db::dataSuffix(), schema::Year{year});
    });
}

} // namespace cc::calls
